// Map drawing of a layer of 100 000 chains and 50 000 formed polygons into a 2000 x 1500 image:
// the whole map and a window of a hundredth of its area. The view caches are filled by a first
// drawing, as a map view's first paint fills them; the window's cost shows that the search prunes.
// The last line times the whole map in pairs against Qt's painter drawing the same rings, fills and
// diagonals straight from memory: the floor of drawing without the store, the search and the bundles.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/cell_grid_layer.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/map_draw.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

CellMapScene& TheScene() {
  static CellMapScene scene;
  static const bool warm = (scene.Draw(kWorld), true);  // fills the view caches
  (void)warm;
  return scene;
}

void BM_DrawWholeMap(benchmark::State& state) {
  CellMapScene& scene = TheScene();
  for (auto _ : state) scene.Draw(kWorld);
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

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();  // the markers need fonts, hence an application
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CellMapScene& scene = TheScene();
  const auto [memory, map] = BestOfPairs(
      5, [&] { return scene.DrawFromMemory(); }, [&] { return (scene.Draw(kWorld), scene.records); });
  std::printf("Whole map: from memory with Qt %.0f ms, map drawing %.0f ms, map/memory %.2f\n", memory * 1e3, map * 1e3,
              map / memory);
  return 0;
}
