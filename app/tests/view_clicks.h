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

// A user's input at a point of the view's map: a left click there, or a key pressed with the mouse
// there (C takes the nearest point of a line).
struct Input {
  TUPoint at;
  Qt::Key key = Qt::Key_unknown;
};

// Clicks (or keys) on the view's map at the points, one each time the view waits for a point, as a
// user who waits for the map to show; then the keys that end the input, each once the view waits.
class Clicks {
public:
  // With `thenEscape` the command is ended with Escape once the last point is given.
  Clicks(TMapViewWnd& view, const std::vector<TUPoint>& points, bool thenEscape = false)
      : Clicks(view, Inputs(points), thenEscape ? std::vector<Qt::Key>{Qt::Key_Escape} : std::vector<Qt::Key>{}) {}
  Clicks(TMapViewWnd& view, std::vector<Input> inputs, std::vector<Qt::Key> endKeys)
      : view_(view), inputs_(std::move(inputs)), endKeys_(std::move(endKeys)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(2);
  }
  bool Done() const { return next_ == inputs_.size() && endKeys_.empty(); }

private:
  static std::vector<Input> Inputs(const std::vector<TUPoint>& points) {
    std::vector<Input> inputs;
    for (const TUPoint& at : points) inputs.push_back({at});
    return inputs;
  }
  void Step() {
    TPanelWst& panel = *view_.Panel;
    if (Done() || AViewDraws() || panel.Drawing() || !panel.Locator || QApplication::activeModalWidget()) return;
    if (next_ == inputs_.size()) {
      const Qt::Key key = endKeys_.front();
      endKeys_.erase(endKeys_.begin());
      QTest::keyClick(&panel, key);
      return;
    }
    const Input input = inputs_[next_++];
    TUPoint world = input.at;
    TDPoint device{};
    panel.Primitives().WorldToDevicePnts(&world, 1, &device);
    const QPoint at(device.X, device.Y);
    QTest::mouseMove(&panel, at + QPoint(1, 1));
    QTest::mouseMove(&panel, at);
    if (input.key == Qt::Key_unknown)
      QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, at);
    else
      QTest::keyClick(&panel, input.key);
  }
  TMapViewWnd& view_;
  std::vector<Input> inputs_;
  std::vector<Qt::Key> endKeys_;
  std::size_t next_ = 0;
  QTimer timer_;
};

}  // namespace program_test
