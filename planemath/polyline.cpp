// Polylines: construction and cleaning, measures, nearest vertex and point, crossings with a ray,
// clipping, self-crossings, joining and smoothing. Parallels and buffer outlines have files of
// their own.
#include "planemath/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "planemath/hermite_curve.h"
#include "planemath/math_error.h"

using namespace planemath;

namespace {
// A smoothing that would make more points than this is a caller's mistake (a step far too small).
constexpr int64_t kMaxSmoothPoints = 10'000'000;

bool Equal(const PlanePnt_st& a, const PlanePnt_st& b, double tolerance) {
  return PlanePnt_cl::IsEqual(a, b, tolerance);
}
}  // namespace

PlnPolyline_cl::PlnPolyline_cl(uint32_t capacity, uint16_t delta, double e, double d, double c)
    : Precision_cl(e),
      DistPrec_cl(d),
      Colinear_cl(c),
      pts_(static_cast<int32_t>(std::min<uint32_t>(capacity, INT32_MAX)), delta > 0 ? delta : 1) {}

PlnPolyline_cl::PlnPolyline_cl(const PlanePnt_stArr& points, double e, double d, double c)
    : Precision_cl(e), DistPrec_cl(d), Colinear_cl(c), pts_(points) {
  NXMU_ExclCoincidePnts();
  NXMU_ExclColinearPnts();
}

PlnPolyline_cl::PlnPolyline_cl(uint32_t count, const PlanePnt_st* points, double e, double d,
                               double c)
    : PlnPolyline_cl(count, 1, e, d, c) {
  pts_.AddItems(static_cast<int32_t>(count), points);
  NXMU_ExclCoincidePnts();
  NXMU_ExclColinearPnts();
}

PlnPolyline_cl& PlnPolyline_cl::operator=(const PlnPolyline_cl& other) {
  if (this == &other) return *this;
  pts_ = other.pts_;
  SetPrecision(other.e());
  SetDistPrec(other.d());
  SetColinear(other.c());
  return *this;
}

PlnPolyline_cl& PlnPolyline_cl::operator~() {
  pts_.Reverse();
  return *this;
}

bool PlnPolyline_cl::operator==(const PlnPolyline_cl& other) const {
  if (pts_.Count() != other.pts_.Count()) return false;
  for (int32_t i = 0; i < pts_.Count(); ++i)
    if (!Equal(pts_[i], other.pts_[i], e())) return false;
  return true;
}

PlnPolyline_cl& PlnPolyline_cl::operator+=(const PlnPolyline_cl& other) {
  pts_.Append(other.pts_);
  NXMU_ExclCoincidePnts();
  NXMU_ExclColinearPnts();
  return *this;
}

PlnPolyline_cl PlnPolyline_cl::operator*(const TrMatrix33_cl& matrix) const {
  PlnPolyline_cl result(*this);
  result *= matrix;
  return result;
}

PlnPolyline_cl& PlnPolyline_cl::operator*=(const TrMatrix33_cl& matrix) {
  pts_ *= matrix;
  return *this;
}

bool PlnPolyline_cl::IsRing() const {
  return pts_.Count() > 1 && Equal(pts_[0], *pts_.Last(), d());
}

