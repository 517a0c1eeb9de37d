// The about dialog: icon, product name, "Версия:" with the version text, and "Затвори".
#include "app/gui/shell/about_dlg.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* BoldLabel(const QString& text, QWidget* owner) {
  auto* label = new QLabel(text, owner);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TAboutDlg::TAboutDlg(QWidget* owner, const QString& version) : QDialog(owner) {
  setObjectName("TAboutDlg");
  setWindowTitle("За програмата");
  auto* grid = new QGridLayout(this);
  auto* icon = new QLabel(this);
  constexpr int kIconSize = 32;
  icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
  grid->addWidget(icon, 0, 0, 2, 1);
  grid->addWidget(BoldLabel("Тарвик 2004", this), 0, 1, 1, 2);
  grid->addWidget(BoldLabel("Версия:", this), 1, 1);
  lbVersion = new QLabel(version, this);
  lbVersion->setObjectName("lbVersion");
  grid->addWidget(lbVersion, 1, 2);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  grid->addWidget(line, 2, 0, 1, 3);
  auto* close = new QPushButton("Затвори", this);
  close->setObjectName("CloseBtn");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(close, 3, 2);
}
