// The map view's drawing limits of the configuration on a town of 100 000 objects viewed whole: 33 489
// parcels of 10 m, each a ring chain, its formed polygon and its number as a text, drawn into a
// 1920 x 1080 picture, as the map view hands "Минимален размер за рисуване" (PixMin) and "Максимален
// размер на прозореца за изчертаване на текстове" (MinDx) to its drawer. The cases: no limits (every
// object and text drawn), the configuration's defaults (0 pixels, texts up to 1000 m across: the
// town, 1830 m across, draws no text), and objects under 10 pixels left out as well.
#include <benchmark/benchmark.h>

#include <QImage>

#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "bench/cell_grid_layer.h"
#include "bench/headless_bench_main.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/map_draw.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

constexpr int kTownSide = 183;  // parcels along each side: 33 489 parcels, 100 467 objects
constexpr double kParcel = 10.0;
constexpr TUWindow kTown{0, 0, kTownSide* kParcel, kTownSide* kParcel};

void FillTown(const std::string& path) {
  TLayer::CreateLayerDatabase(path.c_str(), kTown, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr, 0xFF);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  TLayer layer(path.c_str(), 0);
  layer.BeginRedaction({-1, -1, kTownSide * 10 + 1, kTownSide * 10 + 1}, "");
  layer.DirectWrite = 1;
  layer.Get_Database()->begin();
  TPrimitiveCH* ch = layer.Get_CH();
  TPrimitivePG* pg = layer.Get_PG();
  auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(5));
  for (int i = 0; i < kTownSide * kTownSide; ++i) {
    const double x = (i % kTownSide) * kParcel + 1, y = (i / kTownSide) * kParcel + 1;
    AppendCellRing(*ch, *pg, x, y);
    tx->InsertRecord();
    tx->Set_Pos({x + 2, y + 3});
    tx->Set_Text(std::to_string(i + 1));
    tx->Set_Window({x + 2, y + 3, x + 6, y + 5});
    tx->PostRecord(true, true);
  }
  layer.Get_Database()->commit();
  layer.ApplyRedaction();
}

struct TownScene {
  TownScene() : image(1920, 1080, QImage::Format_RGB32) {
    OpenOneLayerMap(map, bundles, "drawing-limits-bench", [](const std::string& layer) { FillTown(layer); });
    Draw(0, std::numeric_limits<double>::infinity());  // fills the view caches, as a view's first paint
  }
  void Draw(int pixMin, double minDx) {
    drawer.MinObjectSize = pixMin;
    drawer.DetailWidthLimit = minDx;
    records = 0;
    DrawMapInto(image, map, drawer, bundles, kTown, [this](std::int32_t) { ++records; });
  }

  QImage image;
  int records = 0;
  TMap map;
  TBundles bundles;
  TPrimitives drawer;
};

TownScene& Town() {
  static TownScene scene;
  return scene;
}

void BM_WholeTown(benchmark::State& state, int pixMin, double minDx) {
  TownScene& town = Town();
  for (auto _ : state) town.Draw(pixMin, minDx);
  state.counters["records"] = town.records;
}
BENCHMARK_CAPTURE(BM_WholeTown, no_limits, 0, std::numeric_limits<double>::infinity())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeTown, defaults_0px_1000m, 0, 1000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeTown, objects_under_10px_left_out, 10, 1000.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }  // the texts need fonts
