// Map searches over a layer of 200 000 chains: a window holding about 100 chains against a scan of
// the whole layer in the same run, through the plain map search and through the drawing caches.
// The ratio of the two times is printed; a window search must cost under a hundredth of a scan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "bench/chain_grid_layer.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/map_search.h"
#include "layerstore/primitive_ch.h"

namespace {

constexpr int kChains = 200000;
constexpr int kColumns = 2000;  // a grid of 2000 x 100 cells of 10 m, one chain a cell
constexpr TUWindow kWhole{-10, -10, 20010, 1010};

const std::string& LayerPath() {
  static const std::string path = MakeChainGridLayer("layerstore-search-bench", kChains, kColumns, 0xFF);
  return path;
}

// A window of 10 x 10 cells somewhere in the layer: about 100 chains.
TUWindow Window(std::mt19937& random) {
  std::uniform_int_distribution<int> column(0, kColumns - 11), row(0, 89);
  const double x = column(random) * 10.0 + 2, y = row(random) * 10.0 + 2;
  return {x, y, x + 95, y + 95};
}

template <class Search>
int Run(Search& s, const TUWindow& w) {
  int hits = 0;
  s.InitForward(w, 0, 1);
  while (s.Next()) ++hits;
  return hits;
}

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

template <class Search>
void WindowAgainstScan(benchmark::State& state, const char* name) {
  TMap map;
  map.AddLayer(1, "Вериги", LayerPath());
  {
    // Caches fill from the left as far as a window reaches: fill them once before timing.
    Search warm(&map);
    Run(warm, kWhole);
  }
  std::mt19937 random(11);
  double window = 0, scan = 0;
  int windows = 0, hits = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
      Search s(&map);
      hits += Run(s, Window(random));
      ++windows;
    }
    window += Seconds(t0);
    const auto t1 = std::chrono::steady_clock::now();
    Search all(&map);
    benchmark::DoNotOptimize(Run(all, kWhole));
    scan += Seconds(t1);
  }
  const double ratio = (window / windows) / (scan / static_cast<double>(state.iterations()));
  state.counters["hits_per_window"] = static_cast<double>(hits) / windows;
  state.counters["window_ms"] = 1000 * window / windows;
  state.counters["scan_ms"] = 1000 * scan / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("%s: one window costs %.5f of a whole-layer scan (%s)\n", name, ratio,
              ratio < 0.01 ? "under a hundredth" : "TOO SLOW");
}

void BM_MapSearchWindowAgainstScan(benchmark::State& state) { WindowAgainstScan<TMapSearch>(state, "map search"); }
BENCHMARK(BM_MapSearchWindowAgainstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cached searches over filled caches: windows and scans are answered from memory.
void BM_CachedSearchWindowAgainstScan(benchmark::State& state) {
  WindowAgainstScan<TCachedSearch>(state, "cached search");
}
BENCHMARK(BM_CachedSearchWindowAgainstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
