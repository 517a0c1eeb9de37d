// Polygons: closing, orientation, point in polygon, centroid and the containment test of an
// intersection. Buffers, the area split, the intersection and the overlay have files of their own.
#include "planemath/polygon.h"

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"

using namespace planemath;

PlnPolygon_cl::PlnPolygon_cl(const PlnPolyline_cl& polyline) : PlnPolyline_cl(polyline) {
  NXMU_Cls();
}

void PlnPolygon_cl::NXMU_Cls() {
  if (pts_.Count() > 0 && !PlanePnt_cl::IsEqual(*pts_.Last(), pts_[0], e())) pts_.Add(pts_[0]);
}

Direction_en PlnPolygon_cl::NXMU_Direction() const {
  int32_t n = pts_.Count();
  if (n > 1 && PlanePnt_cl::IsEqual(pts_[0], pts_[n - 1], e())) --n;  // the closing vertex
  if (n < 3) RaiseError(kErrBadInput);
  int32_t m = 0;
  for (int32_t i = 1; i < n; ++i)
    if (pts_[i].x < pts_[m].x) m = i;
  const int32_t next = (m + 1) % n;
  const PlaneSgm_cl line(pts_[m], pts_[next], kNanoTolerance);
  for (int32_t i = (m + n - 1) % n; i != next; i = (i + n - 1) % n) {
    const int side = line.NXMU_PntPos(pts_[i]);
    if (side != 0) return side == 1 ? drCounterClockwise : drClockwise;
  }
  RaiseError(kErrBadInput);
}

int PlnPolygon_cl::NXMU_PntInPolygon(const PlanePnt_st& point) const {
  return NXMU_PntInPolygon(pts_.Count(), pts_.Items(), point, d());
}

int PlnPolygon_cl::NXMU_PntInPolygon(int32_t count, const PlanePnt_st* ring, const PlanePnt_st& p,
                                     double tolerance) {
  if (count < 2) return 0;
  const double d = tolerance, d2 = tolerance * tolerance;
  const double lowY = p.y - d, highY = p.y + d, rightX = p.x + d;
  bool inside = false;
  // Edge from *a to *b; an unclosed list gets its closing edge first.
  const bool closed = ring[0].x == ring[count - 1].x && ring[0].y == ring[count - 1].y;
  const PlanePnt_st* a = closed ? ring : ring + count - 1;
  const PlanePnt_st* b = closed ? ring + 1 : ring;
  for (const PlanePnt_st* end = ring + count; b != end; a = b++) {
    // Most edges lie wholly above or below the point's level, or to its right.
    const double ay = a->y, by = b->y;
    if ((ay < lowY && by < lowY) || (ay > highY && by > highY)) continue;
    if (a->x > rightX && b->x > rightX) continue;
    // On the boundary: within the tolerance of the edge.
    const double ex = b->x - a->x, ey = by - ay;
    const double px = p.x - a->x, py = p.y - ay;
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? (px * ex + py * ey) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double fx = px - t * ex, fy = py - t * ey;
    if (fx * fx + fy * fy <= d2) return -1;
    // A crossing of the ray toward smaller x, each vertex counted on its upper side only.
    if ((ay > p.y) != (by > p.y) && a->x + (p.y - ay) * ex / ey < p.x) inside = !inside;
  }
  return inside ? 1 : 0;
}

void PlnPolygon_cl::NXMU_WeightCentre(PlanePnt_st& centre) const {
  const int32_t n = pts_.Count();
  if (n < 3) RaiseError(kErrBadInput);
  // Signed sums about the first vertex: exact for either orientation and any sign of the
  // coordinates, and without the cancellation of large national-grid values.
  const PlanePnt_st o = pts_[0];
  double twiceArea = 0, sx = 0, sy = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PlanePnt_st& a = pts_[i];
    const PlanePnt_st& b = pts_[(i + 1) % n];
    const double ax = a.x - o.x, ay = a.y - o.y, bx = b.x - o.x, by = b.y - o.y;
    const double cross = ax * by - bx * ay;
    twiceArea += cross;
    sx += (ax + bx) * cross;
    sy += (ay + by) * cross;
  }
  if (std::fabs(twiceArea) < kMicroTolerance) RaiseError(kErrBadInput);
  centre = {o.x + sx / (3 * twiceArea), o.y + sy / (3 * twiceArea)};
}

int PlnPolygon_cl::NXMU_CheckInInters(const PlnPolygon_cl& other, PlnPolyline_clArr& out) const {
  out.SetCount(0);
  for (const PlanePnt_st& p : pts_)
    if (other.NXMU_PntInPolygon(p) == 0) return 0;
  out.Add(*this);
  return 0;
}
