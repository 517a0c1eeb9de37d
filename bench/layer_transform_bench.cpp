// Vector transformation of a whole layer of chains by an affine matrix, at 10 000 and 100 000
// chains in one process: the time per chain at each size, how that time grows from the small layer
// to the large one (1 is linear growth) and the peak resident memory (the goal is under 300 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/chain_grid_layer.h"
#include "layerstore/layer.h"
#include "planemath/plane_geometry.h"
#include "platform/db/database.h"
#include "shapecore/layer_transform.h"

namespace {

// Seconds per chain of one transformation of a fresh layer of `chains` chains.
double SecondsPerChain(benchmark::State& state, int chains) {
  const std::string name = "layer-transform-bench-" + std::to_string(chains);
  const std::string path = MakeChainGridLayer(name.c_str(), chains, 500, 0x07);
  double seconds = 0;
  {
    TLayer layer(path.c_str(), 0);
    TrMatrix33_cl matrix(1e-9);
    matrix.NXMU_Init();
    matrix.NXMU_Translate(0.25, 0.25, true);
    const auto started = std::chrono::steady_clock::now();
    if (TransfromLayer(&layer, matrix, nullptr) != 0) state.SkipWithError("TransfromLayer failed");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  db::Database::open(path)->disconnect();
  std::filesystem::remove_all(path);
  return seconds / chains;
}

void BM_TransformLayer(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = SecondsPerChain(state, 10000);
    large = SecondsPerChain(state, 100000);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["us_per_chain_10000"] = small * 1e6;
  state.counters["us_per_chain_100000"] = large * 1e6;
  state.counters["growth_per_chain"] = large / small;
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TransformLayer)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
