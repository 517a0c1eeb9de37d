// The geometry library beside GEOS on the same input in the same run: point in polygon and area
// on a 10 000-vertex polygon, and the intersection of two 1 000-vertex polygons. The last lines
// give the ratio of GEOS's time to ours for each pair (above 1: ours is faster). The area split of
// 10 000 vertices is also timed against an anchor on the same ring, best of paired runs.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/paired_runs.h"
#include "planemath/constants.h"
#include "planemath/polygon.h"

namespace {

constexpr int kSplitPairs = 7;

// A concave star of n vertices at national-grid coordinates.
PlnPolygon_cl Star(int n, double phase, double size) {
  std::mt19937 rng(n);
  std::uniform_real_distribution<double> unit(0, 1);
  PlnPolygon_cl ring(n + 1, 1, 0.001, 0.001, 0.001);
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.8 * unit(rng)) * planemath::kTwoPi / n + phase;
    const double r = size * (0.5 + 0.5 * unit(rng));
    ring.NXMU_Add({4700000 + r * std::cos(a), 8500000 + r * std::sin(a)});
  }
  ring.NXMU_Cls();
  return ring;
}

std::vector<PlanePnt_st> Queries(int n, double size) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> spread(-size, size);
  std::vector<PlanePnt_st> points(n);
  for (PlanePnt_st& p : points) p = {4700000 + spread(rng), 8500000 + spread(rng)};
  return points;
}

struct Geos {
  GEOSContextHandle_t ctx = GEOS_init_r();
  ~Geos() { GEOS_finish_r(ctx); }
  GEOSGeometry* Polygon(const PlnPolygon_cl& ring) const {
    const PlanePnt_stArr& p = ring.DataRef();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.Count()), 2);
    for (int32_t i = 0; i < p.Count(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, p[i].x, p[i].y);
    return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  }
};

const PlnPolygon_cl& Big() {
  static const PlnPolygon_cl ring = Star(10000, 0, 1000);
  return ring;
}
const std::vector<PlanePnt_st>& Points() {
  static const std::vector<PlanePnt_st> points = Queries(32, 1000);
  return points;
}

void PointInPolygon_Planemath(benchmark::State& state) {
  const PlnPolygon_cl& ring = Big();
  int inside = 0;
  for (auto _ : state)
    for (const PlanePnt_st& p : Points()) inside += ring.NXMU_PntInPolygon(p) == 1;
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * Points().size());
}

void PointInPolygon_Geos(benchmark::State& state) {
  Geos geos;
  GEOSGeometry* ring = geos.Polygon(Big());
  std::vector<GEOSGeometry*> points;
  for (const PlanePnt_st& p : Points()) points.push_back(GEOSGeom_createPointFromXY_r(geos.ctx, p.x, p.y));
  int inside = 0;
  for (auto _ : state)
    for (GEOSGeometry* p : points) inside += GEOSContains_r(geos.ctx, ring, p) == 1;
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * points.size());
  for (GEOSGeometry* p : points) GEOSGeom_destroy_r(geos.ctx, p);
  GEOSGeom_destroy_r(geos.ctx, ring);
}

// Not a like-for-like pair (GEOS indexes the polygon once beforehand); shown for reference.
void PointInPolygon_GeosPrepared(benchmark::State& state) {
  Geos geos;
  GEOSGeometry* ring = geos.Polygon(Big());
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.ctx, ring);
  std::vector<GEOSGeometry*> points;
  for (const PlanePnt_st& p : Points()) points.push_back(GEOSGeom_createPointFromXY_r(geos.ctx, p.x, p.y));
  int inside = 0;
  for (auto _ : state)
    for (GEOSGeometry* p : points) inside += GEOSPreparedContains_r(geos.ctx, prepared, p) == 1;
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * points.size());
  for (GEOSGeometry* p : points) GEOSGeom_destroy_r(geos.ctx, p);
  GEOSPreparedGeom_destroy_r(geos.ctx, prepared);
  GEOSGeom_destroy_r(geos.ctx, ring);
}

void Area_Planemath(benchmark::State& state) {
  const PlnPolygon_cl& ring = Big();
  for (auto _ : state) benchmark::DoNotOptimize(ring.NXMU_Area());
}

void Area_Geos(benchmark::State& state) {
  Geos geos;
  GEOSGeometry* ring = geos.Polygon(Big());
  double area = 0;
  for (auto _ : state) {
    GEOSArea_r(geos.ctx, ring, &area);
    benchmark::DoNotOptimize(area);
  }
  GEOSGeom_destroy_r(geos.ctx, ring);
}

