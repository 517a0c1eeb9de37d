// The area split of a parcel: the cutting line of a given direction is moved along its normal
// until the piece of the parcel that holds the reference point has the wanted area.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "planemath/constants.h"
#include "planemath/geos_bridge.h"
#include "planemath/polygon.h"
#include "planemath/ring_simplicity.h"

using namespace planemath;

namespace {

// A split that has not converged after this many trial lines reports failure.
constexpr int kMaxSplitSteps = 200;
constexpr double kFarAway = 1e20;
// Trial lines closer together than this share of the parcel's width count as one.
constexpr double kSplitCollapse = 1e-12;
// A cut shorter than this cuts nothing off.
constexpr double kShortestCut = kOwnPrecision;

// The parcel in the frame of the cut: u along the direction, v along its normal, both about the
// reference point. On the side chosen (1 or -1) the trial lines are v = side * s for s >= 0 and
// the part kept lies at side * v <= s.
class SplitFrame {
public:
  SplitFrame(const PlanePnt_st& reference, double dx, double dy)
      : origin_(reference), ctx_(), parcel_(nullptr, planemath::geos::Deleter{ctx_.get()}) {
    const double length = std::hypot(dx, dy);
    ux_ = dx / length;
    uy_ = dy / length;
    nx_ = -uy_;
    ny_ = ux_;
  }

  // False when GEOS cannot make a polygonal area of the ring.
  bool SetRing(int32_t count, const PlanePnt_st* v) {
    std::vector<PlanePnt_st> local(static_cast<size_t>(count));
    uMin_ = vMin_ = kFarAway;
    uMax_ = vMax_ = -kFarAway;
    for (int32_t i = 0; i < count; ++i) {
      local[static_cast<size_t>(i)] = ToFrame(v[i]);
      uMin_ = std::min(uMin_, local[static_cast<size_t>(i)].x);
      uMax_ = std::max(uMax_, local[static_cast<size_t>(i)].x);
      vMin_ = std::min(vMin_, local[static_cast<size_t>(i)].y);
      vMax_ = std::max(vMax_, local[static_cast<size_t>(i)].y);
    }
    GEOSContextHandle_t ctx = ctx_.get();
    parcel_ = planemath::geos::MakePolygon(ctx, local.data(), count);
    if (!parcel_) return false;
    // A ring that touches or crosses itself is read as the area it encloses. The sweep answers
    // for a simple ring in n log n, where GEOS's check of spiky rings costs a hundredfold.
    // The reference point, the frame's origin, is the first guess at the middle of a star-shaped
    // ring.
    const double touch = kSplitCollapse * 1e3 * (1 + Width());
    const PlanePnt_st origin{0, 0};
    if (!IsSimpleRing(local.data(), count, touch, &origin) &&
        GEOSisValid_r(ctx, parcel_.get()) != 1) {
      parcel_.reset(GEOSMakeValid_r(ctx, parcel_.get()));
      if (!parcel_) return false;
      const int type = GEOSGeomTypeId_r(ctx, parcel_.get());
      if (type != GEOS_POLYGON && type != GEOS_MULTIPOLYGON) return false;
    }
    return GEOSArea_r(ctx, parcel_.get(), &area_) == 1;
  }

  double Area() const { return area_; }
  double Width() const { return std::max(uMax_ - uMin_, vMax_ - vMin_); }
  // How far the parcel reaches beyond the reference point on a side.
  double Reach(int side) const { return side > 0 ? vMax_ : -vMin_; }
  void SetSide(int side) { side_ = side; }
  double Reach() const { return Reach(side_); }
  // The reference point lies inside the parcel, not on its boundary.
  bool HoldsReference() const {
    GEOSContextHandle_t ctx = ctx_.get();
    for (int i = 0, n = GEOSGetNumGeometries_r(ctx, parcel_.get()); i < n; ++i)
      if (ReferenceIn(GEOSGetGeometryN_r(ctx, parcel_.get(), i)) == 1) return true;
    return false;
  }

