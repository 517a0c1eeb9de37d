// The boolean intersection of two single-ring polygons, computed by GEOS (its reentrant C API)
// and turned back into closed rings: outer rings turn as the first polygon does, holes the other
// way. Contours that degenerate to lines or points (polygons that only touch) give nothing.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "planemath/math_error.h"
#include "planemath/plane_pnt.h"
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

class GeosContext {
public:
  GeosContext() : handle_(GEOS_init_r()) {}
  ~GeosContext() { GEOS_finish_r(handle_); }
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

private:
  GEOSContextHandle_t handle_;
};

struct GeomDeleter {
  GEOSContextHandle_t ctx;
  void operator()(GEOSGeometry* g) const {
    if (g != nullptr) GEOSGeom_destroy_r(ctx, g);
  }
};
using GeomPtr = std::unique_ptr<GEOSGeometry, GeomDeleter>;

double SignedArea(const PlanePnt_st* p, int32_t n) {
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PlanePnt_st& a = p[i];
    const PlanePnt_st& b = p[(i + 1) % n];
    sum += (a.x - p[0].x) * (b.y - p[0].y) - (b.x - p[0].x) * (a.y - p[0].y);
  }
  return sum / 2;
}

// The vertices without a closing repeat of the first.
int32_t OpenCount(const PlanePnt_st* p, int32_t n) {
  while (n > 1 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y) --n;
  return n;
}

GeomPtr MakePolygon(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(n + 1), 2);
  for (int32_t i = 0; i <= n; ++i) {
    const PlanePnt_st& v = p[i % n];
    GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), v.x, v.y);
  }
  GEOSGeometry* ring = GEOSGeom_createLinearRing_r(ctx, seq);
  if (ring == nullptr) return GeomPtr(nullptr, GeomDeleter{ctx});
  return GeomPtr(GEOSGeom_createPolygon_r(ctx, ring, nullptr, 0), GeomDeleter{ctx});
}

void AddRing(GEOSContextHandle_t ctx, const GEOSGeometry* ring, bool hole, std::vector<Contour>& out) {
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, ring);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(ctx, seq, &size);
  Contour contour{{}, hole};
  contour.points.resize(size);
  for (unsigned i = 0; i < size; ++i)
    GEOSCoordSeq_getXY_r(ctx, seq, i, &contour.points[i].x, &contour.points[i].y);
  contour.points.resize(OpenCount(contour.points.data(), static_cast<int32_t>(size)));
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
  countA = OpenCount(a, countA);
  countB = OpenCount(b, countB);
  if (countA < 3 || countB < 3) return contours;
  GeosContext context;
  GEOSContextHandle_t ctx = context.get();
  GeomPtr pa = MakePolygon(ctx, a, countA), pb = MakePolygon(ctx, b, countB);
  if (!pa || !pb) RaiseError(kErrBadInput, "Многоъгълникът за сечението е невалиден");
  GeomPtr result(GEOSIntersection_r(ctx, pa.get(), pb.get()), GeomDeleter{ctx});
  if (!result) {
    // A ring that crosses itself: intersect its valid form (the areas it encloses) instead.
    GeomPtr va(GEOSMakeValid_r(ctx, pa.get()), GeomDeleter{ctx});
    GeomPtr vb(GEOSMakeValid_r(ctx, pb.get()), GeomDeleter{ctx});
    if (va && vb) result.reset(GEOSIntersection_r(ctx, va.get(), vb.get()));
    if (!result) RaiseError(kErrBadInput, "Сечението на многоъгълниците не може да бъде изчислено");
  }
  CollectRings(ctx, result.get(), contours);
  const bool counterClockwise = SignedArea(a, countA) > 0;
  for (Contour& c : contours) {
    const bool ccw = SignedArea(c.points.data(), static_cast<int32_t>(c.points.size())) > 0;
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
      PlnPolygon_cl work(static_cast<uint32_t>(n + 1), 1, kWorkPrecision, kWorkDistPrec, kWorkColinear);
      work.DataRef().AddItems(n, points + offset);
      work.NXMU_Cls();
      out.Add(static_cast<const PlnPolyline_cl&>(work));
    }
    offset += n + 1;
  }
}
