// The axis-parallel box: construction from points, tolerant tests, rectangle intersection and
// union, and the Cohen-Sutherland and parametric segment clippers.
#include "planemath/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "planemath/math_error.h"

namespace {

// Region codes of the clippers: strict comparisons, no tolerance.
enum Region : int { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

}  // namespace

PlaneBox_cl::PlaneBox_cl(double precision) : min_{0, 0}, max_{0, 0}, precision_(precision) {}

// Each axis is ordered separately: min.x = 10 and max.x = 4 are copied as 4 and 10. Assignment is
// defaulted and keeps the corners as they are, so copying and assigning differ for an unordered
// box.
PlaneBox_cl::PlaneBox_cl(const PlaneBox_cl& other)
    : min_{std::min(other.min_.x, other.max_.x), std::min(other.min_.y, other.max_.y)},
      max_{std::max(other.min_.x, other.max_.x), std::max(other.min_.y, other.max_.y)},
      precision_(other.precision_) {}

PlaneBox_cl::PlaneBox_cl(const PlanePnt_st& point, double precision)
    : min_(point), max_(point), precision_(precision) {}

PlaneBox_cl::PlaneBox_cl(const Rectangle_st& rectangle, double precision)
    : min_{rectangle.xmin, rectangle.ymin},
      max_{rectangle.xmax, rectangle.ymax},
      precision_(precision) {}

// Width and height are added as given, so a negative one leaves max below min.
PlaneBox_cl::PlaneBox_cl(double x, double y, double width, double height, double precision)
    : min_{x, y}, max_{x + width, y + height}, precision_(precision) {}

PlaneBox_cl::PlaneBox_cl(const PlanePnt_st& min, const PlanePnt_st& max, double precision)
    : min_(min), max_(max), precision_(precision) {}

// Starting from a box at the first end, rather than the zero box, keeps the origin out of the
// result.
PlaneBox_cl::PlaneBox_cl(const PlaneSgm_cl& segment)
    : PlaneBox_cl(segment.Start(), segment.Precision()) {
  NXMU_Update(segment.End());
}

// The delegated constructor supplies the precision; its zero corners are then overwritten by
// NXMU_InitBox.
PlaneBox_cl::PlaneBox_cl(const PlanePnt_stArr& points, double precision) : PlaneBox_cl(precision) {
  NXMU_InitBox(points);
}

PlaneBox_cl::PlaneBox_cl(const PlnPolyline_cl& polyline, double precision)
    : PlaneBox_cl(polyline.DataRef(), precision) {}

void PlaneBox_cl::NXMU_InitBox(const PlanePnt_stArr& points) {
  NXMU_InitBox(points.Items(), points.Count());
}

void PlaneBox_cl::NXMU_InitBox(const PlanePnt_st* points, int32_t count) {
  // Checked before points[0] is read, and the corners are still unchanged when it raises.
  if (points == nullptr || count < 1) planemath::RaiseError(planemath::kErrBadInput);
  min_ = max_ = points[0];
  for (int32_t i = 1; i < count; ++i) NXMU_Update(points[i]);
}

void PlaneBox_cl::NXMU_Update(const PlanePnt_st& point) {
  // The `else` relies on min <= max: a point below the minimum cannot then also exceed the
  // maximum. NXMU_InitBox ensures this by setting both corners to the first point.
  if (point.x < min_.x)
    min_.x = point.x;
  else if (point.x > max_.x)
    max_.x = point.x;
  if (point.y < min_.y)
    min_.y = point.y;
  else if (point.y > max_.y)
    max_.y = point.y;
}

bool PlaneBox_cl::operator==(const PlaneBox_cl& other) const {
  return PlanePnt_cl::IsEqual(min_, other.min_, precision_) &&
         PlanePnt_cl::IsEqual(max_, other.max_, precision_);
}

bool PlaneBox_cl::NXMU_PntInBox(const PlanePnt_st& point) const {
  const double e = precision_;
  return min_.x - e <= point.x && point.x <= max_.x + e && min_.y - e <= point.y &&
         point.y <= max_.y + e;
}

bool PlaneBox_cl::NXMU_IsBoxInters(const PlaneBox_cl& other) const {
  return NXMU_IsBoxInters(Rectangle(), other.Rectangle(), precision_);
}

bool PlaneBox_cl::NXMU_IsBoxInters(const Rectangle_st& a, const Rectangle_st& b, double tolerance) {
  // The comparisons include equality, so rectangles that share just an edge or a corner meet even
  // at tolerance 0.
  return b.xmax + tolerance >= a.xmin && b.ymax + tolerance >= a.ymin &&
         b.xmin - tolerance <= a.xmax && b.ymin - tolerance <= a.ymax;
}

bool PlaneBox_cl::NXMU_Inters(const PlaneBox_cl& other, PlaneBox_cl& out) const {
  if (!NXMU_IsBoxInters(other)) return false;
  out.min_ = {std::max(min_.x, other.min_.x), std::max(min_.y, other.min_.y)};
  out.max_ = {std::min(max_.x, other.max_.x), std::min(max_.y, other.max_.y)};
  return true;
}

bool PlaneBox_cl::NXMU_Inters(const Rectangle_st& a, const Rectangle_st& b, Rectangle_st& out) {
  // Tolerance 0 here, unlike the member version, so the result is never inverted for ordered
  // inputs. Rectangles touching at x = 10 give a common part of zero width. On false `out` is
  // untouched.
  if (!NXMU_IsBoxInters(a, b, 0)) return false;
  out = {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax),
         std::min(a.ymax, b.ymax)};
  return true;
}

