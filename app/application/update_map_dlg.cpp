// The map upgrade's dialog.
#include "app/application/update_map_dlg.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "utils/message_box.h"

TUpdateMapDlg::TUpdateMapDlg(QWidget* owner)
    : QDialog(owner),
      mProgress(new QPlainTextEdit(this)),
      cgProgress(new QProgressBar(this)),
      btnOK(new QPushButton("OK", this)) {
  setWindowTitle("Обновяване на обект");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(356, 192);
  mProgress->setObjectName("mProgress");
  mProgress->setReadOnly(true);
  mProgress->setFrameShape(QFrame::NoFrame);
  mProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cgProgress->setObjectName("cgProgress");
  btnOK->setObjectName("btnOK");
  btnOK->setEnabled(false);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mProgress, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(cgProgress, 1);
  bottom->addWidget(btnOK);
  layout->addLayout(bottom);
}

void TUpdateMapDlg::Log(const std::string& line) { mProgress->appendPlainText(QString::fromStdString(line)); }

std::string TUpdateMapDlg::LogText() const { return mProgress->toPlainText().toStdString(); }

void TUpdateMapDlg::Begin() { show(); }

void TUpdateMapDlg::ShowProgress(int done, int steps) {
  cgProgress->setRange(0, steps);
  cgProgress->setValue(done);
}

void TUpdateMapDlg::Finish(bool succeeded) {
  hide();
  btnOK->setEnabled(true);
  MessageBoxes::Show(succeeded ? "Обновлението завърши успешно" : "Обновлението не завърши успешно", "",
                     MessageBoxes::MB_OK);
  exec();
  btnOK->setEnabled(false);
}
