// Map drawing of a layer of 100 000 chains and 50 000 formed polygons into a 2000 x 1500 image with
// the program's display bundles: the whole map and a window of a hundredth of its area. The view
// caches are filled by a first drawing, as a map view's first paint fills them; the window's cost
// shows that the search prunes. Two figures follow, each from paired runs:
// - the whole map against its floor, Qt's painter drawing the same lines and markers straight from
//   memory with the pen set once and the marker's glyphs kept as an image (at most 1.3);
// - the growth: the whole map of ten times the cells at the same scale, into an image of ten times
//   the pixels, against the whole map (at most 10.5), beside the growth of the floor.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/cell_grid_layer.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "utils/user_prompts.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

constexpr int kPairs = 5;
// Ten times the cells of the default grid, in about its proportions.
constexpr CellGrid kTenfoldGrid{790, 633};

class QuietPrompts final : public UserPrompts {
public:
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  void ShowWarning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// The grid's map drawn with the display bundles built beside the benchmark.
std::unique_ptr<CellMapScene> MakeScene(const CellGrid& grid, const std::string& tag) {
  auto scene = std::make_unique<CellMapScene>(grid, tag);
  QuietPrompts prompts;
  const std::string bundles = QCoreApplication::applicationDirPath().toStdString() + "/DisplayBundles.ini";
  scene->bundles.LoadBundlesRepr(bundles, prompts);
  scene->bundles.LendToDrawer(scene->drawer);
  scene->DrawWhole();  // fills the view caches
  return scene;
}

CellMapScene& TheScene() {
  static const std::unique_ptr<CellMapScene> scene = MakeScene({}, "map-draw-bench");
  return *scene;
}

CellFloor FloorOf(CellMapScene& scene) {
  scene.DrawWhole();
  return FloorOfWholeMap(scene.grid, scene.drawer, scene.bundles, *scene.map.GetLayer(1), scene.image.size());
}

void BM_DrawWholeMap(benchmark::State& state) {
  CellMapScene& scene = TheScene();
  for (auto _ : state) scene.DrawWhole();
  state.counters["records"] = scene.records;
}
BENCHMARK(BM_DrawWholeMap)->Unit(benchmark::kMillisecond);

void BM_DrawHundredthWindow(benchmark::State& state) {
  CellMapScene& scene = TheScene();
  const double w = (kWorld.XMax - kWorld.XMin) / 10, h = (kWorld.YMax - kWorld.YMin) / 10;
  const TUWindow window{1000, 800, 1000 + w, 800 + h};
  for (auto _ : state) scene.Draw(window);
  state.counters["records"] = scene.records;
}
BENCHMARK(BM_DrawHundredthWindow)->Unit(benchmark::kMillisecond);

void BM_DrawFloor(benchmark::State& state) {
  CellFloor floor = FloorOf(TheScene());
  for (auto _ : state) benchmark::DoNotOptimize(floor.Draw());
}
BENCHMARK(BM_DrawFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();  // the markers need fonts, hence an application
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CellMapScene& scene = TheScene();
  CellFloor floor = FloorOf(scene);
  floor.Draw();
  std::printf("The floor draws the map's pixels: %s\n", floor.Image() == scene.image ? "yes" : "NO");
  const auto [bare, map] = BestOfPairs(
      kPairs, [&] { return floor.Draw(); }, [&] { return (scene.DrawWhole(), scene.records); });
  std::printf("Whole map: floor %.1f ms, DrawMap %.1f ms, DrawMap/floor %.2f (at most 1.3)\n", bare * 1e3, map * 1e3,
              map / bare);
  const std::unique_ptr<CellMapScene> tenfold = MakeScene(kTenfoldGrid, "map-draw-bench-tenfold");
  const double cells = static_cast<double>(kTenfoldGrid.Cells()) / scene.grid.Cells();
  const auto [one, ten] = BestOfPairs(
      kPairs, [&] { return (scene.DrawWhole(), scene.records); },
      [&] { return (tenfold->DrawWhole(), tenfold->records); });
  std::printf("Growth for %.2f times the cells: DrawMap %.1f ms against %.1f ms, %.2f (at most 10.5)\n", cells,
              ten * 1e3, one * 1e3, ten / one);
  // The tenfold image is ten times the pixels too: the floor's own growth shows what that costs.
  CellFloor tenfoldFloor = FloorOf(*tenfold);
  const auto [oneFloor, tenFloor] = BestOfPairs(
      kPairs, [&] { return floor.Draw(); }, [&] { return tenfoldFloor.Draw(); });
  std::printf("Growth of the floor: %.1f ms against %.1f ms, %.2f\n", tenFloor * 1e3, oneFloor * 1e3,
              tenFloor / oneFloor);
  return 0;
}
