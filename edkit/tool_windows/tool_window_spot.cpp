// The free spot of a tool window.
#include "edkit/tool_windows/tool_window_spot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tool_window_spot {

namespace {

// Between two windows placed side by side or one under the other.
constexpr int kGap = 2;

QPoint OnScreen(QPoint at, QSize size, const QRect& screen) {
  return {std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())),
          std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height()))};
}

}  // namespace

QPoint FreeSpot(QPoint wanted, QSize size, const QRect& screen, const std::vector<QRect>& taken) {
  const QPoint start = OnScreen(wanted, size, screen);
  for (int x = start.x(); x >= screen.left();) {
    // The next column stands left of every window this one met.
    int next = x - size.width() - kGap;
    for (int y = start.y(); y + size.height() <= screen.bottom() + 1;) {
      const QRect frame(QPoint(x, y), size);
      const auto met = std::find_if(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(frame); });
      if (met == taken.end()) return frame.topLeft();
      next = std::min(next, met->left() - kGap - size.width());
      y = met->bottom() + 1 + kGap;
    }
    x = next;
  }
  return start;
}

std::vector<QRect> OtherWindows(const QWidget& window) {
  std::vector<QRect> frames;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || qobject_cast<QMainWindow*>(other)) continue;
    if (other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip) continue;
    frames.push_back(other->frameGeometry());
  }
  return frames;
}

void Place(QWidget& window, QPoint wanted, const std::vector<QRect>& keepFree) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  std::vector<QRect> taken = OtherWindows(window);
  taken.insert(taken.end(), keepFree.begin(), keepFree.end());
  // The frame counts: the whole window stays on the screen. Before it is first shown it has none.
  const QSize outer = window.frameGeometry().size().expandedTo(window.size());
  const QPoint at = screen ? FreeSpot(wanted, outer, screen->geometry(), taken) : wanted;
  const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
  window.setGeometry(QRect(at + frame, window.size()));
}

}  // namespace tool_window_spot