double PlnPolyline_cl::NXMU_Length() const {
  double length = 0;
  for (int32_t i = 1; i < pts_.Count(); ++i) {
    const double dx = pts_[i].x - pts_[i - 1].x, dy = pts_[i].y - pts_[i - 1].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  return length;
}

double PlnPolyline_cl::NXMU_Area() const { return NXMU_Area(pts_.Count(), pts_.Items()); }

double PlnPolyline_cl::NXMU_Area(int32_t count, const PlanePnt_st* p) {
  if (count < 3) return 0;
  // The trapezoid sum with y taken from the first vertex: the same value (the x steps of a ring
  // add up to zero), without the cancellation of national-grid coordinates.
  const double y0 = p[0].y;
  double sum = (p[0].x - p[count - 1].x) * (p[count - 1].y - y0);
  for (int32_t i = 1; i < count; ++i)
    sum += (p[i].x - p[i - 1].x) * ((p[i].y - y0) + (p[i - 1].y - y0));
  return std::fabs(sum) / 2;
}

void PlnPolyline_cl::NXMU_ExclColinearPnts() {
  int32_t count = pts_.Count();
  NXMU_InternExclColinearPnts(count, pts_.Items());
  pts_.SetCount(count);
}

void PlnPolyline_cl::NXMU_InternExclColinearPnts(int32_t& count, PlanePnt_st* points) const {
  if (count < 3) return;
  // Douglas-Peucker with an explicit stack: long chains would overflow a recursion.
  std::vector<char> keep(count, 0);
  keep[0] = keep[count - 1] = 1;
  std::vector<std::pair<int32_t, int32_t>> ranges{{0, count - 1}};
  while (!ranges.empty()) {
    const auto [first, last] = ranges.back();
    ranges.pop_back();
    if (last - first < 2) continue;
    int32_t split = first + 1;
    if (!Equal(points[first], points[last], std::max(d(), e()))) {
      const PlaneSgm_cl chord(points[first], points[last], e());
      double farthest = c();
      split = -1;
      for (int32_t i = first + 1; i < last; ++i) {
        PlanePnt_st foot;
        double distance, t;
        chord.NXMU_PntDist(points[i], foot, distance, t, 0.001);
        if (distance > farthest) {
          farthest = distance;
          split = i;
        }
      }
      if (split < 0) continue;
    }
    keep[split] = 1;
    ranges.push_back({split, last});
    ranges.push_back({first, split});
  }
  int32_t out = 0;
  for (int32_t i = 0; i < count; ++i)
    if (keep[i]) points[out++] = points[i];
  count = out;
}

int PlnPolyline_cl::NXMU_ExclCoincidePnts(PlanePnt_stArr& points, double tolerance) {
  if (points.Count() <= 1) return 1;
  PlanePnt_st* p = points.Items();
  if (Equal(p[0], p[points.Count() - 1], tolerance)) {
    if (points.Count() < 4) {
      points.SetCount(2);
      std::swap(p[0], p[1]);
    } else {
      p[points.Count() - 1] = p[0];
    }
  }
  int32_t run = 1;
  while (run < points.Count() && Equal(p[run], p[0], tolerance)) ++run;
  points.Delete(1, run - 1);
  while (points.Count() > 1 && Equal(p[points.Count() - 2], p[points.Count() - 1], tolerance))
    points.Delete(points.Count() - 2);
  if (points.Count() <= 1) return 1;
  if (points.Count() > 3) {
    int32_t out = 2;
    for (int32_t i = 2; i < points.Count(); ++i)
      if (!Equal(p[i], p[out - 1], tolerance)) p[out++] = p[i];
    points.SetCount(out);
  }
  return points.Count() < 2 ? 1 : 0;
}

int PlnPolyline_cl::NXMU_ExclCoincidePnts() { return NXMU_ExclCoincidePnts(pts_, d()); }

int PlnPolyline_cl::NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance,
                                 uint32_t& segment, double& t, double tolerance) const {
  if (pts_.Count() < 2) RaiseError(kErrBadInput);
  int result = 0;
  distance = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i + 1 < pts_.Count(); ++i) {
    const PlaneSgm_cl sgm(pts_[i], pts_[i + 1], d());
    PlanePnt_st f;
    double dist, ti;
    const int r = sgm.NXMU_PntDist(point, f, dist, ti, tolerance);
    if (dist < distance) {
      distance = dist;
      foot = f;
      t = ti;
      result = r;
      segment = static_cast<uint32_t>(i);
    }
  }
  return result;
}

int PlnPolyline_cl::NXMU_PntOnPlln(const PlanePnt_st& point, double tolerance, PlanePnt_st& foot,
                                   uint32_t& segment, int& position) const {
  double distance, t;
  const int code = NXMU_PntDist(point, foot, distance, segment, t, tolerance);
  if (distance > tolerance) return 0;
  position = code;
  if (code == 0) {
    const PlanePnt_st& a = pts_[segment];
    const PlanePnt_st& b = pts_[segment + 1];
    const double toA = PlanePnt_cl::NXMU_Dist(foot, a), toB = PlanePnt_cl::NXMU_Dist(foot, b);
    if (toB <= tolerance && toB <= toA) {
      foot = b;
      position = 2;
    } else if (toA <= tolerance) {
      foot = a;
      position = 1;
    }
  }
  return 1;
}

bool PlnPolyline_cl::NXMU_ClosestVertex(const PlanePnt_st& point, double tolerance, uint32_t& index,
                                        double& distance) const {
  if (pts_.Count() == 0) return false;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < pts_.Count(); ++i) {
    const double sqr = PlanePnt_cl::NXMU_SqrDist(point, pts_[i]);
    if (sqr < best) {
      best = sqr;
      index = static_cast<uint32_t>(i);
    }
  }
  distance = std::sqrt(best);
  return distance <= tolerance;
}

