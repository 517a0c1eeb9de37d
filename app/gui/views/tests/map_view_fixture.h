// The application map view over a real map as the main window opens it, with a script of
// clicks, keys and dialog steps that a timer plays while a command or a modal dialog waits. No step
// runs while the panel draws (a drawing lets the events through with the locator off the panel), and
// a dialog step waits until its dialog is the active window.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/theme_filter.h"
#include "app/gui/views/map_view_windows.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/tests/active_modal.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace map_view_test {

inline constexpr double kMapSize = 1000;

class MapViewTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetThemeFilterMaker([this](CMapDocument& document, bool marking) {
      return std::make_unique<CThemeFilter>(document, manager_.get(), marking);
    });
    RegisterMapViewWindows(windows_, *manager_, config_.get());
    CMapDocument& map = NewMap();
    const std::string folder = map.Path;
    TLayer* layer = map.GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
    layer->BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    for (int i = 0; i <= 10; ++i) {
      shell_test::PlaceLine(*layer, {0, i * kMapSize / 10}, {kMapSize, i * kMapSize / 10});
      shell_test::PlaceLine(*layer, {i * kMapSize / 10, 0}, {i * kMapSize / 10, kMapSize});
    }
    layer->ApplyRedaction();
    map.Map.UpdateExtent(true);
    ASSERT_TRUE(manager_->CloseDocument(true));
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(window_->OpenMap(folder));
    ASSERT_EQ(manager_->Views.size(), 1u);
    view_ = dynamic_cast<TMapViewWnd*>(manager_->Views[0]);
    ASSERT_NE(view_, nullptr);
    Settle();
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void TearDown() override {
    timer_.stop();
    MainWindowTest::TearDown();
    SetThemeFilterMaker({});
  }

  // Lines enough that a paint lets events through many times on its way, in the lower half.
  void AddFillLines() {
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    for (int i = 0; i < kFillLines; ++i) shell_test::PlaceLine(layer, {i * 9.9 + 1, 0}, {i * 9.9 + 1, kMapSize / 2});
    layer.ApplyRedaction();
    Map().Map.UpdateExtent(true);
  }
  static constexpr int kFillLines = 100;

  static void Settle() { widget_test::RunUntilQuiet(); }
  TPanelWst& Panel() { return *view_->Panel; }
  CMapDocument& Map() { return *manager_->Document; }
  QImage Picture() { return Panel().BmpCache().Image().copy(Panel().rect()); }
  static int Ink(const QImage& image, const QRect& area) {
    int ink = 0;
    const QRgb background = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) ink += image.pixel(x, y) != background;
    return ink;
  }
  QPoint Device(TUPoint world) {
    TDPoint d{};
    Panel().Primitives().WorldToDevicePnts(&world, 1, &d);
    return QPoint(d.X, d.Y);
  }
  TUPoint World(QPoint device) {
    const TDPoint d{device.x(), device.y()};
    TUPoint w{};
    Panel().DeviceToWorldPnts(&d, 1, &w);
    return w;
  }
  int Chains() {
    TPrimitive* ch = Map().CurrentLayer->Get_CH();
    int count = 0;
    TFind find;
    for (bool hit = find.FindFirst(ch, {-10 * kMapSize, -10 * kMapSize, 10 * kMapSize, 10 * kMapSize}, 0, nullptr); hit;
         hit = find.FindNext())
      ++count;
    return count;
  }
  // The chain of the grid's vertical line at x; 0 when there is none.
  int VerticalAt(double x) {
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {x - 1, -1, x + 1, kMapSize + 1}, 0, nullptr); hit; hit = find.FindNext())
      if (ch->Get_Points(0).x == x && ch->Get_Points(1).x == x) return ch->Get_Info();
    return 0;
  }

  // The step runs at the first events a paint lets through: the frame's status text lets the
  // events through once before the paint begins, so the step is posted from there.
  void DuringNextPaint(std::function<void()> step) {
    QMetaObject::invokeMethod(
        view_, [this, step] { QMetaObject::invokeMethod(view_, step, Qt::QueuedConnection); }, Qt::QueuedConnection);
  }

  // --- the script played while a command waits -----------------------------------------------------
  using Step = std::function<bool()>;
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Waiting() { return Panel().Locator && !QApplication::activeModalWidget(); }
  void ClickAt(TUPoint world) {
    Then([this, world] {
      if (!Waiting()) return false;
      const QPoint at = Device(world);
      QTest::mouseMove(&Panel(), at + QPoint(1, 1));
      QTest::mouseMove(&Panel(), at);
      QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
      return true;
    });
  }
  void Key(Qt::Key key) {
    Then([this, key] {
      if (!Waiting()) return false;
      QTest::keyClick(&Panel(), key);
      return true;
    });
  }
  // Once a modal dialog of the type shows, the step acts on it.
  template <typename D>
  void OnDialog(std::function<void(D&)> act) {
    Then([act] {
      D* dialog = ActiveModal<D>();
      if (!dialog) return false;
      act(*dialog);
      return true;
    });
  }
  bool StepsDone() const { return steps_.empty(); }
  // Runs the events, and with them the script, until done holds: false when it did not in a wait
  // meant for the slowest machine, so that a script that cannot go on fails instead of hanging.
  static bool Until(const std::function<bool()>& done) { return QTest::qWaitFor(done, kScriptMs); }
  static constexpr int kScriptMs = 120000;
  void Run(const std::function<void()>& command) {
    command();
    EXPECT_TRUE(steps_.empty()) << "the command ended before the script";
    steps_.clear();
  }

  TMapViewWnd* view_ = nullptr;

private:
  void Poll() {
    if (running_ || steps_.empty() || (view_ && Panel().Drawing())) return;
    running_ = true;
    if (steps_.front()()) steps_.pop_front();
    running_ = false;
  }
  std::deque<Step> steps_;
  QTimer timer_;
  bool running_ = false;
};

}  // namespace map_view_test
