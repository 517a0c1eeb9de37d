// The buffer outline of a polyline: the left offsets of its segments, a round cap at the last
// vertex, the right offsets back, a round cap at the first vertex; round arcs at the outer side of
// each corner, and at the inner side the offsets cut where they cross the outline so far. Where the
// polyline comes back near itself that local trimming leaves a ring that crosses itself; the outer
// boundary of the GEOS buffer of the line takes its place then.
#include <algorithm>
#include <cmath>
#include <vector>

#include "planemath/constants.h"
#include "planemath/geos_bridge.h"
#include "planemath/plane_geometry.h"

using namespace planemath;

namespace {

constexpr double kArcPrecision = 0.001;
constexpr double kArcDistPrec = 0.0001;
constexpr double kHalfPi = kPi / 2;

double Direction(const PlanePnt_st& a, const PlanePnt_st& b) {
  double angle = std::atan2(b.y - a.y, b.x - a.x);
  if (angle < 0) angle += kTwoPi;
  return angle;
}

double Normalized(double angle) {
  while (angle < 0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

PlanePnt_st Around(const PlanePnt_st& centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The points of the counterclockwise arc, in reverse order (from `to` back to `from`). A sweep
// too small for an arc gives its two ends, never a full circle.
std::vector<PlanePnt_st> ReversedArc(const PlanePnt_st& centre, double from, double to,
                                     double radius, double chord) {
  std::vector<PlanePnt_st> points;
  if (Normalized(to - from) < kMicroTolerance) {
    points = {Around(centre, radius, from), Around(centre, radius, to)};
  } else {
    const PlnArc_cl arc(centre, from, to, radius, chord, kArcPrecision, kArcDistPrec);
    points.assign(arc.DataRef().begin(), arc.DataRef().end());
  }
  return {points.rbegin(), points.rend()};
}

// Where two segments cross, each within 1e-9 of its extent.
bool Crossing(const PlanePnt_st& a0, const PlanePnt_st& a1, const PlanePnt_st& b0,
              const PlanePnt_st& b1, PlanePnt_st& point) {
  if (PlanePnt_cl::IsEqual(a0, a1, kNanoTolerance) || PlanePnt_cl::IsEqual(b0, b1, kNanoTolerance))
    return false;
  bool onA = false, onB = false;
  const PlaneSgm_cl a(a0, a1, kNanoTolerance);
  return a.NXMU_Intersection(PlaneSgm_cl(b0, b1, kNanoTolerance), kNanoTolerance, point, onA,
                             onB) &&
         onA && onB;
}

class OutlineBuilder {
public:
  OutlineBuilder(const PlanePnt_stArr& points, double distance, double chord)
      : p_(points), r_(distance), chord_(chord) {
    for (int32_t i = 0; i + 1 < p_.Count(); ++i) a_.push_back(Direction(p_[i], p_[i + 1]));
  }

  void Build(PlanePnt_stArr& out) {
    const int32_t n = p_.Count();
    const double a0 = a_.front(), last = a_.back();
    outline_ = ReversedArc(p_[0], a0 + kHalfPi, a0 + 3 * kHalfPi, r_, chord_);
    for (int32_t k = 0; k + 1 < n; ++k) {
      SegmentEvent(Around(p_[k], r_, a_[k] + kHalfPi), Around(p_[k + 1], r_, a_[k] + kHalfPi));
      if (k + 2 < n && Normalized(a_[k + 1] - a_[k]) >= kPi)
        ArcEvent(ReversedArc(p_[k + 1], a_[k + 1] + kHalfPi, a_[k] + kHalfPi, r_, chord_));
    }
    ArcEvent(ReversedArc(p_[n - 1], last + 3 * kHalfPi, last + kHalfPi, r_, chord_));
    for (int32_t k = n - 2; k >= 0; --k) {
      SegmentEvent(Around(p_[k + 1], r_, a_[k] - kHalfPi), Around(p_[k], r_, a_[k] - kHalfPi));
      if (k >= 1 && Normalized(a_[k - 1] - a_[k]) > kPi)
        ArcEvent(ReversedArc(p_[k], a_[k - 1] + 3 * kHalfPi, a_[k] + 3 * kHalfPi, r_, chord_));
    }
    // The ring closes exactly on its first point; an outline left open by its last offset closes
    // where it began.
    if (PlanePnt_cl::IsEqual(outline_.back(), outline_.front(), kNanoTolerance))
      outline_.back() = outline_.front();
    else
      outline_.push_back(outline_.front());
    out.SetCount(0);
    out.SetCapacity(static_cast<int32_t>(outline_.size()));
    for (const PlanePnt_st& point : outline_) out.Add(point);
  }

private:
  // The outline segment crossed by a-b, searched from the last one back; -1 when none.
  int32_t FindCrossing(const PlanePnt_st& a, const PlanePnt_st& b, PlanePnt_st& point) const {
    for (int32_t m = static_cast<int32_t>(outline_.size()) - 2; m >= 0; --m)
      if (Crossing(outline_[m], outline_[m + 1], a, b, point)) return m;
    return -1;
  }

  void CutAfter(int32_t m) { outline_.resize(static_cast<size_t>(m) + 1); }

  void SegmentEvent(const PlanePnt_st& start, const PlanePnt_st& end) {
    if (lastWasArc_) {
      outline_.push_back(end);
    } else {
      PlanePnt_st point;
      const int32_t m = FindCrossing(start, end, point);
      if (m < 0) {
        open_ = true;
        pendingEnd_ = end;
      } else {
        CutAfter(m);
        outline_.push_back(point);
        outline_.push_back(end);
        open_ = false;
      }
    }
    lastWasArc_ = false;
  }

  void ArcEvent(const std::vector<PlanePnt_st>& arc) {
    lastWasArc_ = true;
    if (!open_) {
      outline_.insert(outline_.end(), arc.begin() + 1, arc.end());
      return;
    }
    open_ = false;
    for (size_t s = 0; s + 1 < arc.size(); ++s) {
      PlanePnt_st point;
      const int32_t m = FindCrossing(arc[s], arc[s + 1], point);
      if (m < 0) continue;
      CutAfter(m);
      outline_.push_back(point);
      outline_.insert(outline_.end(), arc.begin() + s + 1, arc.end());
      return;
    }
    // The arc meets nothing of the outline: the open offset ends where it was heading and the
    // arc follows it.
    outline_.push_back(pendingEnd_);
    outline_.insert(outline_.end(), arc.begin(), arc.end());
  }

  const PlanePnt_stArr& p_;
  const double r_;
  const double chord_;
  std::vector<double> a_;
  std::vector<PlanePnt_st> outline_;
  PlanePnt_st pendingEnd_{};
  bool open_ = false;
  bool lastWasArc_ = true;
};

// Inner vertices where the direction does not change make no corner; they only get in the way of
// the crossing search.
PlanePnt_stArr WithoutStraightVertices(const PlanePnt_stArr& points) {
  PlanePnt_stArr result(points.Count());
  result.Add(points[0]);
  for (int32_t i = 1; i + 1 < points.Count(); ++i) {
    const double turn =
        Normalized(Direction(points[i], points[i + 1]) - Direction(*result.Last(), points[i]));
    if (turn > kNanoTolerance && kTwoPi - turn > kNanoTolerance) result.Add(points[i]);
  }
  result.Add(*points.Last());
  return result;
}

// The outer boundary of the union of the discs along the line, turning as the traced outline
// does (clockwise).
bool UnionOutline(const PlanePnt_stArr& points, double distance, double chord,
                  PlanePnt_stArr& out) {
  geos::Context context;
  GEOSContextHandle_t ctx = context.get();
  const geos::GeomPtr line = geos::MakeLineString(ctx, points.Items(), points.Count());
  if (!line) return false;
  std::vector<PlanePnt_st> ring = geos::BufferOutline(ctx, line.get(), distance, chord);
  if (ring.size() < 3) return false;
  if (geos::SignedArea(ring.data(), static_cast<int32_t>(ring.size())) > 0)
    std::reverse(ring.begin() + 1, ring.end());
  out.SetCount(0);
  out.SetCapacity(static_cast<int32_t>(ring.size()) + 1);
  for (const PlanePnt_st& p : ring) out.Add(p);
  out.Add(ring.front());
  return true;
}

// Whether the ring is a simple polygon.
bool IsSimpleRing(const PlanePnt_stArr& ring) {
  geos::Context context;
  const geos::GeomPtr polygon = geos::MakePolygon(context.get(), ring.Items(), ring.Count());
  return polygon && GEOSisValid_r(context.get(), polygon.get()) == 1;
}

}  // namespace

void PlnPolyline_cl::NXMU_Offset(const PlanePnt_stArr& points, double distance, double chord,
                                 PlanePnt_stArr& out) {
  out.SetCount(0);
  if (points.Count() < 2 || !(distance > 0)) return;
  const PlanePnt_stArr corners = WithoutStraightVertices(points);
  OutlineBuilder(corners, distance, chord).Build(out);
  if (!IsSimpleRing(out)) {
    PlanePnt_stArr outline;
    if (UnionOutline(corners, distance, chord, outline)) outline.MoveTo(out);
  }
}

void PlnPolyline_cl::NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const {
  NXMU_Offset(pts_, distance, chord, out);
}
