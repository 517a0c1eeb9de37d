// The layer database on a layer of 100 000 chains: the window search, lookups by Info, and a session
// that changes 1000 of them and commits.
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
    for (bool hit = ch->FindFirst({4000, 400, 4000 + side, 400 + side}, 0, nullptr); hit;
         hit = ch->FindNext())
      ++rows;
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_WindowSearch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
