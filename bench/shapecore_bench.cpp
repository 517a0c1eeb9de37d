// The GIS object engine on a grid of parcels (22 x 22: 1012 chains; 100 x 100: 20 200 chains)
// generated into an empty layer in one open transaction (each edge of the grid one line, as an
// import brings them), then every parcel formed from its marker in one window run inside that
// transaction; in the same run GEOS polygonizes the same noded lines, the same forming runs on the
// committed layer, and at 100 x 100 a grid of a tenth of the parcels is imported too. Counters: the
// time per chain of CH_Generate (all chains, the first and the last 1000), the walk alone (loading
// the graph, tracing every ring; nothing written), the whole window run, GEOS, the ratios of the
// walk and of the run to GEOS (at most 1: not slower than GEOS), forming in the transaction over
// forming on the committed layer, the cost of a parcel of the import over that of the tenth (at most
// about 1: flat) and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/parcel_grid_layer.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_graph.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/ring_tracer.h"

namespace {

using namespace parcel_grid;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Milliseconds to load the graph of the window (`load`) and to trace every marker, taking the
// sides in memory (`trace`).
void WalkOnly(TLayer& layer, const std::vector<TUPoint>& markers, const TUWindow& window, int& rings, double& load,
              double& trace) {
  auto started = Clock::now();
  TChainGraph graph(layer);
  graph.Preload(window);
  load = Seconds(started) * 1e3;
  started = Clock::now();
  rings = 0;
  for (const TUPoint& at : markers) {
    TRingTracer tracer(graph, 0);
    if (!tracer.Trace(at)) continue;
    ++rings;
    for (std::size_t i = 0; i < tracer.Ring.size(); ++i) graph.TakeSide(tracer.Ring[i], 0, tracer.Flags[i] == 1, 1);
  }
  trace = Seconds(started) * 1e3;
}

// One import of a grid: every line generated and a marker put in every parcel in one open
// transaction, as an importer runs it, then every parcel formed in one window run. With
// `committedForming` the transaction and the redaction are committed first and the parcels formed in
// a new redaction, outside any transaction of the caller: the anchor. Times in seconds, those of
// the walk and of GEOS in milliseconds.
struct Import {
  double generate = 0, forming = 0, first = 0, last = 0;  // first, last: of the first and last 1000 chains
  double load = 0, trace = 0, geos = 0;
  int rings = 0, polygons = 0;
};

Import RunImport(int side, bool committedForming, benchmark::State& state) {
  const auto lines = GridLines(side);
  // Of this process alone: another run of the benchmark may be working beside it.
  const auto folder = std::filesystem::temp_directory_path() / ("shapecore-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::string path = folder.string() + "/";
  const double extent = side * kCell;
  TLayer::CreateLayerDatabase(path.c_str(), {X0, Y0, X0 + extent, Y0 + extent}, 1000, 0.001, 0.001, {300, 300}, 0,
                              nullptr, 0, nullptr, 0x07);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  Import run;
  {
    TLayer layer(path.c_str(), 0);
    const TQuadWindow quad{static_cast<int>(X0) - 1, static_cast<int>(Y0) - 1, static_cast<int>(X0 + extent) + 1,
                           static_cast<int>(Y0 + extent) + 1};
    layer.BeginRedaction(quad, "");
    layer.Get_Database()->begin();
    TPrimitiveCH* ch = layer.Get_CH();
    const std::size_t n = lines.size();
    const std::size_t probe = std::min<std::size_t>(1000, n);
    const auto began = Clock::now();
    auto started = began;
    for (std::size_t i = 0; i < n; ++i) {
      if (i == n - probe) started = Clock::now();
      std::uint32_t* made = nullptr;
      std::int32_t count = 0;
      if (CH_Generate(ch, 1, 1, lines[i].data(), nullptr, 2, true, false, 0.001, &made, &count))
        state.SkipWithError("CH_Generate failed");
      delete[] made;
      if (i == probe - 1) run.first = Seconds(began);
    }
    run.last = Seconds(started);
    TPrimitivePG* pg = layer.Get_PG();
    const std::vector<TUPoint> markers = AddMarkers(pg, side);
    run.generate = Seconds(began);
    if (committedForming) {
      layer.Get_Database()->commit();
      layer.ApplyRedaction();
      layer.BeginRedaction(quad, "");
      pg = layer.Get_PG();  // the kinds are opened again for the new redaction
    }
    const TUWindow window{X0 - 1, Y0 - 1, X0 + extent + 1, Y0 + extent + 1};
    WalkOnly(layer, markers, window, run.rings, run.load, run.trace);
    started = Clock::now();
    if (PG_QuadForming(pg, window, nullptr, {})) state.SkipWithError("PG_QuadForming failed");
    run.forming = Seconds(started);
    if (!committedForming) layer.Get_Database()->commit();
    run.geos = GeosPolygonize(lines, run.polygons);
    if (run.rings != side * side || run.polygons != side * side) state.SkipWithError("not every parcel was found");
    layer.CancelRedaction();
  }
  db::Database::open(path)->disconnect();
  std::filesystem::remove_all(folder);
  return run;
}

// The best of each measure over the runs.
void KeepBest(Import& best, const Import& run) {
  for (auto field : {&Import::generate, &Import::forming, &Import::first, &Import::last, &Import::load, &Import::trace,
                     &Import::geos})
    best.*field = std::min(best.*field, run.*field);
}

constexpr Import kNoRunYet{1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
// A tenth of the parcels of the grid measured, for the cost per parcel as the import grows.
constexpr int kTenthSide = 32;
// The machine is shared: enough pairs that both sides meet its fast state.
constexpr int kPairs = 3;

// range(0): parcels along a side of the grid. Paired in turn, best of kPairs: the import of the
// grid, the same forming from a committed layer (the anchor), and at the largest grid an import of
// a tenth of its parcels.
void BM_GenerateAndForm(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool tenth = side > kTenthSide;
  for (auto _ : state) {
    Import inTransaction = kNoRunYet, committed = kNoRunYet, small = kNoRunYet;
    for (int pair = 0; pair < kPairs; ++pair) {
      KeepBest(committed, RunImport(side, true, state));
      KeepBest(inTransaction, RunImport(side, false, state));
      if (tenth) KeepBest(small, RunImport(kTenthSide, false, state));
    }
    const double n = static_cast<double>(GridLines(side).size()), parcels = static_cast<double>(side) * side;
    const double probe = std::min(1000.0, n);
    const Import& r = inTransaction;
    state.counters["chains"] = n;
    state.counters["us_per_chain"] = r.generate * 1e6 / n;
    state.counters["us_per_chain_first_1000"] = r.first * 1e6 / probe;
    state.counters["us_per_chain_last_1000"] = r.last * 1e6 / probe;
    state.counters["load_ms"] = r.load;
    state.counters["trace_ms"] = r.trace;
    state.counters["forming_ms"] = r.forming * 1e3;
    state.counters["geos_ms"] = r.geos;
    state.counters["walk_over_geos"] = (r.load + r.trace) / r.geos;
    state.counters["forming_over_geos"] = r.forming * 1e3 / r.geos;
    // Goal: forming inside the import's transaction costs about what it costs on a committed layer.
    state.counters["committed_forming_ms"] = committed.forming * 1e3;
    state.counters["forming_over_committed"] = r.forming / committed.forming;
    if (tenth) {
      // Goal: at most about 1, ten times the parcels taking at most about ten times as long.
      const double smallParcels = static_cast<double>(kTenthSide) * kTenthSide;
      state.counters["import_ms_per_parcel"] = (r.generate + r.forming) * 1e3 / parcels;
      state.counters["per_parcel_over_tenth"] =
          ((r.generate + r.forming) / parcels) / ((small.generate + small.forming) / smallParcels);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_GenerateAndForm)->Arg(22)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
