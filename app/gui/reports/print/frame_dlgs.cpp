// The frames' settings dialogs.
#include "app/gui/reports/print/frame_dlgs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/shell/number_text.h"

namespace {

// Builds the two modal dialogs that edit a frame's settings in place. Each holds a reference to
// its caller's value, which must outlive the dialog, and writes to it only from the OK handler
// just before accept, so a cancelled dialog leaves the caller's value as it was. Both lay out
// their own fields and share one helper for the button row.
QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// "OK" (the default) and "Отказ" under the dialog's content.
std::pair<QPushButton*, QPushButton*> Buttons(QDialog& dialog, QLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("OK", &dialog);
  ok->setObjectName("bnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Отказ", &dialog);
  cancel->setObjectName("bnCancel");
  // Only cancel is wired here; OK is left to the caller, which must take over the fields before it
  // accepts.
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  // The cast is unchecked, so the layout passed in has to be a box layout; both dialogs pass a
  // QVBoxLayout.
  static_cast<QBoxLayout*>(layout)->addLayout(row);
  return {ok, cancel};
}

}  // namespace

TSimpleFrameDlg::TSimpleFrameDlg(double& lineWidthMm, QWidget* parent) : QDialog(parent), lineWidthMm_(lineWidthMm) {
  setObjectName("TSimpleFrameDlg");
  setWindowTitle("Единична рамка");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Дебелина на рамката:", this));
  edWidth = Edit(this, "edWidth");
  row->addWidget(edWidth);
  row->addWidget(new QLabel("[мм]", this));
  layout->addLayout(row);
  std::tie(bnOK, bnCancel) = Buttons(*this, layout);
  connect(bnOK, &QPushButton::clicked, this, [this] { bnOKClick(); });
}

void TSimpleFrameDlg::showEvent(QShowEvent* event) {
  // Filled on show and not in the constructor, so the field takes the width as it stands at that
  // moment, with one decimal.
  edWidth->setText(QString::asprintf("%.1f", lineWidthMm_));
  QDialog::showEvent(event);
}

void TSimpleFrameDlg::bnOKClick() {
  // An empty result returns before the assignment, so the caller's width changes only for text
  // that reads as a number.
  const std::optional<double> width = ReadDecimal(edWidth->text().toStdString());
  if (!width) {
    edWidth->setFocus();
    return;
  }
  lineWidthMm_ = *width;
  accept();
}

TDoubleFrameDlg::TDoubleFrameDlg(FrameSheetNumbers& numbers, QWidget* parent) : QDialog(parent), numbers_(numbers) {
  setObjectName("TDoubleFrameDlg");
  setWindowTitle("Двойна рамка");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Номер на картният лист:", this));
  edCurrent = Edit(this, "edCurrent");
  row->addWidget(edCurrent);
  layout->addLayout(row);
  auto* group = new QGroupBox("Номера на съседни картни листа:", this);
  auto* cross = new QGridLayout(group);
  edTop = Edit(group, "edTop");
  edBottom = Edit(group, "edBottom");
  edLeft = Edit(group, "edLeft");
  edRight = Edit(group, "edRight");
  // Row and column of a three by three grid whose middle cell stays empty, so each field stands on
  // the side of its neighbour.
  cross->addWidget(edTop, 0, 1);
  cross->addWidget(edLeft, 1, 0);
  cross->addWidget(edRight, 1, 2);
  cross->addWidget(edBottom, 2, 1);
  layout->addWidget(group);
  std::tie(bnOK, bnCancel) = Buttons(*this, layout);
  edCurrent->setText(numbers.Current);
  edTop->setText(numbers.Above);
  edBottom->setText(numbers.Below);
  edLeft->setText(numbers.Left);
  edRight->setText(numbers.Right);
  connect(bnOK, &QPushButton::clicked, this, [this] { bnOKClick(); });
}

void TDoubleFrameDlg::bnOKClick() {
  // The texts are taken unchecked; an empty one is valid, and the double frame writes nothing in
  // its place.
  numbers_.Current = edCurrent->text();
  numbers_.Above = edTop->text();
  numbers_.Left = edLeft->text();
  numbers_.Below = edBottom->text();
  numbers_.Right = edRight->text();
  accept();
}
