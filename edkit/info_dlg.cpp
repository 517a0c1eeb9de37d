// The information form of one primitive.
#include "edkit/info_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kInfoClientWidth = 157, kInfoClientHeight = 161;
// Row n starts at 8 + 20 * n, so the fifth row (n = 4) runs from 88 to 108 and ends 16 pixels
// above the button at 124. Another row would leave the button overlapped.
constexpr int kCaptionLeft = 8, kValueLeft = 78, kRowTop = 8, kRowHeight = 20, kLabelWidth = 70;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonTop = 124;
// A form narrower than its OK button is widened to this many button widths.
constexpr double kNarrowFactor = 1.3;

QLabel* Caption(QWidget* parent, const char* text, int row) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setGeometry(kCaptionLeft, kRowTop + row * kRowHeight, kLabelWidth, kRowHeight);
  return label;
}

QLabel* Value(QWidget* parent, const char* name, int row) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(kValueLeft, kRowTop + row * kRowHeight, kLabelWidth, kRowHeight);
  return label;
}

}  // namespace

TInfoDlg::TInfoDlg(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Информация"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  resize(kInfoClientWidth, kInfoClientHeight);
  Caption(this, "Слой  :", 0);
  Caption(this, "Примитив  :", 1);
  Caption(this, "Обект :", 2);
  Caption(this, "Номер :", 3);
  // This caption is kept in a member because FormShow takes its left edge as the right margin of
  // the form.
  lbsType = Caption(this, "Тип :", 4);
  lbsType->setObjectName(QStringLiteral("lbsType"));
  lbLayer = Value(this, "lbLayer", 0);
  lbPrimitive = Value(this, "lbPrimitive", 1);
  QFont italic = lbPrimitive->font();
  italic.setItalic(true);
  lbPrimitive->setFont(italic);
  lbUserIndex = Value(this, "lbUserIndex", 2);
  lbInfo = Value(this, "lbInfo", 3);
  lbType = Value(this, "lbType", 4);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  // The zero left edge is only a start: FormShow centres the button once the width is known.
  OKBtn->setGeometry(0, kButtonTop, kButtonWidth, kButtonHeight);
  // Labels take no focus by default, so key presses arrive at this button, and the filter sees
  // them before the button does.
  OKBtn->installEventFilter(this);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// With the value column at 78, a widest value of 40 and a margin of 8 the width is 126. Only a sum
// below the button width is replaced: for a button of 75 that gives 97, as 97.5 is cut to a whole
// number.
int TInfoDlg::FitWidth(int valueLeft, int widestValue, int margin, int buttonWidth) {
  const int width = valueLeft + widestValue + margin;
  if (width >= buttonWidth) return width;
  return static_cast<int>(buttonWidth * kNarrowFactor);
}

// Sizes the form from the texts the labels hold at this moment, so they must be filled before the
// form is shown. Resizing a label leaves its left edge alone, so the column stays aligned.
void TInfoDlg::FormShow() {
  QLabel* widest = lbLayer;
  for (QLabel* value : {lbLayer, lbPrimitive, lbUserIndex, lbInfo, lbType}) {
    value->adjustSize();
    if (value->width() > widest->width()) widest = value;
  }
  const int width = FitWidth(widest->x(), widest->width(), lbsType->x(), OKBtn->width());
  setFixedWidth(width);
  OKBtn->move(width / 2 - OKBtn->width() / 2, OKBtn->y());
  // Only the horizontal place follows the owner's middle; the vertical one is kept. Without an
  // owner the form is not moved.
  if (QWidget* owner = parentWidget()) {
    const QPoint at = owner->mapToGlobal(QPoint(owner->width() / 2 - width / 2, 0));
    move(at.x(), y());
  }
}

void TInfoDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// Escape on the button ends the form as a cancel. Returning true stops the event there, so it is
// not handled a second time; all other events go on to the base.
bool TInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == OKBtn && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
