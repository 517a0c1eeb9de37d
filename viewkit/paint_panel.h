// TPaintPanel: the panel base of the map canvases. It paints its bevels and border around a client
// area and hands its mouse, wheel and key events to replaceable handlers, so that a running locator
// can take them over and give them back; a notification fires last in every paint.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

class TPaintPanel : public QWidget {
public:
  // Runs a handler from Qt's event dispatch, which no exception may cross: a failure is shown to
  // the user, a stop asked for by the user ends it quietly. The panel's events and the items of the
  // locators' menus run their handlers through it.
  static void Guarded(const std::function<void()>& handler);

  enum class TBevel { None, Lowered, Raised };

  using TNotifyEvent = std::function<void()>;
  using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers modifiers, int x, int y)>;
  using TMouseButtonEvent = std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)>;
  // The key may be set to 0 to swallow it.
  using TKeyEvent = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
  using TKeyPressEvent = std::function<void(QChar& key)>;
  using TMouseWheelEvent =
      std::function<void(Qt::KeyboardModifiers modifiers, int delta, const QPoint& pos, bool& handled)>;
  using TMouseWheelUpDownEvent = std::function<void(Qt::KeyboardModifiers modifiers, const QPoint& pos, bool& handled)>;

  explicit TPaintPanel(QWidget* parent = nullptr);

  TBevel BevelOuter = TBevel::Raised;
  TBevel BevelInner = TBevel::None;
  int BevelWidth = 1;
  int BorderWidth = 0;
  QColor Color;  // the panel colour: the border and the cleared picture

  // The panel's own handlers. A handler that is not set ignores its event.
  TMouseMoveEvent OnMouseMove;
  TMouseButtonEvent OnMouseDown;
  TMouseButtonEvent OnMouseUp;
  TNotifyEvent OnClick;  // the left button released over the panel, as a click
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnResize;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnPaint;        // fired last in Paint
  QMenu* PopupMenu = nullptr;  // shown by the right button

  // The ring entry of the digitizer's exact point while a tablet click is delivered; empty for an
  // ordinary click.
  std::optional<int> TabletRing() const { return tabletRing_; }
  // Delivers digitizer input at a panel point: a move there, the buttons pressed and released; a
  // released left button is a click marked with the ring entry of the tablet's exact point.
  void TabletInput(const QPoint& at, Qt::MouseButtons pressed, Qt::MouseButtons released, int ring);

  // Opens the popup menu at a panel point; nothing without a menu.
  void ShowPopupMenu(const QPoint& at);

  // The client rectangle inside the bevels.
  QRect Get_ClientRect() const;
  // True while paintEvent runs: window updates are then part of the paint under way.
  bool PaintingWindow() const { return windowPainter_ != nullptr; }
  // Asks for the area to be copied to the window: at the end of the paint under way, else soon.
  void UpdateArea(const QRegion& area);

protected:
  // Draws the bevels and the border, then fires OnPaint.
  virtual void Paint();
  // Draws on the window at the end of paintEvent, after Paint.
  virtual void PaintWindow(QPainter& window, const QRegion& area);

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void DrawBevel(QPainter& painter, QRect& rect, TBevel bevel) const;
  // A press or release where the mouse was not seen to go: the move comes first, so the handlers
  // always know where the button acts.
  void MoveTo(const QPoint& p, Qt::KeyboardModifiers modifiers);

  QPainter* windowPainter_ = nullptr;
  std::optional<int> tabletRing_;
  bool leftDown_ = false;
  QPoint lastMove_{-1, -1};
};

// The bevel width counted once for an inner and once for an outer bevel.
int Panel_GetBevelDelta(const TPaintPanel& panel);
// The client rectangle shrunk on every side by the bevel delta; returns the delta.
int Panel_GetClientRect(const TPaintPanel& panel, QRect& rect);
