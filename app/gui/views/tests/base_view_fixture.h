// A base map view over a real map folder: a small concrete view whose panel is 400 x 300 pixels
// over a cadastre layer whose lines reach from (0, 0) to (400, 300), so that the whole map is
// shown at one metre a pixel. Interactive input is driven by a script of clicks and keys that a
// timer plays while the view's locators wait; no step runs while the panel draws, for a drawing lets
// the events through on its way with the locator taken off the panel.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include "app/core/document/layer_kind_table.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/view_windows.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/map.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace view_test {

inline constexpr int kWidth = 400, kHeight = 300;

class TTestMapView : public TBaseMapViewWnd {
public:
  using TBaseMapViewWnd::TBaseMapViewWnd;
  void InitPanel() override {
    auto* panel = new TPanelWst(this);
    panel->BevelOuter = TPaintPanel::TBevel::None;
    panel->Color = Qt::white;
    panel->setGeometry(0, 0, kWidth, kHeight);
    panel->show();
    Panel = panel;
  }
  void CopySemanticData(int, int, int, int, int) override {}
  void InputCadImot(std::function<void(int)>, int) override {}
  bool Close() override {
    Manager.RemoveView(this);
    return true;
  }
  void BeginLongOperation() override {
    ++paints;
    if (onPaint) onPaint();
  }
  void RedactionChanged(int state) override {
    TBaseMapViewWnd::RedactionChanged(state);
    if (onRedaction) onRedaction(state);
  }
  int paints = 0;
  std::function<void()> onPaint;
  std::function<void(int)> onRedaction;
};

class BaseViewTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Карта", 68134);
    layer_ = doc_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer_);
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
    Edit([&] {
      shell_test::PlaceLine(*layer_, {0, 0}, {400, 300});
      shell_test::PlaceLine(*layer_, {0, 300}, {400, 0});
    });
    TBaseMapViewWnd::ResetWheelSteps();
    view_ = std::make_unique<TTestMapView>(nullptr, doc_, *manager_);
    view_->resize(kWidth, kHeight);
    manager_->AddView(view_.get());
    view_->show();
    view_->InitView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    Settle();
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void TearDown() override {
    timer_.stop();
    if (view_) manager_->RemoveView(view_.get());
    view_.reset();
    MapDocumentTest::TearDown();
  }

  // The edits of make in a redaction of the whole layer, committed; the extent follows.
  void Edit(const std::function<void()>& make) {
    layer_->BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    make();
    layer_->ApplyRedaction();
    doc_->Map.UpdateExtent(true);
  }
  // Lets the queued redraws and paints run.
  static void Settle() { widget_test::RunUntilQuiet(); }

  TPanelWst& Panel() { return *view_->Panel; }
  QImage Picture() { return Panel().BmpCache().Image().copy(0, 0, kWidth, kHeight); }
  // Pixels that are not the background.
  static int Ink(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != QColor(Qt::white).rgb();
    return ink;
  }
  QPoint Device(TUPoint world) {
    TDPoint d{};
    Panel().Primitives().WorldToDevicePnts(&world, 1, &d);
    return QPoint(d.X, d.Y);
  }

  // --- the script -------------------------------------------------------------------------------
  using TStep = std::function<bool()>;
  void Then(TStep step) { steps_.push_back(std::move(step)); }
  // A click at the world point once a locator waits; modifiers held.
  void ClickAt(TUPoint world, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Then([this, world, modifiers] {
      if (!Panel().Locator || QApplication::activeModalWidget()) return false;
      const QPoint at = Device(world);
      QTest::mouseMove(&Panel(), at + QPoint(1, 1));
      QTest::mouseMove(&Panel(), at);
      QTest::mouseClick(&Panel(), Qt::LeftButton, modifiers, at);
      return true;
    });
  }
  // A plain key on the panel once a locator waits.
  void Key(Qt::Key key) {
    Then([this, key] {
      if (!Panel().Locator || QApplication::activeModalWidget()) return false;
      QTest::keyClick(&Panel(), key);
      return true;
    });
  }
  // Runs the command; the script must have been played whole and no locator left waiting.
  void Run(const std::function<void()>& command) {
    command();
    EXPECT_TRUE(steps_.empty()) << "the command ended before the script";
    EXPECT_FALSE(stalled_);
    steps_.clear();
  }

  CMapDocument* doc_ = nullptr;
  TLayer* layer_ = nullptr;
  std::unique_ptr<TTestMapView> view_;

private:
  // A drawing under way is no pause of the script: its steps wait for it, and no stall is counted.
  void Poll() {
    if (running_ || Panel().Drawing()) return;
    running_ = true;
    if (!steps_.empty() && steps_.front()()) {
      steps_.pop_front();
      idle_ = 0;
    } else if (!steps_.empty() || Panel().Locator) {
      if (++idle_ > kStallTicks && Panel().Locator) {
        stalled_ = true;
        steps_.clear();
        Panel().Locator->Stop();
      }
    }
    running_ = false;
  }
  static constexpr int kStallTicks = 1500;
  std::deque<TStep> steps_;
  QTimer timer_;
  bool running_ = false;
  bool stalled_ = false;
  int idle_ = 0;
};

inline void ExpectWindow(const TUWindow& expected, const TUWindow& actual) {
  EXPECT_NEAR(expected.XMin, actual.XMin, 1e-6);
  EXPECT_NEAR(expected.YMin, actual.YMin, 1e-6);
  EXPECT_NEAR(expected.XMax, actual.XMax, 1e-6);
  EXPECT_NEAR(expected.YMax, actual.YMax, 1e-6);
}

// The view shows the window fitted to the panel: all of it, and as wide or as high as it is.
inline void ExpectShown(const TUWindow& window, const TUWindow& shown) {
  constexpr double kEpsilon = 1e-6;
  EXPECT_TRUE(view_windows::Inside(view_windows::Widened(window, -kEpsilon, -kEpsilon), shown));
  EXPECT_TRUE(std::abs(view_windows::Width(window) - view_windows::Width(shown)) < kEpsilon ||
              std::abs(view_windows::Height(window) - view_windows::Height(shown)) < kEpsilon);
}

}  // namespace view_test
