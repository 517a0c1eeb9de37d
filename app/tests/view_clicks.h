// The clicks of a user on a map view of the program, each given once the view waits for it and
// draws no more.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

#include "app/application/app_presets.h"
#include "app/core/document/doc_manager.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/map_view_wnd.h"
#include "viewkit/panel_wst.h"

namespace program_test {

// Whether a map view of the program draws: a command then finds the view busy, and the drawing
// lets the events through, a dialog driver's too. Without the program's manager, none of its views.
inline bool AViewDraws() {
  if (!AppDocManager) return false;
  for (CDocViewBase* view : AppDocManager->Views)
    if (auto* map = dynamic_cast<TBaseMapViewWnd*>(view); map && map->Panel && map->Panel->Drawing()) return true;
  return false;
}

// Clicks on the view's map at the points, one each time the view waits for a point, as a user
// who waits for the map to show.
class Clicks {
public:
  // With `thenEscape` the command is ended with Escape once the last point is given.
  Clicks(TMapViewWnd& view, std::vector<TUPoint> points, bool thenEscape = false)
      : view_(view), points_(std::move(points)), escape_(thenEscape) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(2);
  }
  bool Done() const { return next_ == points_.size() && !escape_; }

private:
  void Step() {
    TPanelWst& panel = *view_.Panel;
    if (Done() || AViewDraws() || panel.Drawing() || !panel.Locator || QApplication::activeModalWidget()) return;
    if (next_ == points_.size()) {
      escape_ = false;
      QTest::keyClick(&panel, Qt::Key_Escape);
      return;
    }
    TUPoint world = points_[next_++];
    TDPoint device{};
    panel.Primitives().WorldToDevicePnts(&world, 1, &device);
    const QPoint at(device.X, device.Y);
    QTest::mouseMove(&panel, at + QPoint(1, 1));
    QTest::mouseMove(&panel, at);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, at);
  }
  TMapViewWnd& view_;
  std::vector<TUPoint> points_;
  std::size_t next_ = 0;
  bool escape_;
  QTimer timer_;
};

}  // namespace program_test
