// The hint window: measured before it is shown, so that a long memo text wraps inside it.
#include "formkit/better_hint_window.h"

#include <QPainter>

namespace {
// Shows a text in a tool-tip window that does not take the focus. ActivateHint measures with the
// same flags and margins that paintEvent draws with; if they differ, the text can be cut off.
constexpr int kMargin = 2;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}  // namespace

TBetterHintWindow::TBetterHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName("TBetterHintWindow");
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kHideAfterMs);
  QObject::connect(&hideTimer_, &QTimer::timeout, this, [this] { hide(); });
}

void TBetterHintWindow::ActivateHint(const QRect& screenRect, const QString& text) {
  text_ = text;
  // The height of 10000 merely leaves room for wrapping. With a rectangle 200 by 18 the text wraps
  // at 196, and if it needs 40 the window becomes 44 high.
  const QRect wrapped =
      fontMetrics().boundingRect(QRect(0, 0, screenRect.width() - 2 * kMargin, 10000), kTextFlags, text);
  setGeometry(screenRect.x(), screenRect.y(), screenRect.width(),
              std::max(screenRect.height(), wrapped.height() + 2 * kMargin));
  show();
  raise();
  update();
  // Starting a running timer restarts it, so a new hint gets its full time.
  hideTimer_.start();
}

void TBetterHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), kTextFlags, text_);
}
