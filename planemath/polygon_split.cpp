// The area split of a parcel: a cutting line of a given direction is moved between two trial
// positions (regula falsi) until the part on the reference point's side has the wanted area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "planemath/constants.h"
#include "planemath/polygon.h"

using namespace planemath;

namespace {
// A split that has not converged after this many trial lines reports failure.
constexpr int kMaxSplitSteps = 500;
constexpr double kFarAway = 1e20;
}  // namespace

void PlnPolygon_cl::Line_coef(const PlanePnt_st& p1, const PlanePnt_st& p2, double& a, double& b,
                              double& c) {
  a = p1.y - p2.y;
  b = p2.x - p1.x;
  c = p1.x * p2.y - p1.y * p2.x;
}

int PlnPolygon_cl::Line_side(double a, double b, double c, const PlanePnt_st& point) {
  return a * point.x + b * point.y + c < 0 ? 1 : 0;
}

// The ring clipped exactly by the half-plane of the reference point: its area is that of the
// part on the reference side, however often the line crosses the ring.
bool PlnPolygon_cl::Cross_pol(const PlanePnt_st& p1, const PlanePnt_st& p2, int32_t count,
                              PlanePnt_st* v, const PlanePnt_st& reference, double& area,
                              PlanePnt_st& cutStart, PlanePnt_st& cutEnd) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (std::fabs(dx) < kAreaSplitMinDirection && std::fabs(dy) < kAreaSplitMinDirection)
    return false;
  const bool horizontal = std::fabs(dy) < std::fabs(dx);
  // Coordinates about p1, so that the line's constant term does not swallow the digits of large
  // map coordinates.
  auto local = [&](const PlanePnt_st& p) { return PlanePnt_st{p.x - p1.x, p.y - p1.y}; };
  double a, b, c;
  Line_coef({0, 0}, {dx, dy}, a, b, c);
  const int refSide = Line_side(a, b, c, local(reference));
  auto value = [&](const PlanePnt_st& q) { return a * q.x + b * q.y + c; };
  v[count] = v[0];

  std::vector<PlanePnt_st> clipped;
  double low = kFarAway, high = -kFarAway;
  PlanePnt_st prev = local(v[0]);
  bool prevIn = Line_side(a, b, c, prev) == refSide;
  for (int32_t i = 1; i <= count; ++i) {
    const PlanePnt_st cur = local(v[i]);
    const bool curIn = Line_side(a, b, c, cur) == refSide;
    if (prevIn != curIn) {
      const double fp = value(prev), fc = value(cur);
      const double s = fp == fc ? 0 : fp / (fp - fc);
      const PlanePnt_st x{prev.x + s * (cur.x - prev.x), prev.y + s * (cur.y - prev.y)};
      const double along = horizontal ? x.x : x.y;
      low = std::min(low, along);
      high = std::max(high, along);
      clipped.push_back(x);
    }
    if (curIn) clipped.push_back(cur);
    prev = cur;
    prevIn = curIn;
  }
  area = std::fabs(NXMU_Area(static_cast<int32_t>(clipped.size()), clipped.data()));
  if (low > high) {
    cutStart = cutEnd = p1;
  } else if (horizontal) {
    cutStart = {p1.x + low, p1.y + low * dy / dx};
    cutEnd = {p1.x + high, p1.y + high * dy / dx};
  } else {
    cutStart = {p1.x + low * dx / dy, p1.y + low};
    cutEnd = {p1.x + high * dx / dy, p1.y + high};
  }
  return area != 0;
}

int PlnPolygon_cl::Parcel(int32_t count, PlanePnt_st* v, const PlanePnt_st& from,
                          const PlanePnt_st& to, double target, const PlanePnt_st& reference,
                          PlanePnt_st& cutStart, PlanePnt_st& cutEnd) {
  if (count < 3) return 0;
  v[count] = v[0];
  if (NXMU_Area(count, v) < target) return 0;
  const double tolerance = std::max(target * kAreaSplitRelTolerance, kFineTolerance);
  const double dx = to.x - from.x, dy = to.y - from.y;

  // Trial lines cross the reference point's row (steep cuts) or column (flat cuts): position u
  // along that axis.
  const bool alongX = std::fabs(dy) > std::fabs(dx);
  double lo = kFarAway, hi = -kFarAway;
  for (int32_t i = 0; i < count; ++i) {
    lo = std::min(lo, alongX ? v[i].x : v[i].y);
    hi = std::max(hi, alongX ? v[i].x : v[i].y);
  }
  const double r = alongX ? reference.x : reference.y;
  if (r <= lo || r >= hi) return 0;
  auto at = [&](double u) {
    return alongX ? PlanePnt_st{u, reference.y} : PlanePnt_st{reference.x, u};
  };
  PlanePnt_st start, end;
  auto areaAt = [&](double u, double& area) {
    const PlanePnt_st p = at(u);
    return Cross_pol(p, {p.x + dx, p.y + dy}, count, v, reference, area, start, end);
  };

  // L next to the reference point, H near the far side; the side flag is set when the far side
  // is the low one.
  bool sideSet = !(hi - r > r - lo);
  double uL = 0, uH = 0, e = target, p = target;
  for (int attempt = 0; attempt < 2; ++attempt) {
    uL = sideSet ? lo + kAreaSplitMargin : r + kAreaSplitMargin;
    uH = sideSet ? r - kAreaSplitMargin : hi - kAreaSplitMargin;
    if (!areaAt(uL, e)) e = target;
    if (!areaAt(uH, p)) p = target;
    if (!(e > target && p > target)) break;
    if (attempt == 1) return 0;
    sideSet = !sideSet;
  }

  double current = 0;
  bool found = false;
  for (int step = 0; step < kMaxSplitSteps; ++step) {
    double b = std::fabs(p - e) > tolerance ? std::fabs((p - target) / (p - e)) : 0.5;
    if (b >= 1) b = 0.5;
    const double u = (1 - b) * uH + b * uL;
    if (!areaAt(u, current)) return 0;
    if (std::fabs(current - target) <= tolerance) {
      found = true;
      break;
    }
    if ((target - current < 0 && !sideSet) || (target - current >= 0 && sideSet)) {
      uH = u;
      p = current;
    } else {
      uL = u;
      e = current;
    }
    if (std::fabs(uH - uL) < kOwnPrecision) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  cutStart = start;
  cutEnd = end;
  return 1;
}

int PlnPolygon_cl::NXMU_SplitArea(const PlanePnt_st& from, const PlanePnt_st& to,
                                  const PlanePnt_st& reference, double area, unsigned mode,
                                  PlanePnt_stArr& out) const {
  if (mode != 1 || pts_.Count() < 3) return 0;
  PlnPolygon_cl ring(*this);
  ring.NXMU_Cls();
  std::vector<PlanePnt_st> buffer(ring.pts_.begin(), ring.pts_.end());
  const int32_t count = static_cast<int32_t>(buffer.size()) - 1;
  PlanePnt_st cutStart, cutEnd;
  if (!Parcel(count, buffer.data(), from, to, area, reference, cutStart, cutEnd)) return 0;
  out.SetCount(0);
  out.Add(cutStart);
  out.Add(cutEnd);
  return 1;
}
