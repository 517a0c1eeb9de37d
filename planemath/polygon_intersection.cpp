// The boolean intersection of two single-ring polygons, computed by GEOS (its reentrant C API)
// and turned back into closed rings: outer rings turn as the first polygon does, holes the other
// way. Contours that degenerate to lines or points (polygons that only touch) give nothing.
#include <algorithm>
#include <memory>
#include <vector>

#include "planemath/geos_bridge.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/polygon.h"

using namespace planemath;

namespace {

// The working polygon's tolerances: precision, distance tolerance, colinearity tolerance.
constexpr double kWorkPrecision = 0.001;
constexpr double kWorkDistPrec = 0.01;
constexpr double kWorkColinear = 0.001;

struct Contour {
  std::vector<PlanePnt_st> points;  // without the repeated first vertex
  bool hole;
};

void AddRing(GEOSContextHandle_t ctx, const GEOSGeometry* ring, bool hole,
             std::vector<Contour>& out) {
  Contour contour{geos::ReadVertices(ctx, ring), hole};
  if (contour.points.size() > 2) out.push_back(std::move(contour));
}

// Every ring of every polygon in the result, whatever collection GEOS wraps them in.
void CollectRings(GEOSContextHandle_t ctx, const GEOSGeometry* g, std::vector<Contour>& out) {
  const int type = GEOSGeomTypeId_r(ctx, g);
  if (type == GEOS_POLYGON) {
    AddRing(ctx, GEOSGetExteriorRing_r(ctx, g), false, out);
    const int holes = GEOSGetNumInteriorRings_r(ctx, g);
    for (int i = 0; i < holes; ++i) AddRing(ctx, GEOSGetInteriorRingN_r(ctx, g, i), true, out);
  } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
    const int parts = GEOSGetNumGeometries_r(ctx, g);
    for (int i = 0; i < parts; ++i) CollectRings(ctx, GEOSGetGeometryN_r(ctx, g, i), out);
  }
}

// The intersection's contours, outer rings turning as `a` does and holes the other way.
std::vector<Contour> Intersect(const PlanePnt_st* a, int32_t countA, const PlanePnt_st* b,
                               int32_t countB) {
  std::vector<Contour> contours;
  countA = geos::OpenCount(a, countA);
  countB = geos::OpenCount(b, countB);
  if (countA < 3 || countB < 3) return contours;
  geos::Context context;
  GEOSContextHandle_t ctx = context.get();
  geos::GeomPtr pa = geos::MakePolygon(ctx, a, countA), pb = geos::MakePolygon(ctx, b, countB);
  if (!pa || !pb) RaiseError(kErrBadInput, "Многоъгълникът за сечението е невалиден");
  geos::GeomPtr result(GEOSIntersection_r(ctx, pa.get(), pb.get()), geos::Deleter{ctx});
  if (!result) {
    // A ring that crosses itself: intersect its valid form (the areas it encloses) instead.
    geos::GeomPtr va(GEOSMakeValid_r(ctx, pa.get()), geos::Deleter{ctx});
    geos::GeomPtr vb(GEOSMakeValid_r(ctx, pb.get()), geos::Deleter{ctx});
    if (va && vb) result.reset(GEOSIntersection_r(ctx, va.get(), vb.get()));
    if (!result) RaiseError(kErrBadInput, "Сечението на многоъгълниците не може да бъде изчислено");
  }
  CollectRings(ctx, result.get(), contours);
  const bool counterClockwise = geos::SignedArea(a, countA) > 0;
  for (Contour& c : contours) {
    const bool ccw = geos::SignedArea(c.points.data(), static_cast<int32_t>(c.points.size())) > 0;
    if (ccw != (counterClockwise != c.hole)) std::reverse(c.points.begin() + 1, c.points.end());
  }
  return contours;
}

}  // namespace

int PlnPolygon_cl::NXMU_pln_plgs_intersection(const PlanePnt_st* a, int32_t countA,
                                              const PlanePnt_st* b, int32_t countB, double,
                                              PlanePnt_st*& points, int32_t*& counts,
                                              int32_t& contours) {
  points = nullptr;
  counts = nullptr;
  contours = 0;
  const std::vector<Contour> result = Intersect(a, countA, b, countB);
  if (result.empty()) return 0;
  size_t total = 0;
  for (const Contour& c : result) total += c.points.size() + 1;
  points = new PlanePnt_st[total];
  counts = new int32_t[result.size()];
  size_t at = 0;
  for (const Contour& c : result) {
    for (const PlanePnt_st& p : c.points) points[at++] = p;
    points[at++] = c.points.front();
    counts[contours++] = static_cast<int32_t>(c.points.size());
  }
  return 0;
}

void PlnPolygon_cl::NXMU_Intersection(const PlnPolygon_cl& other, PlnPolyline_clArr& out) const {
  PlanePnt_st* points = nullptr;
  int32_t* counts = nullptr;
  int32_t contours = 0;
  NXMU_pln_plgs_intersection(pts_.Items(), pts_.Count(), other.pts_.Items(), other.pts_.Count(),
                             d(), points, counts, contours);
  const std::unique_ptr<PlanePnt_st[]> ownPoints(points);
  const std::unique_ptr<int32_t[]> ownCounts(counts);
  int32_t offset = 0;
  for (int32_t k = 0; k < contours; ++k) {
    const int32_t n = counts[k];
    if (n > 2) {
      PlnPolygon_cl work(static_cast<uint32_t>(n + 1), 1, kWorkPrecision, kWorkDistPrec,
                         kWorkColinear);
      work.DataRef().AddItems(n, points + offset);
      work.NXMU_Cls();
      out.Add(static_cast<const PlnPolyline_cl&>(work));
    }
    offset += n + 1;
  }
}