void PlaneBox_cl::NXMU_Union(const Rectangle_st& a, const Rectangle_st& b, Rectangle_st& out) {
  out = {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
         std::max(a.ymax, b.ymax)};
}

// A point on the boundary has code 0. Beyond a corner two bits combine: (12, 15) against a box
// from 0 to 10 gives kRight | kAbove = 10.
int PlaneBox_cl::RegionCode(const PlanePnt_st& point) const {
  int code = 0;
  if (point.y > max_.y) code |= kAbove;
  if (point.y < min_.y) code |= kBelow;
  if (point.x > max_.x) code |= kRight;
  if (point.x < min_.x) code |= kLeft;
  return code;
}

// Repeatedly moves an outside end to a boundary until both codes are 0. In a box from 0 to 10,
// (-5,5) to (15,5) first becomes (0,5) to (15,5); the ends are exchanged, 15 moves to 10, and the
// final swap restores the order as (0,5), (10,5). The outputs are written on success only.
bool PlaneBox_cl::NXMU_CSClip(const PlanePnt_st& start, const PlanePnt_st& end,
                              PlanePnt_st& outStart, PlanePnt_st& outEnd) const {
  PlanePnt_st p = start, q = end;
  int codeP = RegionCode(p), codeQ = RegionCode(q);
  bool exchanged = false;
  while (codeP != 0 || codeQ != 0) {
    // A shared bit means both ends lie beyond the same side. Past this test q lacks each bit that
    // p has, so the divisors below cannot be zero.
    if ((codeP & codeQ) != 0) return false;
    // The step below moves p alone, so p must be the outside end; `exchanged` remembers the order.
    if (codeP == 0) {
      std::swap(p, q);
      std::swap(codeP, codeQ);
      exchanged = !exchanged;
    }
    // Move the outside end onto the boundary of its highest region bit, along the segment.
    if (codeP & kAbove)
      p = {p.x + (q.x - p.x) * (max_.y - p.y) / (q.y - p.y), max_.y};
    else if (codeP & kBelow)
      p = {p.x + (q.x - p.x) * (min_.y - p.y) / (q.y - p.y), min_.y};
    else if (codeP & kRight)
      p = {max_.x, p.y + (q.y - p.y) * (max_.x - p.x) / (q.x - p.x)};
    else
      p = {min_.x, p.y + (q.y - p.y) * (min_.x - p.x) / (q.x - p.x)};
    // The moved coordinate was set to the boundary value itself, so the strict comparison clears
    // that bit and the loop advances.
    codeP = RegionCode(p);
  }
  if (exchanged) std::swap(p, q);
  outStart = p;
  outEnd = q;
  return true;
}

// Entering boundaries raise tmin and leaving ones lower tmax. From [0.5, 1], a leaving parameter
// of 0.33 lies before tmin and ends the clip. Equality is accepted, so a single point survives.
// The denominator must not be zero.
bool PlaneBox_cl::NXMU_CalcT(double numerator, double denominator, double& tmin, double& tmax,
                             bool leaving) {
  const double r = numerator / denominator;
  if (leaving) {
    if (r < tmin) return false;
    tmax = std::min(tmax, r);
  } else {
    if (r > tmax) return false;
    tmin = std::max(tmin, r);
  }
  return true;
}

bool PlaneBox_cl::NXMU_Clip(const PlaneSgm_cl& segment, PlaneSgm_cl& out) const {
  const PlanePnt_st& start = segment.Start();
  const PlanePnt_st& end = segment.End();
  const int codeStart = RegionCode(start), codeEnd = RegionCode(end);
  if (codeStart == 0 && codeEnd == 0) {
    // Assigning the whole segment also carries over its precision.
    out = segment;
    return true;
  }
  if ((codeStart & codeEnd) != 0) return false;

  // Liang-Barsky: the part of the segment inside is [tmin, tmax]; a segment that passes outside
  // a corner leaves it empty.
  double tmin = 0, tmax = 1;
  const PlanePnt_st d = {end.x - start.x, end.y - start.y};
  // Narrows the interval on one axis. In a box from 0 to 10, (-5,5) to (15,5) has delta 20 in x:
  // entering at 5/20 = 0.25, leaving at 15/20 = 0.75, which gives (0,5) to (10,5).
  const auto axis = [&](double from, double delta, double low, double high) {
    // Hardly any extent on this axis: skipped, which also avoids a division by zero.
    if (std::fabs(delta) <= precision_) return true;
    // The direction of travel decides which side is crossed first.
    const double entering = delta > 0 ? low : high;
    const double leaving = delta > 0 ? high : low;
    if (codeStart != 0 && !NXMU_CalcT(entering - from, delta, tmin, tmax, false)) return false;
    if (codeEnd != 0 && !NXMU_CalcT(leaving - from, delta, tmin, tmax, true)) return false;
    return true;
  };
  if (!axis(start.x, d.x, min_.x, max_.x) || !axis(start.y, d.y, min_.y, max_.y)) return false;

  // An end that was inside is passed on exactly, without rounding from the parameter form.
  const PlanePnt_st clippedStart =
      codeStart != 0 ? PlanePnt_st{start.x + tmin * d.x, start.y + tmin * d.y} : start;
  const PlanePnt_st clippedEnd =
      codeEnd != 0 ? PlanePnt_st{start.x + tmax * d.x, start.y + tmax * d.y} : end;
  out.SetEnds(clippedStart, clippedEnd);
  return true;
}
