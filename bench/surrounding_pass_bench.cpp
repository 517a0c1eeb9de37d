// The nesting command (CPolygonFormer::SetSurroundingPolygons) over a formed parcel grid of 10 000
// parcels, against the forming of the same grid by the former in the same run: each side runs on a
// fresh copy of one committed layer inside a redaction over the grid; paired runs, best of several
// pairs. Counters: both times in milliseconds and nesting over forming.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/parcel_grid_layer.h"
#include "shapecore/polygon_former.h"

namespace fs = std::filesystem;
using namespace parcel_grid;

namespace {

constexpr int kPairs = 3;

fs::path Root() { return fs::temp_directory_path() / ("surrounding-pass-" + std::to_string(::getpid())); }

// Seconds of `step` on a fresh copy of the layer, after `before`, untimed.
template <class Before, class Step>
double Run(const fs::path& base, int side, Before before, Step step) {
  const fs::path folder = Root() / "run";
  CopyLayer(base, folder);
  const std::string path = folder.string() + "/";
  double seconds = 0;
  {
    TLayer layer(path.c_str(), 0);
    layer.BeginRedaction(GridQuad(side), "");
    before(layer.Get_PG(), GridWindow(side));
    const auto started = std::chrono::steady_clock::now();
    step(layer.Get_PG(), GridWindow(side));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    layer.CancelRedaction();
  }
  db::Database::open(path)->disconnect();
  fs::remove_all(folder);
  return seconds;
}

int Form(TPrimitivePG* pg, const TUWindow& window) { return CPolygonFormer(nullptr, nullptr).FormPolygons(pg, window); }
int Nest(TPrimitivePG* pg, const TUWindow& window) {
  return CPolygonFormer(nullptr, nullptr).SetSurroundingPolygons(pg, window);
}

void BM_NestingAgainstForming(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fs::path base = Root() / "base";
  MakeGridLayer(base, side, GridLines(side));
  double forming = 1e9, nesting = 1e9;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      forming = std::min(forming, Run(
                                      base, side, [](TPrimitivePG*, const TUWindow&) {}, Form));
      nesting = std::min(nesting, Run(base, side, Form, Nest));
    }
  }
  state.counters["parcels"] = side * side;
  state.counters["forming_ms"] = forming * 1e3;
  state.counters["nesting_ms"] = nesting * 1e3;
  state.counters["nesting_over_forming"] = nesting / forming;
  fs::remove_all(Root());
}
BENCHMARK(BM_NestingAgainstForming)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
