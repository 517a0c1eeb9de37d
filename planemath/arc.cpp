// Arcs and circles as point lists: the point spacing, the circle through three points and the
// order of their angles.
#include "planemath/plane_geometry.h"

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"

using namespace planemath;

namespace {
// Beyond this many points an arc is a caller's mistake (a chord far too small for its radius), not
// something to allocate.
constexpr double kMaxArcSteps = 10'000'000;
}  // namespace

PlnArc_cl::PlnArc_cl(uint32_t capacity, uint16_t delta, double e, double d)
    : PlnPolyline_cl(capacity, delta, e, d, kOwnPrecision) {}

PlnArc_cl::PlnArc_cl(const PlanePnt_st& centre, double startAngle, double endAngle, double radius,
                     double chord, double e, double d)
    : PlnArc_cl(0, 1, e, d) {
  // The distance tolerance e also serves as the smallest chord, so a finer chord is raised to it.
  NXMU_CalcArcPoints(centre, startAngle, endAngle, radius, chord, e);
}

PlnArc_cl::PlnArc_cl(const PlanePnt_st& first, const PlanePnt_st& middle, const PlanePnt_st& last,
                     double chord, double e, double d)
    : PlnArc_cl(0, 1, e, d) {
  double radius = 0;
  PlanePnt_st centre{};
  NXMU_CalcArcRadCen(first, middle, last, radius, centre, e);
  double a1 = std::atan2(first.y - centre.y, first.x - centre.x);
  const double a2 = std::atan2(middle.y - centre.y, middle.x - centre.x);
  double a3 = std::atan2(last.y - centre.y, last.x - centre.x);
  // When the way through middle runs clockwise, the end angles are exchanged and the points run
  // from last to first. With angles of 90, 45 and 0 degrees the list starts at last, at 0 degrees.
  NXMU_SortAngles(a1, a2, a3);
  NXMU_CalcArcPoints(centre, a1, a3, radius, chord, e);
}

PlnArc_cl& PlnArc_cl::operator=(const PlnArc_cl& other) {
  pts_ = other.pts_;
  return *this;
}

PlnArc_cl& PlnArc_cl::operator*=(const TrMatrix33_cl& matrix) {
  pts_ *= matrix;
  return *this;
}

void PlnArc_cl::NXMU_CalcArcPoints(const PlanePnt_st& centre, double startAngle, double endAngle,
                                   double radius, double chord, double minimum) {
  // Returns before the list is emptied, so the old vertices remain.
  if (radius <= kNanoTolerance || chord <= kNanoTolerance) return;
  chord = std::max(chord, minimum);
  while (startAngle > kTwoPi) startAngle -= kTwoPi;
  while (endAngle > kTwoPi) endAngle -= kTwoPi;
  // A start beyond the end means that the arc passes the zero angle: from 270 to 90 degrees it
  // sweeps (360 - 270) + 90 = 180.
  double sweep = startAngle <= endAngle ? endAngle - startAngle : (kTwoPi - startAngle) + endAngle;
  if (std::fabs(sweep) < kMicroTolerance) sweep = kTwoPi;

  // The half chord, halved until it fits the radius, so that asin is defined.
  double h = chord / 2;
  while (h > radius) h /= 2;
  // The angle that one chord spans, from chord = 2 * radius * sin(theta / 2).
  const double theta = 2 * std::asin(h / radius);
  const double q = sweep / theta;
  // Must come before the cast, as a larger quotient might not fit int32_t.
  if (q > kMaxArcSteps)
    RaiseError(kErrBadInput, "Дъгата е с твърде много точки за зададената хорда");
  int32_t n = static_cast<int32_t>(q);
  double step = theta;
  // A fractional count is rounded up and the step shrunk to match: radius 10, chord 10 and a sweep
  // of 90 degrees give theta 60 and q 1.5, hence 2 steps of 45.
  if (n < q) {
    ++n;
    step = sweep / n;
  }
  pts_.SetCount(0);
  pts_.SetCapacity(n + 1);
  for (int32_t i = 0; i < n; ++i) {
    PlanePnt_st p;
    NXMU_GetArcPnt(centre, radius, startAngle + i * step, p);
    pts_.Add(p);
  }
  // The last point exactly at the end angle, so that a full circle closes on its first point.
  PlanePnt_st last;
  NXMU_GetArcPnt(centre, radius, startAngle + sweep, last);
  // Copies the first point because sine and cosine a full turn later can differ in the last
  // digits. At least one step has always been added, so pts_[0] exists.
  if (sweep == kTwoPi) last = pts_[0];
  pts_.Add(last);
}

// The centre is where the perpendicular bisectors of p1-p2 and p2-p3 meet. The branches keep
// near-zero differences out of the divisors. For (0,0), (0,2), (2,2) the first chord is vertical,
// so y is 1, and the second bisector gives x = 1.
void PlnArc_cl::NXMU_CalcArcRadCen(const PlanePnt_st& p1, const PlanePnt_st& p2,
                                   const PlanePnt_st& p3, double& radius, PlanePnt_st& centre,
                                   double tolerance) {
  const PlanePnt_st m1{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  const PlanePnt_st m2{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  const double dx1 = p2.x - p1.x, dy1 = p2.y - p1.y;
  const double dx2 = p3.x - p2.x, dy2 = p3.y - p2.y;
  PlanePnt_st c{};
  if (std::fabs(dx1) < tolerance) {
    if (std::fabs(dx2) < tolerance) RaiseError(kErrBadInput);
    c.y = m1.y;
    c.x = (m2.y - c.y) * dy2 / dx2 + m2.x;
  } else if (std::fabs(dx2) < tolerance) {
    c.y = m2.y;
    c.x = (m1.y - c.y) * dy1 / dx1 + m1.x;
  } else if (std::fabs(dy1) < tolerance) {
    if (std::fabs(dy2) < tolerance) RaiseError(kErrBadInput);
    c.x = m1.x;
    c.y = (m2.x - c.x) * dx2 / dy2 + m2.y;
  } else {
    const double k1 = dy1 / dx1, k2 = dy2 / dx2;
    if (std::fabs(k1 - k2) < tolerance) RaiseError(kErrBadInput);
    c.x = (k1 * k2 * (m2.y - m1.y) + k1 * m2.x - k2 * m1.x) / (k1 - k2);
    // k1 is safe to divide by, since a flat first chord took the branch above; k2 may be 0 here.
    c.y = (m1.x - c.x) / k1 + m1.y;
  }
  centre = c;
  radius = std::hypot(p1.x - c.x, p1.y - c.y);
}

void PlnArc_cl::NXMU_SortAngles(double& first, double middle, double& last) {
  double d = last - first;
  const bool between = (middle >= first && middle <= last) || (middle <= first && middle >= last);
  // The angles come from atan2, which jumps at 180 degrees. A middle outside the two ends means
  // that the arc crosses the jump, so the difference becomes the rest of the turn with the
  // opposite sign. For 3, 3.1 and -3 radians, -6 becomes about 0.28 and nothing is exchanged.
  if (!between) d = d > 0 ? -(kTwoPi - std::fabs(d)) : (kTwoPi - std::fabs(d));
  if (d < 0) std::swap(first, last);
}

void PlnArc_cl::NXMU_GetArcPnt(const PlanePnt_st& centre, double radius, double angle,
                               PlanePnt_st& point) {
  point.x = centre.x + radius * std::cos(angle);
  point.y = centre.y + radius * std::sin(angle);
}
