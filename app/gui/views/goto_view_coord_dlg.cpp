// The go-to-coordinates dialog of the map views.
#include "app/gui/views/goto_view_coord_dlg.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "edkit/named_widget.h"

namespace goto_coords {

std::optional<double> Parse(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

QString Shown(double value, double other) {
  if (value == 0 || other == 0) return {};
  return QString::number(value, 'f', 3);
}

}  // namespace goto_coords

TGotoViewCoordDlg::TGotoViewCoordDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("GotoViewCoordDlg"));
  setWindowTitle(QStringLiteral("Позициониране"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  GroupBox1 = Named(new QGroupBox(QStringLiteral("Координати:"), this), "GroupBox1");
  edXCoord = Named(new QLineEdit(GroupBox1), "edXCoord");
  edYCoord = Named(new QLineEdit(GroupBox1), "edYCoord");
  auto* edits = new QFormLayout(GroupBox1);
  edits->addRow(QStringLiteral("X:"), edXCoord);
  edits->addRow(QStringLiteral("Y:"), edYCoord);
  OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Named(new QPushButton(QStringLiteral("Отказ"), this), "CancelBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TGotoViewCoordDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TGotoViewCoordDlg::FormShow() {
  if (X == 0 || Y == 0) return;
  edXCoord->setText(goto_coords::Shown(X, Y));
  edYCoord->setText(goto_coords::Shown(Y, X));
}

void TGotoViewCoordDlg::OKBtnClick() {
  for (QLineEdit* edit : {edXCoord, edYCoord}) {
    if (goto_coords::Parse(edit->text())) continue;
    QApplication::beep();
    edit->clear();
    edit->setFocus();
    return;
  }
  X = *goto_coords::Parse(edXCoord->text());
  Y = *goto_coords::Parse(edYCoord->text());
  accept();
}
