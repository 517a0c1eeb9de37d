// The map views' polygon former against the engine's window forming (PG_QuadForming) of the same
// parcel grid in the same run, at 10 000 and 40 000 parcels: each forms every parcel of a fresh
// copy of one committed, unformed layer inside a redaction over the grid; paired runs, best of
// several pairs. Counters per size: both times in milliseconds and former over engine (goal at
// most 1.5 at each size, so that the crossing pass stays far from markers times segments). Then
// the nesting command over the formed grid of 10 000 parcels, against the forming of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/parcel_grid_layer.h"
#include "layerstore/find.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_forming.h"

namespace fs = std::filesystem;
using namespace parcel_grid;

namespace {

// The machine is shared: enough pairs that both sides meet its fast state.
constexpr int kPairs = 5;

using Clock = std::chrono::steady_clock;

fs::path Root() { return fs::temp_directory_path() / ("polygon-former-" + std::to_string(::getpid())); }

int FormedCount(TPrimitivePG* pg, const TUWindow& window) {
  int formed = 0;
  TFind find;
  for (bool hit = find.FindFirst(pg, window, kSearchInside, nullptr); hit; hit = find.FindNext())
    formed += pg->Get_IsFormed() ? 1 : 0;
  return formed;
}

// Seconds of one forming of a fresh copy, after `before`, untimed; every parcel must come out formed.
template <class Form, class Before = int (*)(TPrimitivePG*, const TUWindow&)>
double Run(
    const fs::path& base, int side, benchmark::State& state, Form form,
    Before before = [](TPrimitivePG*, const TUWindow&) { return 0; }) {
  const fs::path folder = Root() / "run";
  CopyLayer(base, folder);
  const std::string path = folder.string() + "/";
  double seconds = 0;
  {
    TLayer layer(path.c_str(), 0);
    layer.BeginRedaction(GridQuad(side), "");
    if (before(layer.Get_PG(), GridWindow(side)) != 0) state.SkipWithError("forming failed");
    const auto started = Clock::now();
    if (form(layer.Get_PG(), GridWindow(side)) != 0) state.SkipWithError("forming failed");
    seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (FormedCount(layer.Get_PG(), GridWindow(side)) != side * side) state.SkipWithError("a parcel is not formed");
    layer.CancelRedaction();
  }
  db::Database::open(path)->disconnect();
  fs::remove_all(folder);
  return seconds;
}

void BM_FormerAgainstEngine(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fs::path base = Root() / "base";
  MakeGridLayer(base, side, GridLines(side));
  double engine = 1e9, former = 1e9;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      engine = std::min(engine, Run(base, side, state, [](TPrimitivePG* pg, const TUWindow& w) {
                          return PG_QuadForming(pg, w, nullptr, {});
                        }));
      former = std::min(former, Run(base, side, state, [](TPrimitivePG* pg, const TUWindow& w) {
                          return CPolygonFormer(nullptr, nullptr).FormPolygons(pg, w);
                        }));
    }
  }
  state.counters["parcels"] = side * side;
  state.counters["engine_ms"] = engine * 1e3;
  state.counters["former_ms"] = former * 1e3;
  state.counters["former_over_engine"] = former / engine;
  fs::remove_all(Root());
}
BENCHMARK(BM_FormerAgainstEngine)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

int Form(TPrimitivePG* pg, const TUWindow& window) { return CPolygonFormer(nullptr, nullptr).FormPolygons(pg, window); }

// The nesting command over the formed grid against the forming of it. Counters: both times in
// milliseconds and nesting over forming.
void BM_NestingAgainstForming(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fs::path base = Root() / "base";
  MakeGridLayer(base, side, GridLines(side));
  double forming = 1e9, nesting = 1e9;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      forming = std::min(forming, Run(base, side, state, Form));
      nesting = std::min(nesting, Run(
                                      base, side, state,
                                      [](TPrimitivePG* pg, const TUWindow& w) {
                                        return CPolygonFormer(nullptr, nullptr).SetSurroundingPolygons(pg, w);
                                      },
                                      Form));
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