  // The piece of the parcel below the line v = s that holds the reference point: the contour the
  // cut makes there. Its area, and the ends of the cut along the line; false when GEOS fails.
  bool Piece(double s, double& area, double& cutFrom, double& cutTo) const {
    GEOSContextHandle_t ctx = ctx_.get();
    using planemath::geos::GeomPtr;
    const double margin = 1 + Width();
    // The rectangle clip runs in linear time, where an overlay would node the whole ring each time.
    const double line = side_ * s;
    const GeomPtr below(side_ > 0 ? GEOSClipByRect_r(ctx, parcel_.get(), uMin_ - margin,
                                                     vMin_ - margin, uMax_ + margin, line)
                                  : GEOSClipByRect_r(ctx, parcel_.get(), uMin_ - margin, line,
                                                     uMax_ + margin, vMax_ + margin),
                        planemath::geos::Deleter{ctx});
    if (!below) return false;
    area = 0;
    cutFrom = kFarAway;
    cutTo = -kFarAway;
    const int n = GEOSGetNumGeometries_r(ctx, below.get());
    for (int i = 0; i < n; ++i) {
      const GEOSGeometry* part = GEOSGetGeometryN_r(ctx, below.get(), i);
      if (GEOSGeomTypeId_r(ctx, part) != GEOS_POLYGON || ReferenceIn(part) == 0) continue;
      if (GEOSArea_r(ctx, part, &area) != 1) return false;
      // The cut runs along the line between the piece's outermost points on it.
      const double onLine = 1e-9 * margin;
      const auto along = [&](const GEOSGeometry* ring) {
        for (const PlanePnt_st& p : planemath::geos::ReadVertices(ctx, ring))
          if (std::fabs(p.y - line) <= onLine) {
            cutFrom = std::min(cutFrom, p.x);
            cutTo = std::max(cutTo, p.x);
          }
      };
      along(GEOSGetExteriorRing_r(ctx, part));
      for (int h = 0, holes = GEOSGetNumInteriorRings_r(ctx, part); h < holes; ++h)
        along(GEOSGetInteriorRingN_r(ctx, part, h));
      return true;
    }
    return true;
  }

  // The point at u along the trial line s of the side.
  PlanePnt_st FromFrame(double u, double s) const {
    const double v = side_ * s;
    return {origin_.x + u * ux_ + v * nx_, origin_.y + u * uy_ + v * ny_};
  }

private:
  // 1 when the reference point lies inside the polygon, -1 on its boundary, else 0; by the
  // geometry library's own test of the rings, which is linear where a GEOS predicate would build
  // an index of the whole ring at every trial line.
  int ReferenceIn(const GEOSGeometry* polygon) const {
    GEOSContextHandle_t ctx = ctx_.get();
    const double onBoundary = kSplitCollapse * (1 + Width());
    const auto in = [&](const GEOSGeometry* ring) {
      std::vector<PlanePnt_st> v = planemath::geos::ReadVertices(ctx, ring);
      if (v.size() < 3) return 0;
      v.push_back(v.front());
      return PlnPolygon_cl::NXMU_PntInPolygon(static_cast<int32_t>(v.size()), v.data(), {0, 0},
                                              onBoundary);
    };
    const int outer = in(GEOSGetExteriorRing_r(ctx, polygon));
    if (outer != 1) return outer;
    for (int h = 0, holes = GEOSGetNumInteriorRings_r(ctx, polygon); h < holes; ++h) {
      const int hole = in(GEOSGetInteriorRingN_r(ctx, polygon, h));
      if (hole != 0) return hole == 1 ? 0 : -1;
    }
    return 1;
  }

  PlanePnt_st ToFrame(const PlanePnt_st& p) const {
    const double x = p.x - origin_.x, y = p.y - origin_.y;
    return {x * ux_ + y * uy_, x * nx_ + y * ny_};
  }

