// The base map view over the 100 000 chains of the cell map in a 1920 x 1080 panel, each figure a
// ratio to an anchor from paired runs:
// - a full paint by the window (its steps let events through and copy the picture to the screen)
//   against the engine's drawing alone into an image of that size (at most 1.25);
// - that drawing alone against its floor, Qt's painter drawing the same lines and markers straight
//   from memory with the pen set once and the marker's glyphs kept as an image (at most 1.3);
// - the selection by a window around every cell against the walk of that window's search plus one
//   redraw of the view (at most 1.3);
// - the filtered selection of that window, chains only, by the tool driven with clicks on the panel,
//   against the same walk and redraw (at most 1.3).
// The map has no display filter, so that both sides of each pair draw the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <memory>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/filtered_select_tool.h"
#include "app/gui/views/view_windows.h"
#include "bench/cell_grid_layer.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "layerstore/layer_search.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kPairs = 5;
// The selection's search: records wholly inside the window, visible and selectable.
constexpr int kSearchWhole = 1;
constexpr unsigned kVisibleSelectable = 3;
// The view shows this much around the cells; the selection window's corners lie inside that margin.
constexpr double kViewMargin = 5, kSelectMargin = 2;
constexpr COLORREF kSelectColour = 0xFF;

class TBenchMapView : public TBaseMapViewWnd {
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
};

// A new map whose cadastre holds the cells, shown whole in a view of its own.
struct ViewScene : BenchProgram {
  ViewScene() : BenchProgram("base_map_view_bench"), document(NewMap()), image(kWidth, kHeight, QImage::Format_RGB32) {
    document.SetCurrentLayer(kCadastreLid, true);
    layer = document.GetLayer(kCadastreLid, true);
    layer->BeginRedaction(TLayer::WindToQuad(view_windows::Widened(kWorld, kViewMargin, kViewMargin)), "");
    FillCells(*layer);
    layer->ApplyRedaction();
    layer->DirectWrite = 0;
    document.Map.UpdateExtent(true);
    view = std::make_unique<TBenchMapView>(nullptr, &document, manager);
    view->resize(kWidth, kHeight);
    manager.AddView(view.get());
    view->show();
    view->InitView();
    (void)QTest::qWaitForWindowExposed(view.get());
    view->SetViewWindow(view_windows::Widened(kWorld, kViewMargin, kViewMargin));  // fills the view caches
    QApplication::processEvents();
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [this] { ClickWhenAsked(); });
  }
  ~ViewScene() {
    manager.RemoveView(view.get());
    view.reset();
  }

  int PaintByView() {
    view->RedrawPanel();
    QApplication::processEvents();  // the last screen copy
    return view->Panel->BmpCache().Image().pixel(0, 0);
  }
  int DrawAlone() {
    int steps = 0;
    DrawMapInto(image, document.Map, drawer, *document.DisplayBundles, view->ViewWindow(),
                [&steps](std::int32_t) { ++steps; });
    return steps;
  }
  CellFloor Floor() {
    DrawAlone();
    return FloorOfWholeMap({}, drawer, *document.DisplayBundles, *layer, image.size());
  }

  int SelectByWindow() {
    for (const TUPoint corner :
         {TUPoint{selectWindow.XMin, selectWindow.YMin}, TUPoint{selectWindow.XMax, selectWindow.YMax}}) {
      TDPoint device{};
      view->Panel->WorldToDevicePnts(&corner, 1, &device);
      clicks.emplace_back(device.X, device.Y);
    }
    clicker.start();
    view->SelectByWindow(QStringLiteral("Избор с прозорец"), kSelectColour);
    clicker.stop();
    QApplication::processEvents();
    return view->Selection().Count();
  }
  // The tool from its start to its stop, the window given by two clicks; its filter as made, chains only.
  int FilteredSelect() {
    CFilteredSelectTool& tool = view->FilteredSelectTool();
    tool.Start();
    for (const TUPoint corner :
         {TUPoint{selectWindow.XMin, selectWindow.YMin}, TUPoint{selectWindow.XMax, selectWindow.YMax}}) {
      TDPoint device{};
      view->Panel->WorldToDevicePnts(&corner, 1, &device);
      const QPoint at(device.X, device.Y);
      QTest::mouseMove(view->Panel, at + QPoint(1, 1));
      QTest::mouseMove(view->Panel, at);
      QTest::mouseClick(view->Panel, Qt::LeftButton, Qt::NoModifier, at);
    }
    QApplication::processEvents();
    tool.Locator().Stop();
    QApplication::processEvents();
    return view->Selection().Count();
  }
  int WalkAndRedraw() {
    TLayerSearch search;
    int found = 0;
    for (bool more = search.Init(layer, selectWindow, kSearchWhole, kVisibleSelectable); more; more = search.Next())
      found ^= search.Get_Primitive()->Get_Info();
    view->RedrawPanel();
    QApplication::processEvents();
    return found;
  }

  // The next corner clicked once the view's locator waits for it.
  void ClickWhenAsked() {
    TPanelWst& panel = *view->Panel;
    if (clicks.empty() || !panel.Locator) return;
    const QPoint at = clicks.front();
    clicks.pop_front();
    QTest::mouseMove(&panel, at + QPoint(1, 1));
    QTest::mouseMove(&panel, at);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, at);
  }

  CMapDocument& document;
  TLayer* layer = nullptr;
  std::unique_ptr<TBenchMapView> view;
  const TUWindow selectWindow = view_windows::Widened(kWorld, kSelectMargin, kSelectMargin);
  std::deque<QPoint> clicks;
  QTimer clicker;
  QImage image;
  TPrimitives drawer;
};

