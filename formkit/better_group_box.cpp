// The group box paints its own frame, caption, enable box and roll-up button; rolling up keeps
// the height it had, to give it back when rolled down.
#include "formkit/better_group_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>

namespace {
// Draws a group box without the base class's painting and handles its two small buttons itself.
// The rectangle methods serve both painting and hit testing, so a button is clicked exactly where
// it is drawn. The setters change state silently, while a click or Space also calls OnCheck or
// OnMinimize, after the state has changed. The group itself stays enabled when its check is
// cleared, so it can still be switched back on.
constexpr int kButtonSize = 12;
constexpr int kCaptionGap = 8;
}  // namespace

TBetterGroupBox::TBetterGroupBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName("TBetterGroupBox");
  setFocusPolicy(Qt::TabFocus);
}

// Direct children are enough for enabling, since Qt disables a widget's descendants with it. It
// also means that radio buttons inside a nested container are not seen by rbGetIndex and
// rbSetIndex.
QList<QWidget*> TBetterGroupBox::childControls() const {
  return findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void TBetterGroupBox::SetEnable(bool checked) {
  checked_ = checked;
  ChangeEnableState();
}

void TBetterGroupBox::SetEnableMark(bool checked) {
  checked_ = checked;
  update();
}

void TBetterGroupBox::ChangeEnableState() {
  // Only the controls present now are touched; one added later keeps its own state until the next
  // change.
  for (QWidget* child : childControls()) child->setEnabled(checked_);
  update();
}

void TBetterGroupBox::SetMinimized(bool minimized) {
  // ChangeState toggles rather than sets, so without this return a repeated SetMinimized(true)
  // would roll the box down.
  if (minimized == minimized_) return;
  // ChangeState reads the old minimized_ to choose its direction, so the flag may change only
  // after it.
  ChangeState();
  minimized_ = minimized;
}

void TBetterGroupBox::ChangeState() {
  if (minimized_) {
    // setFixedHeight pinned both limits, and resize is clamped to them, so they are released
    // first. A box 120 high is saved as 120, fixed at 14, and comes back to 120.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width(), savedHeight_);
  } else {
    savedHeight_ = height();
    setFixedHeight(kRolledUpHeight);
  }
  update();
}

void TBetterGroupBox::SetCaptionCenter(bool center) {
  captionCenter_ = center;
  update();
}

void TBetterGroupBox::SetShowEnableBtn(bool show) {
  showEnableBtn_ = show;
  // Without the box the group only holds its controls: Tab goes on to them.
  setFocusPolicy(show ? Qt::TabFocus : Qt::NoFocus);
  update();
}

void TBetterGroupBox::SetShowMinimizeBtn(bool show) {
  showMinimizeBtn_ = show;
  update();
}

int TBetterGroupBox::_rbGetIdx_(QObject* child) {
  // A radio button without a "Tag" property gives 0, since an invalid variant converts to 0; -1 is
  // for objects that are no radio button.
  return qobject_cast<QRadioButton*>(child) ? child->property("Tag").toInt() : -1;
}

void TBetterGroupBox::SetrbIndexFunc(std::function<int(QObject*)> indexOf) {
  // An empty function is replaced here, so indexOf_ can be called elsewhere without a test.
  indexOf_ = indexOf ? std::move(indexOf) : &TBetterGroupBox::_rbGetIdx_;
}

int TBetterGroupBox::rbGetIndex() const {
  for (QWidget* child : childControls())
    if (auto* rb = qobject_cast<QRadioButton*>(child); rb && rb->isChecked()) return indexOf_(rb);
  return -1;
}

// The first button with the index wins. An index that no button has leaves the present choice as
// it is.
void TBetterGroupBox::rbSetIndex(int index) {
  for (QWidget* child : childControls()) {
    if (auto* rb = qobject_cast<QRadioButton*>(child); rb && indexOf_(rb) == index) {
      rb->setChecked(true);
      return;
    }
  }
}

// At a width of 200 the button covers x 184 to 195, leaving four pixels free at the right edge.
QRect TBetterGroupBox::CalcBtnRect() const { return QRect(width() - 16, 2, kButtonSize, kButtonSize); }

QRect TBetterGroupBox::CalcEnableBtnRect() const {
  // The empty rectangle has width 0, which CaptionLeft counts on: the caption starts at 12 + 8 =
  // 20 beside the box and at 8 without it.
  return showEnableBtn_ ? QRect(2, 2, kButtonSize, kButtonSize) : QRect(0, 0, 0, 0);
}

int TBetterGroupBox::CaptionLeft() const {
  const int textWidth = fontMetrics().horizontalAdvance(title());
  if (captionCenter_) return (width() - textWidth) / 2;
  if (layoutDirection() == Qt::RightToLeft) return width() - textWidth - kCaptionGap;
  return CalcEnableBtnRect().width() + kCaptionGap;
}

void TBetterGroupBox::mousePressEvent(QMouseEvent* event) {
  QGroupBox::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  if (showMinimizeBtn_ && CalcBtnRect().contains(at)) {
    // As in SetMinimized, the flag flips after ChangeState, and before the callback, which
    // therefore sees the new state.
    ChangeState();
    minimized_ = !minimized_;
    if (OnMinimize) OnMinimize();
  }
  if (showEnableBtn_ && CalcEnableBtnRect().contains(at)) ToggleEnable();
}

bool TBetterGroupBox::event(QEvent* event) {
  if (showEnableBtn_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      // Only the first press switches; repeats of a held key and the release are swallowed too, so
      // the base class does not act on part of a Space stroke.
      if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) ToggleEnable();
      return true;
    }
  }
  return QGroupBox::event(event);
}

void TBetterGroupBox::ToggleEnable() {
  checked_ = !checked_;
  ChangeEnableState();
  if (OnCheck) OnCheck();
}

void TBetterGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int h = fontMetrics().boundingRect("0").height();
  // The frame's top line runs through the middle of the caption: a text height of 14 puts it at y
  // = 6.
  const QRect frame(QPoint(0, h / 2 - 1), QPoint(width() - 1, height() - 1));
  const QPalette& pal = palette();
  p.setPen(pal.color(QPalette::Light));
  // drawRect with a thin pen reaches one pixel beyond the rectangle's size, hence the -1. The
  // light frame starts one pixel further in at the left and top but shares the right and bottom
  // edges, where the dark one drawn next covers it.
  p.drawRect(frame.adjusted(1, 1, 0, 0).adjusted(0, 0, -1, -1));
  p.setPen(pal.color(QPalette::Dark));
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  if (!title().isEmpty()) {
    const QRect text(CaptionLeft(), 0, fontMetrics().horizontalAdvance(title()), h);
    // The window colour wipes out the frame line behind the caption, so this must follow the frame
    // and precede the text.
    p.fillRect(text, pal.color(QPalette::Window));
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
  }
  if (showEnableBtn_) {
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = CalcEnableBtnRect();
    box.state |= checked_ ? QStyle::State_On : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = box.rect.adjusted(-2, -2, 2, 2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  }
  if (showMinimizeBtn_) {
    const QRect button = CalcBtnRect();
    QStyleOptionButton face;
    face.initFrom(this);
    face.rect = button;
    face.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &face, &p, this);
    p.setPen(pal.color(QPalette::ButtonText));
    if (minimized_) {
      p.drawRect(button.adjusted(3, 3, -4, -4));  // the maximize glyph
      p.drawLine(button.left() + 3, button.top() + 4, button.right() - 4, button.top() + 4);
    } else {
      p.drawLine(button.left() + 3, button.bottom() - 3, button.right() - 4, button.bottom() - 3);
    }
  }
}
