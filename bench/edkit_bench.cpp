// The crossing of a window's chains takes its candidate pairs from the chains' boxes: on a grid of
// chains that do not cross, ten times the chains should cost about ten times the time, where a
// test of every pair costs a hundred times. Printed as the ratio of the larger grid to the smaller,
// best of paired runs in one process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/chain_grid_layer.h"
#include "bench/paired_runs.h"
#include "edkit/chain_commands.h"
#include "layerstore/layer.h"

namespace {

constexpr int kKinds = 0x07;
constexpr int kPairs = 5;

struct TGridLayer {
  TGridLayer(const char* name, int chains, int columns)
      : path(MakeChainGridLayer(name, chains, columns, kKinds)), layer(std::make_unique<TLayer>(path.c_str(), 0)) {
    layer->BeginRedaction({-100000, -100000, 100000, 100000}, "");
  }
  ~TGridLayer() {
    layer->CancelRedaction();
    layer.reset();
    db::Database::open(path)->disconnect();
    std::filesystem::remove_all(path);
  }
  int Cross() {
    ECH_Cross(nullptr, layer.get(), TUWindow{-1, -1, 100000, 100000}, nullptr);
    return 0;
  }
  std::string path;
  std::unique_ptr<TLayer> layer;
};

void BM_CrossGridRatio(benchmark::State& state) {
  TGridLayer small("edkit-cross-1000", 1000, 32);
  TGridLayer large("edkit-cross-10000", 10000, 100);
  double ratio = 0;
  for (auto _ : state) {
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return small.Cross(); }, [&] { return large.Cross(); });
    ratio = measured / anchor;
    state.counters["small_ms"] = anchor * 1e3;
    state.counters["large_ms"] = measured * 1e3;
  }
  state.counters["ratio_10x_chains"] = ratio;
  std::printf("ECH_Cross, 10 000 chains over 1 000: %.1fx the time (at most 15x)\n", ratio);
}
BENCHMARK(BM_CrossGridRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