  PlanePnt_st origin_;
  double ux_ = 0, uy_ = 0, nx_ = 0, ny_ = 0;
  double uMin_ = 0, uMax_ = 0, vMin_ = 0, vMax_ = 0, area_ = 0;
  int side_ = 1;
  planemath::geos::Context ctx_;
  planemath::geos::GeomPtr parcel_;
};

// The line v = s whose piece at the reference point has the target area, found on a bracket
// that holds it (the piece only grows as the line moves away); false when no line within the
// tolerance exists on this side.
bool SplitOnSide(const SplitFrame& frame, double target, double tolerance, PlanePnt_st& cutStart,
                 PlanePnt_st& cutEnd) {
  double lo = 0, hi = frame.Reach();
  if (!(hi > 0)) return false;
  double areaLo = 0, from = 0, to = 0;
  // The reference point lies strictly inside the part cut off.
  if (!frame.Piece(lo, areaLo, from, to) || !(areaLo < target)) return false;
  double areaHi = frame.Area();
  const double collapse = kSplitCollapse * frame.Width();
  // Regula falsi with the Illinois weight on an end kept twice; every fourth line halves the
  // bracket, which also closes in on a step of the area where pieces join.
  int kept = 0;  // -1: the low end was replaced last, 1: the high end
  for (int step = 0; step < kMaxSplitSteps && hi - lo > collapse; ++step) {
    const double fLo = areaLo - target, fHi = areaHi - target;
    double s = (lo * fHi - hi * fLo) / (fHi - fLo);
    if (step % 4 == 3 || !(s > lo && s < hi)) s = (lo + hi) / 2;
    double area = 0;
    if (!frame.Piece(s, area, from, to)) return false;
    if (std::fabs(area - target) <= tolerance) {
      if (!(to - from >= kShortestCut)) return false;
      cutStart = frame.FromFrame(from, s);
      cutEnd = frame.FromFrame(to, s);
      return true;
    }
    if (area < target) {
      lo = s;
      areaLo = area;
      if (kept == -1) areaHi = target + (areaHi - target) / 2;
      kept = -1;
    } else {
      hi = s;
      areaHi = area;
      if (kept == 1) areaLo = target - (target - areaLo) / 2;
      kept = 1;
    }
  }
  return false;
}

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
  if (count < 3 || !(target > 0)) return 0;
  v[count] = v[0];
  const double dx = to.x - from.x, dy = to.y - from.y;
  if (!(std::hypot(dx, dy) > 0)) return 0;
  const double tolerance = std::max(target * kAreaSplitRelTolerance, kFineTolerance);
  // The lines may lie on either side of the reference point: the side where more of the parcel
  // lies beyond it is tried first.
  SplitFrame frame(reference, dx, dy);
  if (!frame.SetRing(count, v) || frame.Area() < target || !frame.HoldsReference()) return 0;
  const int first = frame.Reach(1) > frame.Reach(-1) ? 1 : -1;
  PlanePnt_st start, end;
  bool found = false;
  for (int side : {first, -first}) {
    frame.SetSide(side);
    if ((found = SplitOnSide(frame, target, tolerance, start, end))) break;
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

namespace {

// The frame of a cut of direction to - from about the reference point on the polygon's ring; none
// when the direction has no length, GEOS cannot read the ring or the point does not lie inside.
std::unique_ptr<SplitFrame> FrameInside(PlnPolygon_cl ring, const PlanePnt_st& from,
                                        const PlanePnt_st& to, const PlanePnt_st& reference) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  if (ring.DataRef().Count() < 3 || !(std::hypot(dx, dy) > 0)) return nullptr;
  ring.NXMU_Cls();
  std::vector<PlanePnt_st> closed(ring.DataRef().begin(), ring.DataRef().end());
  auto frame = std::make_unique<SplitFrame>(reference, dx, dy);
  if (!frame->SetRing(static_cast<int32_t>(closed.size()) - 1, closed.data()) ||
      !frame->HoldsReference())
    return nullptr;
  return frame;
}

}  // namespace

bool PlnPolygon_cl::NXMU_SplitAreaRange(const PlanePnt_st& from, const PlanePnt_st& to,
                                        const PlanePnt_st& reference, double& least,
                                        double& most) const {
  const std::unique_ptr<SplitFrame> frame = FrameInside(*this, from, to, reference);
  if (!frame) return false;
  most = frame->Area();
  least = most;
  for (int side : {1, -1}) {
    frame->SetSide(side);
    double area = 0, cutFrom = 0, cutTo = 0;
    if (!frame->Piece(0, area, cutFrom, cutTo)) return false;
    least = std::min(least, area);
  }
  return true;
}

bool PlnPolygon_cl::NXMU_SplitAreaStep(const PlanePnt_st& from, const PlanePnt_st& to,
                                       const PlanePnt_st& reference, double target, double& below,
                                       double& above) const {
  const std::unique_ptr<SplitFrame> frame = FrameInside(*this, from, to, reference);
  if (!frame || !(target > 0) || !(target < frame->Area())) return false;
  const double tolerance = std::max(target * kAreaSplitRelTolerance, kFineTolerance);
  const double collapse = kSplitCollapse * frame->Width();
  double greatestBelow = 0, leastAbove = frame->Area();
  for (int side : {1, -1}) {
    frame->SetSide(side);
    double lo = 0, hi = frame->Reach(), areaLo = 0, areaHi = frame->Area(), cutFrom = 0, cutTo = 0;
    if (!frame->Piece(lo, areaLo, cutFrom, cutTo)) return false;
    if (!(areaLo < target)) {
      leastAbove = std::min(leastAbove, areaLo);
      continue;
    }
    // The piece only grows as the line moves away: halving closes in on where it passes the target.
    for (int step = 0; step < kMaxSplitSteps && hi - lo > collapse; ++step) {
      const double s = (lo + hi) / 2;
      double area = 0;
      if (!frame->Piece(s, area, cutFrom, cutTo)) return false;
      if (std::fabs(area - target) <= tolerance) return false;  // no step: the area is there
      (area < target ? lo : hi) = s;
      (area < target ? areaLo : areaHi) = area;
    }
    greatestBelow = std::max(greatestBelow, areaLo);
    leastAbove = std::min(leastAbove, areaHi);
  }
  if (!(greatestBelow > 0) || !(leastAbove - greatestBelow > tolerance)) return false;
  below = greatestBelow;
  above = leastAbove;
  return true;
}
