// The spin view: its two arrow buttons stand in for the spin-button control at its right edge.
#include "viewkit/spin_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Shows one index of the range that starts at loBound_ and holds count_ values, and lets buttons
// and keys change it. Clicks, keys and the setters all end in SetVIndex, which brings the value
// into range, repaints and calls OnChange. Painting leaves the index itself to OnDraw, in the area
// beside the buttons. Typed digits build up a number in the selected index, with a flag that makes
// the first digit after Home replace the last one.
TSpinView::TSpinView(QWidget* parent) : QWidget(parent), button_(new QWidget(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setMinimumSize(100, 20);
  resize(100, 30);

  auto* layout = new QVBoxLayout(button_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const auto addArrow = [&](Qt::ArrowType arrow, void (TSpinView::*click)()) {
    auto* b = new QToolButton(button_);
    b->setArrowType(arrow);
    b->setFocusPolicy(Qt::NoFocus);  // the view keeps the focus
    b->setAutoRepeat(true);
    // Ignored size hints let the two buttons shrink to the narrow strip and share its height.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The call through the member pointer is virtual, so an override of UpClick or DownClick also
    // serves the buttons.
    connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    layout->addWidget(b);
  };
  addArrow(Qt::UpArrow, &TSpinView::UpClick);
  addArrow(Qt::DownArrow, &TSpinView::DownClick);
  PlaceButton();
}

void TSpinView::SetLoBound(int v) {
  // The new bound is stored before the selection is reset to it, as SetVIndex reads it. OnChange
  // fires here too.
  loBound_ = v;
  SetVIndex(v);
}

void TSpinView::SetCount(int n) {
  count_ = n;
  SetVIndex(loBound_);
}

// Wide argument: a typed digit multiplies the index by ten and must not overflow.
void TSpinView::SetVIndex(long long v) {
  const long long end = static_cast<long long>(loBound_) + count_;
  // With a lower bound of 5 and a count of 3 the range is 5 to 7: 4 becomes 7 and 8 becomes 5. An
  // empty range shows the lower bound.
  if (count_ > 0 && v < end)
    selected_ = static_cast<int>(v < loBound_ ? end - 1 : v);
  else
    selected_ = loBound_;
  update();
  // Called even when the index stays the same, after selected_ is set, so the handler reads the
  // new value.
  if (OnChange) OnChange(*this);
}

// Up goes to the lower index; widening first keeps the subtraction from overflowing.
void TSpinView::UpClick() { SetVIndex(static_cast<long long>(selected_) - 1); }

void TSpinView::DownClick() { SetVIndex(static_cast<long long>(selected_) + 1); }

void TSpinView::PlaceButton() { button_->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height()); }

void TSpinView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceButton();
}

void TSpinView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: UpClick(); return;
    case Qt::Key_PageDown: DownClick(); return;
    case Qt::Key_Home:
      SetVIndex(loBound_);
      // Stays set until a digit is typed: with a lower bound of 1, Home and then 7 give 7, not 17.
      replaceLastDigit_ = true;
      return;
    // For an empty range this lies below the lower bound, and SetVIndex settles on the bound.
    case Qt::Key_End: SetVIndex(static_cast<long long>(loBound_) + count_ - 1); return;
    case Qt::Key_Backspace: SetVIndex(selected_ / 10); return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
    const int digit = text[0].unicode() - '0';
    const long long base = replaceLastDigit_ ? selected_ / 10 : selected_;
    replaceLastDigit_ = false;
    // In a range of 0 to 99, typing 4 and 2 from 0 gives 42; a further 5 makes 425, which wraps to
    // 0.
    SetVIndex(base * 10 + digit);
    return;
  }
  QWidget::keyPressEvent(event);  // other keys go on to the parent
}

void TSpinView::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
}

void TSpinView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  // With the button strip hidden the owner gets the full width.
  const int right = button_->isVisible() ? button_->x() : width();
  const QRect area(0, 0, right, height());
  // A one-pixel outline covers one pixel more than the rectangle's size, hence the -1. It is drawn
  // before OnDraw, so the owner may paint over it.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  if (OnDraw) OnDraw(*this, selected_, area, painter);
}