void PlnPolyline_cl::NXMU_Intersection(const PlaneLine_cl& line, double tolerance, bool sort,
                                       PlanePnt_stArr& points, IntArr& segments) const {
  points.SetCount(0);
  segments.SetCount(0);
  PlanePnt_stArr crossing;
  for (int32_t i = 1; i < pts_.Count(); ++i) {
    line.NXMU_Intersection(PlaneSgm_cl(pts_[i - 1], pts_[i], d()), tolerance, true, crossing);
    if (crossing.Count() != 1) continue;
    points.Add(crossing[0]);
    segments.Add(i - 1);
  }
  if (sort && points.Count() > 1) NXMU_SortPnts(line.End(), points, segments);
}

void PlnPolyline_cl::NXMU_SortPnts(const PlanePnt_st& from, PlanePnt_stArr& points,
                                   IntArr& indexes) {
  const int32_t n = points.Count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t best = i;
    double bestDist = PlanePnt_cl::NXMU_SqrDist(from, points[i]);
    for (int32_t j = i + 1; j < n; ++j) {
      const double dist = PlanePnt_cl::NXMU_SqrDist(from, points[j]);
      if (dist < bestDist) {
        bestDist = dist;
        best = j;
      }
    }
    if (best == i) continue;
    std::swap(points[i], points[best]);
    if (best < indexes.Count()) std::swap(indexes[i], indexes[best]);
  }
}

void PlnPolyline_cl::NXMU_DownCHupY(const PlanePnt_st& p, double& y, int& direction) const {
  for (int32_t i = 1; i < pts_.Count(); ++i) {
    const PlanePnt_st& a = pts_[i - 1];
    const PlanePnt_st& b = pts_[i];
    if (a.y > p.y && b.y > p.y) continue;
    if (std::fabs(a.x - b.x) < e()) continue;
    const PlanePnt_st& left = a.x < b.x ? a : b;
    const PlanePnt_st& right = a.x < b.x ? b : a;
    if (!(left.x < p.x && p.x <= right.x)) continue;
    const double yc = left.y + (right.y - left.y) * (p.x - left.x) / (right.x - left.x);
    if (yc < p.y && yc > y) {
      y = yc;
      direction = a.x > b.x ? 1 : 0;
    }
  }
}

int32_t PlnPolyline_cl::NXMU_Clip(int32_t count, const PlanePnt_st* points, const PlaneBox_cl& box,
                                  IntArr& pieceStarts, PlanePnt_stArr& out, double tolerance) {
  pieceStarts.SetCount(0);
  out.SetCount(0);
  out.SetCapacity(count + 1);
  for (int32_t i = 1; i < count; ++i) {
    PlanePnt_st start, end;
    if (!box.NXMU_CSClip(points[i - 1], points[i], start, end)) continue;
    if (out.Count() == 0 || !Equal(start, *out.Last(), tolerance)) {
      pieceStarts.Add(out.Count());
      out.Add(start);
    }
    out.Add(end);
  }
  return count - 1;
}

int PlnPolyline_cl::IsPllnSelfInters(const PlanePnt_stArr& points, double tolerance, int& i, int& j,
                                     PlanePnt_stArr& crossing) {
  const int32_t n = points.Count();
  if (n <= 3) return 0;
  i = j = -1;
  const PlanePnt_st* p = points.Items();
  // Boxes first: the full intersection is only asked where two segments can meet.
  std::vector<Rectangle_st> boxes(n - 1);
  for (int32_t k = 0; k + 1 < n; ++k)
    boxes[k] = {std::min(p[k].x, p[k + 1].x), std::min(p[k].y, p[k + 1].y),
                std::max(p[k].x, p[k + 1].x), std::max(p[k].y, p[k + 1].y)};
  for (int32_t a = 0; a <= n - 4; ++a) {
    if (Equal(p[a], p[a + 1], tolerance)) continue;
    const PlaneSgm_cl first(p[a], p[a + 1], tolerance);
    for (int32_t b = a + 2; b <= n - 2; ++b) {
      if (!PlaneBox_cl::NXMU_IsBoxInters(boxes[a], boxes[b], tolerance)) continue;
      if (Equal(p[b], p[b + 1], tolerance)) continue;
      if (!first.NXMU_Intersection(PlaneSgm_cl(p[b], p[b + 1], tolerance), tolerance, crossing))
        continue;
      i = a;
      j = b;
      return 1;
    }
  }
  return 0;
}

