// The graphic blocks of the CAD4 export: a cadastre layer of 100 000 parcels against one of 10 000,
// each parcel its own closed chain and formed polygon. The engine walks each kind once and writes
// each record once, so ten times the parcels should cost about ten times the time; a step that
// searched or sorted per record would cost a hundred. Printed as the ratio, best of paired runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "app/export/cad4_export.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/database.h"

namespace {

constexpr int kPairs = 3;
constexpr double kAllowedRatio = 12;
constexpr double kCell = 20;

// A map whose actual cadastre holds side x side parcels.
struct ParcelMap {
  ParcelMap(const std::string& name, int side) : program(name), map(program.NewMap()) {
    TLayer& layer = *map.GetLayer(0, true);
    const double extent = side * kCell;
    layer.BeginRedaction(TLayer::WindToQuad({-1, -1, extent + 1, extent + 1}), "");
    layer.Get_Database()->begin();
    TPrimitiveCH* ch = layer.Get_CH();
    TPrimitivePG* pg = layer.Get_PG();
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        const double x = c * kCell, y = r * kCell;
        ch->InsertRecord();
        ch->Set_PointsCount(5);
        const TUPoint ring[] = {{x, y}, {x + kCell, y}, {x + kCell, y + kCell}, {x, y + kCell}, {x, y}};
        for (int i = 0; i < 5; ++i) ch->Set_Points(i, ring[i]);
        ch->Set_ChainType(1);
        ch->Set_Window({x, y, x + kCell, y + kCell});
        const std::int32_t chain = ch->Get_Info();
        ch->PostRecord(true, true);
        pg->InsertRecord();
        pg->Set_Pos({x + kCell / 2, y + kCell / 2});
        pg->Set_PGType(1);
        pg->Set_ChainsList(&chain, 1);
        pg->Set_Window({x, y, x + kCell, y + kCell});
        pg->PostRecord(true, true);
      }
    layer.Get_Database()->commit();
    layer.ApplyRedaction();
    map.Map.UpdateExtent(true);
  }

  // The CADASTER block of the whole map, its file dropped.
  int Blocks() {
    CADExportFlags flags;
    CCAD4Export exporter((program.root / "out.cad").string(), nullptr, nullptr, &flags, &map, 0, false, false,
                         nullptr, [] { return 46188.0; });
    exporter.ExportLayerBlock(map.Map.Get_Extent(), "CADASTER");
    exporter.Discard();
    return exporter.LineOffset;
  }

  BenchProgram program;
  CMapDocument& map;
};

void BM_Cad4GraphicBlocks(benchmark::State& state) {
  ParcelMap small("cad4_export_bench_small", 100), large("cad4_export_bench_large", 316);
  for (auto _ : state) {
    const auto [anchor, measured] = BestOfPairs(kPairs, [&] { return small.Blocks(); }, [&] { return large.Blocks(); });
    const double ratio = measured / anchor;
    std::printf("10 000 parcels %.3f s, 99 856 parcels %.3f s, ratio %.2f (limit %.0f)\n", anchor, measured, ratio,
                kAllowedRatio);
    state.counters["ratio"] = ratio;
    if (ratio > kAllowedRatio) state.SkipWithError("the graphic blocks grow faster than n log n");
  }
}
BENCHMARK(BM_Cad4GraphicBlocks)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
