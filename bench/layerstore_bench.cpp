// The layer database on a layer of 100 000 chains: the window search, lookups by Info, and a session
// that changes 1000 of them and commits; and one window on square layers of two sizes, whose cost
// should follow what lies in the window, not the size of the layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/chain_grid_layer.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"

namespace {

constexpr int kChains = 100000;
constexpr int kSide = 1000;  // chains on a grid of 1000 x 100 cells of 10 m

const std::string& LayerPath() {
  static const std::string path = MakeChainGridLayer("layerstore-bench", kChains, kSide, 0x07);
  return path;
}

void BM_WindowSearch(benchmark::State& state) {
  TLayer layer(LayerPath().c_str(), 0);
  TPrimitiveCH* ch = layer.Get_CH();
  const double side = static_cast<double>(state.range(0));
  std::int64_t rows = 0;
  for (auto _ : state) {
    for (bool hit = ch->FindFirst({4000, 400, 4000 + side, 400 + side}, 0, nullptr); hit; hit = ch->FindNext()) ++rows;
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_WindowSearch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// range(0): cells along a side of a square layer (10 000 and 90 000 chains); a 100 m window in its
// middle holds about 100 chains on both.
void BM_WindowOnLayerSize(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string name = "layerstore-bench-square-" + std::to_string(side);
  const std::string path = MakeChainGridLayer(name.c_str(), side * side, side, 0x07);
  TLayer layer(path.c_str(), 0);
  TPrimitiveCH* ch = layer.Get_CH();
  const double middle = side * 5.0;
  std::int64_t rows = 0;
  for (auto _ : state) {
    for (bool hit = ch->FindFirst({middle - 50, middle - 50, middle + 50, middle + 50}, 0, nullptr); hit;
         hit = ch->FindNext())
      ++rows;
  }
  state.counters["hits_per_window"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowOnLayerSize)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_FindRecordByInfo(benchmark::State& state) {
  TLayer layer(LayerPath().c_str(), 0);
  TPrimitiveCH* ch = layer.Get_CH();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> info(1, kChains);
  for (auto _ : state) benchmark::DoNotOptimize(ch->FindRecord(info(random)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRecordByInfo);

void BM_ChangeAndCommit1000(benchmark::State& state) {
  TLayer layer(LayerPath().c_str(), 0);
  int first = 1;
  for (auto _ : state) {
    layer.BeginRedaction({-1, -1, 10001, 1001}, "");
    layer.Get_Database()->begin();
    TPrimitiveCH* ch = layer.Get_CH();
    for (int info = first; info < first + 1000; ++info) {
      ch->FindRecord(info);
      ch->ModifyRecord();
      ch->Set_ChainType(2);
      ch->PostRecord(true, true);
    }
    layer.Get_Database()->commit();
    layer.ApplyRedaction();
    first += 1000;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChangeAndCommit1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
