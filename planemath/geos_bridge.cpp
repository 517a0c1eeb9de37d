// Vertex lists to GEOS geometries and back.
#include "planemath/geos_bridge.h"

#include <algorithm>
#include <cmath>

#include "planemath/constants.h"

namespace planemath::geos {

// Coordinates are taken relative to p[0], which keeps the products small when the points lie far
// from the origin. Terms that touch p[0] vanish: (0,0), (4,0), (4,3) leaves only 4 * 3 - 4 * 0 =
// 12, twice the area of 6.
double SignedArea(const PlanePnt_st* p, int32_t n) {
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PlanePnt_st& a = p[i];
    const PlanePnt_st& b = p[(i + 1) % n];
    sum += (a.x - p[0].x) * (b.y - p[0].y) - (b.x - p[0].x) * (a.y - p[0].y);
  }
  return sum;
}

// The comparison is exact, with no tolerance. Several repeats are stripped, but one vertex stays
// even if all are equal.
int32_t OpenCount(const PlanePnt_st* p, int32_t n) {
  while (n > 1 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y) --n;
  return n;
}

namespace {
GEOSCoordSequence* Sequence(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n, bool close) {
  const int32_t size = close ? n + 1 : n;
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(size), 2);
  for (int32_t i = 0; i < size; ++i) {
    // With `close`, index n wraps to vertex 0 and so writes the closing point.
    const PlanePnt_st& v = p[i % n];
    GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), v.x, v.y);
  }
  return seq;
}
}  // namespace

GeomPtr MakePolygon(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n) {
  n = OpenCount(p, n);
  // Three open vertices become four coordinates once closed, the smallest ring accepted here.
  if (n < 3) return GeomPtr(nullptr, Deleter{ctx});
  // GEOS takes over the sequence here and the ring in the polygon call below, so neither is freed
  // in this function.
  GEOSGeometry* ring = GEOSGeom_createLinearRing_r(ctx, Sequence(ctx, p, n, true));
  if (ring == nullptr) return GeomPtr(nullptr, Deleter{ctx});
  return GeomPtr(GEOSGeom_createPolygon_r(ctx, ring, nullptr, 0), Deleter{ctx});
}

GeomPtr MakeLineString(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n) {
  if (n < 2) return GeomPtr(nullptr, Deleter{ctx});
  return GeomPtr(GEOSGeom_createLineString_r(ctx, Sequence(ctx, p, n, false)), Deleter{ctx});
}

std::vector<PlanePnt_st> ReadVertices(GEOSContextHandle_t ctx, const GEOSGeometry* ring) {
  // The sequence still belongs to the geometry and must not be destroyed here.
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, ring);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(ctx, seq, &size);
  std::vector<PlanePnt_st> points(size);
  for (unsigned i = 0; i < size; ++i) GEOSCoordSeq_getXY_r(ctx, seq, i, &points[i].x, &points[i].y);
  points.resize(static_cast<size_t>(OpenCount(points.data(), static_cast<int32_t>(size))));
  return points;
}

std::vector<PlanePnt_st> BufferOutline(GEOSContextHandle_t ctx, const GEOSGeometry* geometry,
                                       double distance, double chord) {
  // The negated comparisons also turn away NaN.
  if (!(distance > 0) || !(chord > 0)) return {};
  // Half the chord over the radius is the sine of half the arc's angle, so h is halved until it
  // fits the domain of asin. Distance 10 and chord 2 give h = 1, a step of about 0.2003 and 8
  // segments per quadrant.
  double h = chord / 2;
  while (h > distance) h /= 2;
  const double step = 2 * std::asin(h / distance);
  // The cap is applied while the value is still a double, before the conversion to int.
  const int quadrantSegments = static_cast<int>(std::min(1000.0, std::ceil(kPi / 2 / step)));
  const GeomPtr buffer(GEOSBufferWithStyle_r(ctx, geometry, distance, quadrantSegments,
                                             GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0),
                       Deleter{ctx});
  if (!buffer || GEOSGeomTypeId_r(ctx, buffer.get()) != GEOS_POLYGON) return {};
  // The ring belongs to `buffer`, so its vertices are copied out before that is destroyed.
  return ReadVertices(ctx, GEOSGetExteriorRing_r(ctx, buffer.get()));
}

}  // namespace planemath::geos
