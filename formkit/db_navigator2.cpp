// The panel navigator. Its width is shared by the visible buttons; the pixels an aligned navigator
// has left over go one each to every few buttons, spread by a running counter.
#include "formkit/db_navigator2.h"

#include <QKeyEvent>

// Lays out the buttons by hand and keeps a focus mark on one of them. The constructor, SetVisible,
// SetAligned and resizeEvent end in SetSize, which works out the geometry from visible_ and
// aligned_ and may resize the panel itself. Arrow keys, mouse presses and focus changes end in
// setFocusMark, which redraws the mark from focused_ and the panel's focus.
TDBNavigator2::TDBNavigator2(QWidget* parent) : TDataNavigator(parent) {
  setObjectName("TDBNavigator2");
  setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < kNavButtonCount; ++i) {
    visible_.insert(static_cast<TNavigateBtn>(i));
    Button(static_cast<TNavigateBtn>(i))->installEventFilter(this);
  }
  SetShowCaptions(true);
  resize(241, kDefaultHeight);
  // Qt holds back the resize event of a widget not yet shown, so the first layout is done
  // directly.
  SetSize();
}

void TDBNavigator2::SetShowCaptions(bool show) {
  showCaptions_ = show;
  QStringList captions;
  for (const TNavButtonText& t : kNavButtonTexts) captions << t.caption;
  applyCaptions(show, captions);
}

QSize TDBNavigator2::sizeHint() const {
  // An empty set still counts as one button: none gives 20 by 25, four give 80 by 25.
  return QSize(std::max(static_cast<int>(visible_.size()), 1) * kMinButtonWidth, kDefaultHeight);
}

void TDBNavigator2::SetVisible(const std::set<TNavigateBtn>& buttons) {
  visible_ = buttons;
  SetSize();
}

void TDBNavigator2::SetAligned(bool aligned) {
  aligned_ = aligned;
  SetSize();
}

void TDBNavigator2::resizeEvent(QResizeEvent* event) {
  TDataNavigator::resizeEvent(event);
  SetSize();
}

void TDBNavigator2::SetSize() {
  // The resize below can come back through resizeEvent; the flag ends that inner call.
  if (sizing_) return;
  sizing_ = true;
  // At least 1, since the width is divided by it.
  const int n = std::max(static_cast<int>(visible_.size()), 1);
  int w = std::max(width(), n * kMinButtonWidth);
  const int h = std::max(height(), kMinButtonHeight);
  const int buttonWidth = w / n;
  // With 10 buttons and a width of 241 each gets 24: an unaligned panel shrinks to 240, an aligned
  // one keeps 241 and has 1 left over.
  if (!aligned_) w = n * buttonWidth;
  if (w != width() || h != height()) resize(w, h);
  const int leftOver = w - n * buttonWidth;
  int counter = n / 2;
  int x = 0;
  for (int i = 0; i < kNavButtonCount; ++i) {
    QToolButton* button = Button(static_cast<TNavigateBtn>(i));
    if (!visible_.count(static_cast<TNavigateBtn>(i))) {
      button->hide();
      button->move(w + 1, 0);
      continue;
    }
    int extra = 0;
    if (leftOver > 0) {
      // Over n buttons exactly leftOver of them get a pixel. With n = 4 and a width of 102,
      // leftOver is 2 and the counter starts at 2, so the widths are 25, 26, 25, 26.
      counter -= leftOver;
      if (counter < 0) {
        counter += n;
        extra = 1;
      }
    }
    button->setGeometry(x, 0, buttonWidth + extra, h);
    button->show();
    x += buttonWidth + extra;
  }
  sizing_ = false;
}

void TDBNavigator2::moveFocusMark(int step) {
  // Hidden buttons are passed over. With no visible one further on, the mark stays where it is and
  // does not wrap round.
  for (int i = focused_ + step; i >= 0 && i < kNavButtonCount; i += step) {
    if (visible_.count(static_cast<TNavigateBtn>(i))) {
      setFocusMark(static_cast<TNavigateBtn>(i));
      return;
    }
  }
}

// The mark is a dotted frame on the focused button while the navigator has the focus.
void TDBNavigator2::setFocusMark(TNavigateBtn button) {
  focused_ = button;
  // Every button's style is rewritten, which also clears the old mark. The focus events call this
  // with the same button just to draw or remove the frame.
  for (int i = 0; i < kNavButtonCount; ++i)
    Button(static_cast<TNavigateBtn>(i))
        ->setStyleSheet(hasFocus() && i == focused_ ? "QToolButton { border: 1px dotted palette(text); }" : "");
}

void TDBNavigator2::focusInEvent(QFocusEvent* event) {
  TDataNavigator::focusInEvent(event);
  setFocusMark(focused_);
}

void TDBNavigator2::focusOutEvent(QFocusEvent* event) {
  TDataNavigator::focusOutEvent(event);
  setFocusMark(focused_);
}

void TDBNavigator2::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: moveFocusMark(-1); break;
    case Qt::Key_Right: moveFocusMark(1); break;
    case Qt::Key_Space:
      if (Button(focused_)->isEnabled()) BtnClick(focused_);
      break;
    // Other keys return before accept(), so the base class decides on them.
    default: TDataNavigator::keyPressEvent(event); return;
  }
  event->accept();
}

// A press on a button moves the focus mark to it and takes the focus into the navigator.
bool TDBNavigator2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < kNavButtonCount; ++i) {
      if (watched != Button(static_cast<TNavigateBtn>(i))) continue;
      // The focus comes first, because setFocusMark draws the frame only when hasFocus() is
      // already true.
      if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
      setFocusMark(static_cast<TNavigateBtn>(i));
    }
  }
  return TDataNavigator::eventFilter(watched, event);
}