int PlnPolyline_cl::Join(const PlanePnt_stArr& other) {
  if (other.Count() == 0) return 1;
  if (pts_.Count() == 0) {
    pts_ = other;
    return 0;
  }
  const PlanePnt_st first = pts_[0], last = *pts_.Last();
  const PlanePnt_st otherFirst = other[0], otherLast = *other.Last();
  if (Equal(last, otherFirst, d())) {
    pts_.AddItems(other.Count() - 1, other.Items() + 1);
  } else if (Equal(last, otherLast, d())) {
    for (int32_t i = other.Count() - 2; i >= 0; --i) pts_.Add(other[i]);
  } else if (Equal(otherLast, first, d())) {
    PlanePnt_stArr joined(other);
    joined.AddItems(pts_.Count() - 1, pts_.Items() + 1);
    pts_ = std::move(joined);
  } else if (Equal(first, otherFirst, d())) {
    pts_.Delete(0);
    pts_.Reverse();
    pts_.Append(other);
  } else {
    return 1;
  }
  return 0;
}

namespace {
hermite::Vec3 ToVec(const PlanePnt_st& p) { return {p.x, p.y, 0}; }
}  // namespace

void PlnPolyline_cl::NXMU_Interpolate(double step) {
  if (!(step > 0)) RaiseError(kErrBadInput, "Стъпката на изглаждане трябва да е положителна");
  const int32_t n = pts_.Count() - 1;
  const bool closed = IsRing();
  if (n < 2 || (closed && n == 2)) return;
  const int64_t parts = (static_cast<int64_t>(NXMU_Length() / step) + 1) / n;
  if (parts < 3) return;
  if (int64_t(n) * (parts - 1) + 1 > kMaxSmoothPoints)
    RaiseError(kErrBadInput, "Изглаждането дава твърде много точки за зададената стъпка");
  std::vector<hermite::Vec3> vertices;
  vertices.reserve(pts_.Count());
  for (const PlanePnt_st& p : pts_) vertices.push_back(ToVec(p));
  const std::vector<hermite::Vec3> curve =
      hermite::Smooth(vertices, closed, static_cast<int32_t>(parts), e());
  pts_.SetCount(static_cast<int32_t>(curve.size()));
  for (size_t i = 0; i < curve.size(); ++i)
    pts_[static_cast<int32_t>(i)] = {curve[i].x, curve[i].y};
}

void PlnPolyline_cl::NXMU_CalcDerivs(int32_t count, bool closed, PlanePnt_stArr& tangents) const {
  count = std::min(count, pts_.Count());
  tangents.SetCount(0);
  if (count < 2) return;
  std::vector<hermite::Vec3> vertices;
  for (int32_t i = 0; i < count; ++i) vertices.push_back(ToVec(pts_[i]));
  tangents.SetCapacity(count);
  for (const hermite::Vec3& t : hermite::Tangents(vertices.data(), count, closed, e()))
    tangents.Add({t.x, t.y});
}

void PlnPolyline_cl::NXMU_SlopeEval(const PlanePnt_st& m1, const PlanePnt_st& m2,
                                    const PlanePnt_st& m3, const PlanePnt_st& m4,
                                    PlanePnt_st& tangent) const {
  const hermite::Vec3 t = hermite::Slope(ToVec(m1), ToVec(m2), ToVec(m3), ToVec(m4), e());
  tangent = {t.x, t.y};
}

void PlnPolyline_cl::NXMU_EvalErmitPrms(double t, double& h00, double& h01, double& h10,
                                        double& h11) {
  hermite::Basis(t, h00, h01, h10, h11);
}

void PlnPolyline_cl::NXMU_ErmiteEval(const PlanePnt_st& p0, const PlanePnt_st& p1,
                                     const PlanePnt_st& t0, const PlanePnt_st& t1,
                                     const DoubleArr& h00s, const DoubleArr& h01s,
                                     const DoubleArr& h10s, const DoubleArr& h11s,
                                     PlanePnt_stArr& out, int32_t parts) {
  std::vector<hermite::Vec3> points;
  if (out.Count() > 0) points.push_back(ToVec(*out.Last()));
  hermite::AppendSegment(ToVec(p0), ToVec(p1), ToVec(t0), ToVec(t1), h00s.Items(), h01s.Items(),
                         h10s.Items(), h11s.Items(), parts - 2, points);
  for (size_t i = out.Count() > 0 ? 1 : 0; i < points.size(); ++i)
    out.Add({points[i].x, points[i].y});
}
