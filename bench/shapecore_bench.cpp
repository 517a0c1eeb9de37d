// The GIS object engine on a grid of parcels (22 x 22: 1012 chains; 100 x 100: 20 200 chains)
// generated into an empty layer (each edge of the grid one line, as an import brings them), then
// every parcel formed from its marker in one window run; in the same run GEOS polygonizes the same
// noded lines. Counters: the time per chain of CH_Generate (all chains, the first and the last
// 1000), the walk alone (loading the graph, tracing every ring; nothing written), the whole window
// run, GEOS, the ratios of the walk and of the run to GEOS (at most 1: not slower than GEOS) and
// the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/parcel_grid.h"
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

// range(0): parcels along a side of the grid.
void BM_GenerateAndForm(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto lines = GridLines(side);
  for (auto _ : state) {
    // Of this process alone: another run of the benchmark may be working beside it.
    const auto folder = std::filesystem::temp_directory_path() / ("shapecore-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = folder.string() + "/";
    const double extent = side * kCell;
    TLayer::CreateLayerDatabase(path.c_str(), {X0, Y0, X0 + extent, Y0 + extent}, 1000, 0.001, 0.001, {300, 300}, 0,
                                nullptr, 0, nullptr, 0x07);
    TUserObjects::CreateTable(path.c_str(), 0, nullptr);
    {
      TLayer layer(path.c_str(), 0);
      const TQuadWindow quad{static_cast<int>(X0) - 1, static_cast<int>(Y0) - 1, static_cast<int>(X0 + extent) + 1,
                             static_cast<int>(Y0 + extent) + 1};
      layer.BeginRedaction(quad, "");
      // One transaction around the import, as an importer runs it.
      layer.Get_Database()->begin();
      TPrimitiveCH* ch = layer.Get_CH();
      const std::size_t n = lines.size();
      const std::size_t probe = std::min<std::size_t>(1000, n);
      double first = 0;
      const auto began = Clock::now();
      auto started = began;
      for (std::size_t i = 0; i < n; ++i) {
        if (i == n - probe) started = Clock::now();
        std::uint32_t* made = nullptr;
        std::int32_t count = 0;
        if (CH_Generate(ch, 1, 1, lines[i].data(), nullptr, 2, true, false, 0.001, &made, &count))
          state.SkipWithError("CH_Generate failed");
        delete[] made;
        if (i == probe - 1) first = Seconds(began);
      }
      const double last = Seconds(started), all = Seconds(began);
      TPrimitivePG* pg = layer.Get_PG();
      std::vector<TUPoint> markers;
      for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
          pg->InsertRecord();
          const TUPoint at{X0 + (c + 0.5) * kCell, Y0 + (r + 0.5) * kCell};
          pg->Set_Pos(at);
          pg->Set_Window({at.x, at.y, at.x, at.y});
          pg->PostRecord(true, true);
          markers.push_back(at);
        }
      const TUWindow window{X0 - 1, Y0 - 1, X0 + extent + 1, Y0 + extent + 1};
      int rings = 0;
      double load = 0, trace = 0;
      WalkOnly(layer, markers, window, rings, load, trace);
      const double walk = load + trace;
      started = Clock::now();
      if (PG_QuadForming(pg, window, nullptr, {})) state.SkipWithError("PG_QuadForming failed");
      const double forming = Seconds(started) * 1e3;
      layer.Get_Database()->commit();
      int polygons = 0;
      const double geos = GeosPolygonize(lines, polygons);
      if (rings != side * side || polygons != side * side) state.SkipWithError("not every parcel was found");
      state.counters["chains"] = static_cast<double>(n);
      state.counters["us_per_chain"] = all * 1e6 / static_cast<double>(n);
      state.counters["us_per_chain_first_1000"] = first * 1e6 / static_cast<double>(probe);
      state.counters["us_per_chain_last_1000"] = last * 1e6 / static_cast<double>(probe);
      state.counters["load_ms"] = load;
      state.counters["trace_ms"] = trace;
      state.counters["forming_ms"] = forming;
      state.counters["geos_ms"] = geos;
      state.counters["walk_over_geos"] = walk / geos;
      state.counters["forming_over_geos"] = forming / geos;
      layer.CancelRedaction();
    }
    db::Database::open(path)->disconnect();
    std::filesystem::remove_all(folder);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_GenerateAndForm)->Arg(22)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