// Made at first use and ended before the application: the view's widgets need it.
std::unique_ptr<ViewScene>& Scene() {
  static std::unique_ptr<ViewScene> scene;
  return scene;
}

ViewScene& TheScene() {
  if (!Scene()) Scene() = std::make_unique<ViewScene>();
  return *Scene();
}

void BM_PaintByView(benchmark::State& state) {
  ViewScene& scene = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(scene.PaintByView());
}
BENCHMARK(BM_PaintByView)->Unit(benchmark::kMillisecond);

void BM_SelectByWindow(benchmark::State& state) {
  ViewScene& scene = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    scene.view->Selection().Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene.SelectByWindow());
  }
  state.counters["selected"] = scene.view->Selection().Count();
}
BENCHMARK(BM_SelectByWindow)->Unit(benchmark::kMillisecond);

void BM_FilteredSelect(benchmark::State& state) {
  ViewScene& scene = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    scene.view->Selection().Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene.FilteredSelect());
  }
  state.counters["selected"] = scene.view->Selection().Count();
}
BENCHMARK(BM_FilteredSelect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ViewScene& scene = TheScene();
  const auto [alone, paint] = BestOfPairs(
      kPairs, [&] { return scene.DrawAlone(); }, [&] { return scene.PaintByView(); });
  std::printf("Full paint %d x %d: DrawMap alone %.0f ms, by the window %.0f ms, window/DrawMap %.2f (at most 1.25)\n",
              kWidth, kHeight, alone * 1e3, paint * 1e3, paint / alone);
  CellFloor floor = scene.Floor();
  floor.Draw();
  const bool same = floor.Image() == scene.image;
  const auto [bare, drawn] = BestOfPairs(
      kPairs, [&] { return floor.Draw(); }, [&] { return scene.DrawAlone(); });
  std::printf("DrawMap alone %.1f ms against its floor %.1f ms (%s), DrawMap/floor %.2f (at most 1.3)\n", drawn * 1e3,
              bare * 1e3, same ? "the same pixels" : "OTHER PIXELS", drawn / bare);
  const auto [walk, select] = BestOfPairs(
      kPairs, [&] { return scene.WalkAndRedraw(); }, [&] { return scene.SelectByWindow(); },
      [&] { scene.view->Selection().Clear(); });
  std::printf(
      "Select by window (%d chosen): search walk and redraw %.0f ms, SelectByWindow %.0f ms, ratio %.2f "
      "(at most 1.3)\n",
      scene.view->Selection().Count(), walk * 1e3, select * 1e3, select / walk);
  const auto [walked, filtered] = BestOfPairs(
      kPairs, [&] { return scene.WalkAndRedraw(); }, [&] { return scene.FilteredSelect(); },
      [&] { scene.view->Selection().Clear(); });
  std::printf(
      "Filtered selection, chains only (%d chosen): search walk and redraw %.0f ms, the tool %.0f ms, ratio "
      "%.2f (at most 1.3)\n",
      scene.view->Selection().Count(), walked * 1e3, filtered * 1e3, filtered / walked);
  Scene().reset();
  return 0;
}
