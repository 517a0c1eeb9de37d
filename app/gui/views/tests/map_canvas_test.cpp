// A map canvas bound to a map: the texts it measures at its scale are found and drawn where their
// letters reach, and every edit, undo, cancel and commit shows on its picture without a stale
// cache.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <optional>
#include <utility>

#include "app/gui/views/map_canvas.h"
#include "layerstore/layer_search.h"
#include "layerstore/tests/map_fixture.h"
#include "shapecore/map_draw.h"
#include "shapecore/texts.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"

namespace map_canvas_test {

using namespace map_test;

constexpr int kWidth = 200, kHeight = 150;
constexpr std::uint32_t kRed = 0x0000FF;

class MapCanvasTest : public MapFixture {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "layerstore_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "l/");
    map_->AddLayer(1, "Слой", folder_ + "l/");
    map_->Save(folder_);
    map_->Open(folder_, 0);
    layer_ = map_->GetLayer(1);
    int index = 0;
    bundles_.AddBundleRepr(BundleKind::kLines, TLineBundle{0, 0.0, {kRed, kRed, kRed}}, index);
    bundles_.AddBundleRepr(BundleKind::kTexts, TTextBundle{kRed, 4.0, 0}, index);
    map_->Bundles = &bundles_;
    canvas_.BevelOuter = TPaintPanel::TBevel::None;
    canvas_.Color = Qt::white;
    canvas_.resize(kWidth, kHeight);
    canvas_.OnDraw = [this](TPrimitives& drawer, const TUWindow* update) {
      DrawMap(*map_, drawer, {}, bundles_, update, nullptr, nullptr, nullptr);
    };
    canvas_.show();
    // One metre a pixel over (0, 0) .. (200, 150).
    const TUWindow view{0, 0, kWidth, kHeight};
    canvas_.Primitives().SetTransformation(&view, TDRect{0, 0, kWidth, kHeight});
    canvas_.Redraw();
  }
  void TearDown() override {
    binding_.Detach(*map_);
    MapFixture::TearDown();
  }

