// The panel base: bevels and border, and the events a panel hands to its replaceable handlers.
#include "viewkit/paint_panel.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "utils/errors.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"

// Turns Qt's virtual event methods into calls of replaceable handlers, and paints the frame around
// the client area. Handler calls run inside Guarded, so a failure ends in a message instead of
// unwinding through Qt. Mouse presses and releases pass through MoveTo first, while digitizer
// input enters by TabletInput and reaches the same handlers. During a paint windowPainter_ is set,
// which both gives Paint its target and makes UpdateArea hold back.
TPaintPanel::TPaintPanel(QWidget* parent) : QWidget(parent), Color(palette().color(QPalette::Window)) {
  // Without tracking, Qt reports moves only while a button is down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The panel paints all of itself: the bevels and the picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// With BevelWidth 2 and both bevels shown the delta is 4; BorderWidth does not count.
int Panel_GetBevelDelta(const TPaintPanel& panel) {
  int delta = 0;
  if (panel.BevelInner != TPaintPanel::TBevel::None) delta += panel.BevelWidth;
  if (panel.BevelOuter != TPaintPanel::TBevel::None) delta += panel.BevelWidth;
  return delta;
}

int Panel_GetClientRect(const TPaintPanel& panel, QRect& rect) {
  const int delta = Panel_GetBevelDelta(panel);
  rect = panel.rect().adjusted(delta, delta, -delta, -delta);
  return delta;
}

QRect TPaintPanel::Get_ClientRect() const {
  QRect r;
  Panel_GetClientRect(*this, r);
  return r;
}

// Shrinks rect by one pixel a side for each line drawn, so the caller's next ring starts just
// inside this one.
void TPaintPanel::DrawBevel(QPainter& painter, QRect& rect, TBevel bevel) const {
  if (bevel == TBevel::None) return;
  const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
  const QColor& topLeft = bevel == TBevel::Raised ? light : dark;
  const QColor& bottomRight = bevel == TBevel::Raised ? dark : light;
  for (int i = 0; i < BevelWidth && rect.width() > 1 && rect.height() > 1; ++i) {
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
  }
}

void TPaintPanel::Paint() {
  QPainter& p = *windowPainter_;
  QRect r = rect();
  DrawBevel(p, r, BevelOuter);
  for (int i = 0; i < BorderWidth && r.width() > 1 && r.height() > 1; ++i) {
    p.setPen(Color);
    // A one-pixel pen draws the outline one pixel wider and higher than the rectangle given, hence
    // the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  DrawBevel(p, r, BevelInner);
  if (OnPaint) OnPaint();
}

void TPaintPanel::PaintWindow(QPainter& window, const QRegion& area) {}

void TPaintPanel::UpdateArea(const QRegion& area) {
  // An update asked for inside a paint would queue another paint, and a handler asking every time
  // would keep the panel repainting. The paint under way finishes with PaintWindow anyway.
  if (!PaintingWindow()) update(area);
}

void TPaintPanel::paintEvent(QPaintEvent* event) {
  QPainter window(this);
  windowPainter_ = &window;
  Guarded([&] { Paint(); });
  // The painter lives on this stack frame, so the pointer must not outlast it. PaintWindow gets
  // the painter as an argument and runs with PaintingWindow() already false.
  windowPainter_ = nullptr;
  PaintWindow(window, event->region());
}

void TPaintPanel::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EUserBreak&) {
    // The user asked to stop, or the silent abort: the operation ends where it stood, without a
    // message.
  } catch (const std::exception& e) {
    Nxerrors::NxMessageBoxEx(e, 0);
  }
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* event) {
  // Forgets the last point, so that a real move is passed on even where a press or release has
  // already reported the same position.
  lastMove_ = QPoint(-1, -1);
  MoveTo(event->position().toPoint(), event->modifiers());
}

void TPaintPanel::MoveTo(const QPoint& p, Qt::KeyboardModifiers modifiers) {
  if (p == lastMove_) return;
  // Stored before the handler runs, so an event nested inside it at the same point does not report
  // the move again.
  lastMove_ = p;
  Guarded([&] {
    if (OnMouseMove) OnMouseMove(modifiers, p.x(), p.y());
  });
}

void TPaintPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) leftDown_ = true;
  setFocus(Qt::MouseFocusReason);
  MoveTo(p, event->modifiers());
  Guarded([&] {
    if (OnMouseDown) OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
  });
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A click needs the left press to have been seen here and the release to fall inside: Qt sends
  // the release to the pressed widget even when the mouse has left it. Worked out before leftDown_
  // is cleared on the next line.
  const bool click = event->button() == Qt::LeftButton && leftDown_ && rect().contains(p);
  if (event->button() == Qt::LeftButton) leftDown_ = false;
  MoveTo(p, event->modifiers());
  Guarded([&] {
    if (OnMouseUp) OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    // OnClick is looked up after OnMouseUp has run, so a handler exchanged there already takes
    // effect; if OnMouseUp throws, the click is dropped.
    if (click && OnClick) OnClick();
  });
  if (event->button() == Qt::RightButton) ShowPopupMenu(p);
}

// The menu opens on the release of the right button, as the other menus of the program do.
void TPaintPanel::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void TPaintPanel::ShowPopupMenu(const QPoint& at) {
  if (PopupMenu) PopupMenu->popup(mapToGlobal(at));
}

// One call can carry a whole click: with the left button in both pressed and released, the
// handlers see move, down, up and click in that order.
void TPaintPanel::TabletInput(const QPoint& at, Qt::MouseButtons pressed, Qt::MouseButtons released, int ring) {
  constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};
  Guarded([&] {
    if (OnMouseMove) OnMouseMove(Qt::NoModifier, at.x(), at.y());
    for (const Qt::MouseButton b : kButtons)
      if ((pressed & b) && OnMouseDown) OnMouseDown(b, Qt::NoModifier, at.x(), at.y());
    for (const Qt::MouseButton b : kButtons)
      if ((released & b) && OnMouseUp) OnMouseUp(b, Qt::NoModifier, at.x(), at.y());
    if (!(released & Qt::LeftButton) || !OnClick) return;
    tabletRing_ = ring;
    // The destructor empties the mark even when OnClick throws, and does so before Guarded shows
    // its message.
    struct Unmark {
      std::optional<int>& ring;
      ~Unmark() { ring.reset(); }
    } unmark{tabletRing_};
    OnClick();
  });
  if (released & Qt::RightButton) ShowPopupMenu(at);
}

void TPaintPanel::keyPressEvent(QKeyEvent* event) {
  Guarded([&] {
    int key = event->key();
    if (OnKeyDown) OnKeyDown(key, event->modifiers());
    const QString text = event->text();
    // OnKeyDown may have set key to 0, which suppresses the character. Keys without text, such as
    // the arrows, also stop here.
    if (key != 0 && text.size() == 1 && OnKeyPress) {
      QChar c = text[0];
      OnKeyPress(c);
    }
  });
}

void TPaintPanel::keyReleaseEvent(QKeyEvent* event) {
  // A held key makes Qt send repeated release and press pairs; OnKeyUp gets just the final
  // release, while OnKeyDown still sees the repeats.
  if (event->isAutoRepeat()) return;
  Guarded([&] {
    int key = event->key();
    if (OnKeyUp) OnKeyUp(key, event->modifiers());
  });
}

void TPaintPanel::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  const int delta = event->angleDelta().y();
  bool handled = false;
  Guarded([&] {
    if (OnMouseWheel) OnMouseWheel(event->modifiers(), delta, p, handled);
    // The general handler comes first and can keep the event from the directional ones. A delta of
    // 0, as from a purely horizontal wheel, reaches neither of those.
    if (handled) return;
    if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(event->modifiers(), p, handled);
    if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(event->modifiers(), p, handled);
  });
  // An event left unhandled is ignored, so Qt offers it to the parent widget.
  event->setAccepted(handled);
}

void TPaintPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Guarded([&] {
    if (OnResize) OnResize();
  });
}
