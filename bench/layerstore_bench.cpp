// The layer database on a layer of 100 000 chains: the window search, lookups by Info, and a session
// that changes 1000 of them and commits; and one window on square layers of two sizes, whose cost
// should follow what lies in the window, not the size of the layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "bench/chain_grid_layer.h"
#include "bench/paired_runs.h"
#include "bench/recorded_statements.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "platform/db/connection.h"
#include "platform/db/read_scope.h"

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

// Counters: the look-up in microseconds and its ratio to raw SQLite running each look-up's own
// statements in a read transaction of its own on the same connection (the goal is at most 2), over
// the same random Infos, best of several pairs for each; and the same look-ups all in one read
// scope of the caller against all their statements in one read transaction, which leaves the
// file's locks out and shows what the layer costs per statement.
void BM_FindRecordByInfo(benchmark::State& state) {
  constexpr int kLookups = 200;
  constexpr int kPairs = 21;
  TLayer layer(LayerPath().c_str(), 0);
  TPrimitiveCH* ch = layer.Get_CH();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> info(1, kChains);
  for (auto _ : state) benchmark::DoNotOptimize(ch->FindRecord(info(random)));
  state.SetItemsProcessed(state.iterations());

  std::vector<int> infos(kLookups);
  for (int& i : infos) i = info(random);
  sqlite3* connection = layer.Get_Database()->connection().handle();
  std::vector<std::unique_ptr<RecordedStatements>> raw;
  for (int i : infos) raw.push_back(std::make_unique<RecordedStatements>(connection, [&] { ch->FindRecord(i); }));
  // A pair for each look-up: a short run is seldom cut by the neighbours on a shared machine.
  double rawTime = 0, layerTime = 0;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const auto [rawBest, layerBest] = BestOfPairs(
        kPairs, [&] { return raw[i]->run(); }, [&] { return ch->FindRecord(infos[i]); });
    rawTime += rawBest, layerTime += layerBest;
  }
  const RecordedStatements all(connection, [&] {
    for (int i : infos) ch->FindRecord(i);
  });
  const auto [allRaw, allLayer] = BestOfPairs(
      kPairs, [&] { return all.run(); },
      [&] {
        const db::ReadScope read(*layer.Get_Database());
        int found = 0;
        for (int i : infos) found += ch->FindRecord(i) ? 1 : 0;
        return found;
      });
  state.counters["in_one_us"] = allLayer / kLookups * 1e6;
  state.counters["in_one_over_raw"] = allLayer / allRaw;
  state.counters["lookup_us"] = layerTime / kLookups * 1e6;
  state.counters["raw_us"] = rawTime / kLookups * 1e6;
  state.counters["statements"] = static_cast<double>(raw.front()->count());
  state.counters["lookup_over_raw"] = layerTime / rawTime;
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