// Both sides start from the two vertex lists and end with the result's rings in their own form.
void Intersection_Planemath(benchmark::State& state) {
  const PlnPolygon_cl a = Star(1000, 0, 100), b = Star(1000, 0.3, 100);
  for (auto _ : state) {
    PlnPolyline_clArr out;
    a.NXMU_Intersection(b, out);
    benchmark::DoNotOptimize(out.Count());
  }
}

void Intersection_Geos(benchmark::State& state) {
  const PlnPolygon_cl a = Star(1000, 0, 100), b = Star(1000, 0.3, 100);
  Geos geos;
  for (auto _ : state) {
    GEOSGeometry* ga = geos.Polygon(a);
    GEOSGeometry* gb = geos.Polygon(b);
    GEOSGeometry* result = GEOSIntersection_r(geos.ctx, ga, gb);
    benchmark::DoNotOptimize(GEOSGetNumGeometries_r(geos.ctx, result));
    GEOSGeom_destroy_r(geos.ctx, result);
    GEOSGeom_destroy_r(geos.ctx, ga);
    GEOSGeom_destroy_r(geos.ctx, gb);
  }
}

// The area split of a concave parcel: a north-south cut through the centre's column, so that the
// lines of either way of stepping meet the same parcel; 70 % of the area on the centre's side.
void AreaSplit(benchmark::State& state) {
  const PlnPolygon_cl ring = Star(static_cast<int>(state.range(0)), 0, 100);
  const PlanePnt_st centre{4700000, 8500000};
  const double target = 0.7 * ring.NXMU_Area();
  int done = 0;
  for (auto _ : state) {
    PlanePnt_stArr cut;
    done += ring.NXMU_SplitArea(centre, {centre.x, centre.y + 10}, centre, target, 1, cut);
  }
  if (done != static_cast<int>(state.iterations())) state.SkipWithError("the split failed");
}

BENCHMARK(AreaSplit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same split of 10 000 vertices against an anchor of linear work on the same ring, 32 point
// in polygon tests, best of paired runs: the figure the area cut is held to, few milliseconds.
// Arg 0: the inner point at the star's middle, about which the ring is star-shaped; arg 1: 30 m
// off it, so that the ring's simplicity takes the sweep.
void AreaSplitAnchored(benchmark::State& state) {
  const PlnPolygon_cl ring = Star(10000, 0, 100);
  const PlanePnt_st centre{4700000 + 30.0 * static_cast<double>(state.range(0)), 8500000};
  const double target = 0.7 * ring.NXMU_Area();
  const std::vector<PlanePnt_st> points = Queries(32, 100);
  const auto split = [&] {
    PlanePnt_stArr cut;
    return ring.NXMU_SplitArea(centre, {centre.x, centre.y + 10}, centre, target, 1, cut);
  };
  const auto tests = [&] {
    int inside = 0;
    for (const PlanePnt_st& p : points) inside += ring.NXMU_PntInPolygon(p) == 1;
    return inside;
  };
  if (split() != 1) state.SkipWithError("the split failed");
  double anchor = 0, measured = 0;
  for (auto _ : state) std::tie(anchor, measured) = BestOfPairs(kSplitPairs, tests, split);
  state.counters["split_ms"] = measured * 1e3;
  state.counters["anchor_ms"] = anchor * 1e3;
  state.counters["ratio"] = measured / anchor;
  std::printf("Area cut of 10 000 vertices, inner point %s: %.2f ms, %.1fx the anchor (%.3f ms)\n",
              state.range(0) == 0 ? "in the middle" : "30 m off", measured * 1e3, measured / anchor, anchor * 1e3);
}
BENCHMARK(AreaSplitAnchored)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PointInPolygon_Planemath);
BENCHMARK(PointInPolygon_Geos);
BENCHMARK(PointInPolygon_GeosPrepared);
BENCHMARK(Area_Planemath);
BENCHMARK(Area_Geos);
BENCHMARK(Intersection_Planemath)->Unit(benchmark::kMicrosecond);
BENCHMARK(Intersection_Geos)->Unit(benchmark::kMicrosecond);

// The console report, remembering each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const std::pair<const char*, const char*> pairs[] = {
        {"PointInPolygon", "_Geos"}, {"PointInPolygon", "_GeosPrepared"}, {"Area", "_Geos"}, {"Intersection", "_Geos"}};
    for (const auto& [op, geosName] : pairs) {
      const auto ours = seconds_.find(std::string(op) + "_Planemath");
      const auto geos = seconds_.find(std::string(op) + geosName);
      if (ours == seconds_.end() || geos == seconds_.end() || ours->second <= 0) continue;
      std::printf("%s: GEOS%s / Planemath = %.2f\n", op, geosName, geos->second / ours->second);
    }
  }

private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
