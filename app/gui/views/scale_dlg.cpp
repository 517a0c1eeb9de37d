// The view-scale dialog of the map views.
#include "app/gui/views/scale_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "edkit/named_widget.h"

namespace view_scale {

int Parse(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : kUnreadable;
}

bool Acceptable(int scale) { return scale >= kMinimum && scale <= kMaximum; }

}  // namespace view_scale

namespace {
constexpr int kLabelPixels = 16;
}

TScaleDlg::TScaleDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ScaleDlg"));
  setWindowTitle(QStringLiteral("Мащаб"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Label1 = Named(new QLabel(QStringLiteral("1 :"), this), "Label1");
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(kLabelPixels);
  Label1->setFont(font);
  edScale = Named(new QLineEdit(QStringLiteral("2000"), this), "edScale");
  bnOK = Named(new QPushButton(QStringLiteral("OK"), this), "bnOK");
  bnOK->setDefault(true);
  btCancel = Named(new QPushButton(QStringLiteral("Отказ"), this), "btCancel");
  auto* scale = new QHBoxLayout;
  scale->addWidget(Label1);
  scale->addWidget(edScale);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bnOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(scale);
  layout->addLayout(buttons);
  connect(bnOK, &QPushButton::clicked, this, [this] { bnOKClick(); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TScaleDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  edScale->setFocus();
}

void TScaleDlg::FormShow() { edScale->setText(QString::number(Scale)); }

void TScaleDlg::bnOKClick() {
  Scale = view_scale::Parse(edScale->text());
  if (view_scale::Acceptable(Scale)) {
    accept();
    return;
  }
  edScale->selectAll();
  edScale->setFocus();
  QApplication::beep();
}