  // Red pixels of the picture inside the device rectangle of a world window.
  int RedIn(const TUWindow& w) {
    TDRect r{};
    canvas_.Primitives().WorldToDeviceWind(w, r);
    const QImage& image = canvas_.BmpCache().Image();
    int n = 0;
    for (int y = std::max(0, r.Top); y <= std::min(kHeight - 1, r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x <= std::min(kWidth - 1, r.Right); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
  }
  int Red() { return RedIn({0, 0, kWidth, kHeight}); }
  // The redraws the layer's notifications asked for run in the event loop.
  void Settle() { QCoreApplication::processEvents(); }
  Made Line(Maker& m, double y) { return m.Chain({{20, y}, {180, y}}); }

  TLayer* layer_ = nullptr;
  TBundles bundles_;
  TPanelWst canvas_;
  TMapCanvas binding_{canvas_};
};

TEST_F(MapCanvasTest, ATextWhoseLettersReachIntoAWindowIsFoundAndDrawnThere) {
  // Each anchor lies 4 m left of its window; a 4 mm text of this length is far wider than that.
  auto found = [&](const TUWindow& window) {
    TLayerSearch search;
    return search.Init(layer_, window, 0, 0) && search.Next();
  };
  auto drawnIn = [&](const TUWindow& window) {
    canvas_.InvalidateUWindow(window);
    canvas_.UpdateInvalidUWindows();
    return RedIn({window.XMin + 2, window.YMin + 2, window.XMax - 2, window.YMax - 2});
  };
  auto drawnWhole = [&](const TUWindow& window) {
    canvas_.Redraw();
    return RedIn({window.XMin + 2, window.YMin + 2, window.XMax - 2, window.YMax - 2});
  };
  auto make = [&](TUPoint at) {
    layer_->BeginRedaction(kWholeQuad, "");
    int info = 0;
    EXPECT_EQ(TX_Generate(static_cast<TPrimitiveTX*>(layer_->Get_Prim(5)), &info, 0, &at, "дълъг надпис", 0, 0, 0), 0);
    layer_->ApplyRedaction();
  };
  // Made without the canvas, a text is the square around its anchor: the window's search misses
  // it, but the drawing of the window draws what reaches in from near it, as a whole drawing does.
  make({30, 110});
  const TUWindow high{34, 100, 80, 120};
  EXPECT_FALSE(found(high));
  const int partHigh = drawnIn(high);
  EXPECT_GT(partHigh, 10);
  EXPECT_EQ(partHigh, drawnWhole(high));
  // Made while the canvas is the map's drawer, it is what the canvas draws.
  binding_.Attach(*map_);
  make({30, 40});
  const TUWindow low{34, 30, 80, 50};
  EXPECT_TRUE(found(low));
  const int partLow = drawnIn(low);
  EXPECT_GT(partLow, 10);
  EXPECT_EQ(partLow, drawnWhole(low));
  // Measuring leaves the canvas's picture and drawer as they were.
  EXPECT_FALSE(canvas_.Primitives().Active());
  EXPECT_FALSE(canvas_.BmpCache().Invalid());
}

TEST_F(MapCanvasTest, EditsUndoCancelAndCommitShowOnThePicture) {
  binding_.Attach(*map_);
  const TUWindow lineA{20, 19, 180, 21}, lineB{20, 49, 180, 51}, lineC{20, 99, 180, 101};
  layer_->BeginRedaction(kWholeQuad, "");
  Maker m(*layer_);
  // A kept edit, then undone.
  layer_->BeginUpdate();
  Line(m, 20);
  layer_->ApplyUpdate();
  Settle();
  EXPECT_GT(RedIn(lineA), 100);
  layer_->UndoUpdate();
  Settle();
  EXPECT_EQ(Red(), 0);
  // A group cancelled before it ends.
  layer_->BeginUpdate();
  Line(m, 50);
  Settle();
  EXPECT_GT(RedIn(lineB), 100);
  layer_->CancelUpdate();
  Settle();
  EXPECT_EQ(Red(), 0);
  // A redaction cancelled: its rows go.
  layer_->BeginUpdate();
  Line(m, 50);
  layer_->ApplyUpdate();
  Settle();
  EXPECT_GT(RedIn(lineB), 100);
  layer_->CancelRedaction();
  Settle();
  EXPECT_EQ(Red(), 0);
  // A redaction committed: what it made stays, what it deleted stays away.
  Fill(*layer_, [&](Maker& f) { Line(f, 50); });
  layer_->BeginRedaction(kWholeQuad, "");
  layer_->BeginUpdate();
  Line(m, 100);
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindFirst(lineB, 0, nullptr));
  ch->DeleteRecord();
  layer_->ApplyUpdate();
  layer_->ApplyRedaction();
  Settle();
  EXPECT_GT(RedIn(lineC), 100);
  EXPECT_EQ(RedIn(lineB), 0);
  // Drawn again from the tables, the picture is the same.
  map_->ClearCache();
  const QImage shown = canvas_.BmpCache().Image().copy();
  canvas_.Redraw();
  EXPECT_EQ(canvas_.BmpCache().Image(), shown);
}

// Whatever binds the map or swaps its drawer while the canvas is bound, the canvas's detach takes
// back what it gave and leaves the rest: a closed view leaves nothing of it in the map.
TEST_F(MapCanvasTest, DetachTakesBackWhatTheCanvasGaveInEveryOrder) {
  TPanelWst otherPanel;
  otherPanel.resize(kWidth, kHeight);
  const TUWindow view{0, 0, kWidth, kHeight};
  otherPanel.Primitives().SetTransformation(&view, TDRect{0, 0, kWidth, kHeight});
  TMapCanvas other{otherPanel};
  bool foreignCalled = false;
  enum class After { kFree, kOtherBound, kForeignKept };
  // A bulk edit's putting aside of the drawer, begun before the detach and ended after it.
  std::optional<TDrawerAside> aside;
  const auto endAside = [&] { aside.reset(); };
  struct Case {
    const char* name;
    std::function<void()> between;
    After after;
    std::function<void()> afterDetach = [] {};
  };
  const Case cases[] = {
      {"the drawer swapped out", [&] { map_->Drawer = nullptr; }, After::kFree},
      {"the drawer swapped out and back", [&] { map_->Drawer = std::exchange(map_->Drawer, nullptr); }, After::kFree},
      {"another canvas bound", [&] { other.Attach(*map_); }, After::kOtherBound},
      {"another canvas bound while the drawer was out",
       [&] {
         map_->Drawer = nullptr;
         other.Attach(*map_);
       },
       After::kOtherBound},
      {"another canvas bound and gone",
       [&] {
         other.Attach(*map_);
         other.Detach(*map_);
       },
       After::kFree},
      {"the drawer put aside till after the detach", [&] { aside.emplace(*map_); }, After::kFree, endAside},
      {"another canvas bound while the drawer is aside, within another aside",
       [&] {
         aside.emplace(*map_);
         const TDrawerAside inner(*map_);
         other.Attach(*map_);
         EXPECT_EQ(map_->Drawer, nullptr) << "aside still";
       },
       After::kOtherBound, endAside},
      {"another listener of the layers set",
       [&] { map_->OnLayerChanged = [&](TLayer*, int, const TUWindow*) { foreignCalled = true; }; },
       After::kForeignKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    binding_.Attach(*map_);
    c.between();
    binding_.Detach(*map_);
    c.afterDetach();
    if (c.after == After::kOtherBound) {
      EXPECT_EQ(map_->Drawer, &other);
      ASSERT_TRUE(map_->OnActivateDrawer && map_->OnDeactivateDrawer && map_->OnDrawerActive);
      map_->OnActivateDrawer();
      EXPECT_TRUE(otherPanel.Primitives().Active()) << "the other canvas measures";
      EXPECT_TRUE(map_->OnDrawerActive());
      map_->OnDeactivateDrawer();
      EXPECT_TRUE(map_->OnLayerChanged);
      other.Detach(*map_);
    } else {
      EXPECT_EQ(map_->Drawer, nullptr);
      EXPECT_FALSE(map_->OnActivateDrawer || map_->OnDeactivateDrawer || map_->OnDrawerActive);
    }
    if (c.after == After::kForeignKept) {
      ASSERT_TRUE(map_->OnLayerChanged);
      map_->OnLayerChanged(layer_, 0, nullptr);
      EXPECT_TRUE(std::exchange(foreignCalled, false));
      map_->OnLayerChanged = nullptr;
    }
    EXPECT_FALSE(map_->OnLayerChanged) << "nothing of the canvases is left";
    EXPECT_FALSE(canvas_.Primitives().Active());
  }
}

}  // namespace map_canvas_test
