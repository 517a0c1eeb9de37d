// The number dialogs' layout.
#include "app/gui/semantic/common/number_dialog_layout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// In the order of the boxes: index p picks the name here, the maximum length in lengths and the
// slot in boxes.
constexpr const char* kBoxNames[] = {"edRaion", "edImot", "edSgrada", "edAp"};
constexpr int kDotFontPixels = 24;

}  // namespace

// The controls are children of the dialog, so the returned pointers hold only while it lives. The
// caller still has to connect OK.
NumberDialogControls LayOutNumberDialog(QDialog* dialog, const QString& caption, const std::array<int, 4>& lengths,
                                        int width, int height) {
  NumberDialogControls c;
  auto* label = new QLabel(caption, dialog);
  label->setObjectName("Label4");
  auto* number = new QHBoxLayout;
  QFont dotFont = dialog->font();
  dotFont.setBold(true);
  dotFont.setPixelSize(kDotFontPixels);
  for (int p = 0; p < 4; ++p) {
    if (p > 0) {
      // A reference into c, so the assignment fills the returned struct. The dot before box p is
      // dots[p - 1]: box 1 gets dots[0], named Label1, and box 0 has none.
      QLabel*& dot = c.dots[p - 1];
      dot = new QLabel(".", dialog);
      dot->setObjectName(QString("Label%1").arg(p));
      dot->setFont(dotFont);
      number->addWidget(dot);
    }
    QLineEdit*& box = c.boxes[p];
    box = new QLineEdit(dialog);
    box->setObjectName(kBoxNames[p]);
    box->setMaxLength(lengths[p]);
    number->addWidget(box);
  }
  c.ok = new QPushButton("OK", dialog);
  c.ok->setObjectName("OKBtn");
  c.ok->setDefault(true);
  c.cancel = new QPushButton("Отказ", dialog);
  c.cancel->setObjectName("CancelBtn");
  QObject::connect(c.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  c.buttons = new QHBoxLayout;
  // The stretch comes first and pushes the buttons to the end of the row.
  c.buttons->addStretch();
  c.buttons->addWidget(c.ok);
  c.buttons->addWidget(c.cancel);
  // Installs itself as the dialog's layout, so the dialog must not have one yet.
  auto* layout = new QGridLayout(dialog);
  layout->addWidget(label, 0, 0);
  layout->addLayout(number, 1, 0);
  layout->addLayout(c.buttons, 2, 0);
  dialog->resize(width, height);
  return c;
}
