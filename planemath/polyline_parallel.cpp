// The parallel line of a polyline: offset segments joined at the crossings of their lines, short
// edges that the offset turned round taken out again (inside and at the ends), and the loops of
// the result cut off.
#include <cmath>
#include <vector>

#include "planemath/constants.h"
#include "planemath/plane_geometry.h"

using namespace planemath;

namespace {

double AngleDegrees(const PlanePnt_st& from, const PlanePnt_st& to) {
  double a = std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi;
  if (a < 0) a += 360;
  return a;
}

// The two directions differ by half a turn within the reversed-edge tolerance.
bool Opposite(const PlanePnt_st& a0, const PlanePnt_st& a1, const PlanePnt_st& b0,
              const PlanePnt_st& b1) {
  double r = AngleDegrees(a0, a1) + 360 - AngleDegrees(b0, b1);
  if (r > 360 || std::fabs(r - 360) < kFullTurnDegrees) r -= 360;
  return std::fabs(r - 180) < kReversedEdgeDegrees;
}

bool NotShort(const PlanePnt_st& a, const PlanePnt_st& b, double tolerance) {
  return std::fabs(b.x - a.x) >= tolerance || std::fabs(b.y - a.y) >= tolerance;
}

// The crossing of the lines of two offset segments.
bool LineCrossing(const PlaneSgm_st& a, const PlaneSgm_st& b, double tolerance,
                  PlanePnt_st& point) {
  double t, s;
  return PlaneSgm_cl(a, tolerance)
      .NXMU_Intersection(PlaneSgm_cl(b, tolerance), tolerance, point, t, s);
}

class ParallelBuilder {
public:
  ParallelBuilder(const PlanePnt_stArr& source, double tolerance, PlanePnt_stArr& out)
      : src_(source), tol_(tolerance), out_(out) {}

  bool Join(double distance, Direction_en side) {
    const int32_t n = src_.Count();
    par_.resize(n - 1);
    for (int32_t k = 0; k + 1 < n; ++k)
      PlaneSgm_cl(src_[k], src_[k + 1], tol_).CalcParallel(side, distance, par_[k]);
    std::vector<PlaneSgm_st> joined = par_;
    for (int32_t k = 0; k + 2 < n; ++k) {
      PlanePnt_st point;
      if (!LineCrossing(par_[k], par_[k + 1], tol_, point)) {
        PlanePnt_stArr touch;
        PlaneSgm_cl(par_[k], tol_).NXMU_Intersection(PlaneSgm_cl(par_[k + 1], tol_), tol_, touch);
        if (touch.Count() == 0) return false;
        point = touch[0];
        if (touch.Count() == 2)
          point = {(touch[0].x + touch[1].x) / 2, (touch[0].y + touch[1].y) / 2};
      }
      joined[k].end = point;
      joined[k + 1].start = point;
    }
    out_.SetCapacity(n);
    for (const PlaneSgm_st& sgm : joined) out_.Add(sgm.start);
    out_.Add(joined.back().end);
    return true;
  }

  // Walks the source and the result edges together and takes out stretches of the result that
  // run against their source edges (the offset of an edge shorter than the distance).
  void RepairReversed() {
    const int32_t n = src_.Count();
    int32_t k = 0, e = 0;
    while (k < n - 1) {
      if (k + 1 < n - 1 && IsReversedPair(e, k)) {
        const int32_t count = out_.Count();
        if (e == 0) {
          out_.Delete(0, 2);
          if (n > 3 && par_.size() > 2 && out_.Count() > 0) out_[0] = par_[2].start;
          k += 2;
          continue;
        }
        if (e == count - 3) {
          out_.Delete(e + 1, 2);
          out_[e] = par_[e - 1].end;
          k += 2;
          continue;
        }
        if (RepairMiddle(e, k)) {
          ++k;
          continue;
        }
      } else if (RepairSingle(e, k)) {
        ++k;
        continue;
      }
      ++k;
      ++e;
    }
  }

  // An end segment shorter than the distance turns its parallel back toward the line (a stub
  // that runs against the segment); the parallel then ends where the neighbouring offsets meet.
  void TrimReversedEnds() {
    const int32_t n = src_.Count();
    const int32_t last = out_.Count() - 1;
    if (last >= 2 && Opposite(out_[last - 1], out_[last], src_[n - 2], src_[n - 1]))
      out_.Delete(last);
    if (out_.Count() > 2 && Opposite(out_[0], out_[1], src_[0], src_[1])) out_.Delete(0);
  }

private:
  // One inner edge turned round between two that are not: its neighbours' lines meet in its
  // place. True when it was taken out.
  bool RepairSingle(int32_t e, int32_t k) {
    if (e < 1 || e + 2 >= out_.Count()) return false;
    if (!NotShort(out_[e], out_[e + 1], tol_) ||
        !Opposite(out_[e], out_[e + 1], src_[k], src_[k + 1]))
      return false;
    if (!NotShort(out_[e - 1], out_[e], tol_) || !NotShort(out_[e + 1], out_[e + 2], tol_))
      return false;
    PlanePnt_st point;
    if (!LineCrossing({out_[e - 1], out_[e]}, {out_[e + 1], out_[e + 2]}, tol_, point))
      return false;
    out_[e] = point;
    out_.Delete(e + 1);
    return true;
  }

  bool IsReversedPair(int32_t e, int32_t k) const {
    if (e >= out_.Count() - 2) return false;
    return NotShort(out_[e], out_[e + 1], tol_) &&
           Opposite(out_[e], out_[e + 1], src_[k], src_[k + 1]) &&
           NotShort(out_[e + 1], out_[e + 2], tol_) &&
           Opposite(out_[e + 1], out_[e + 2], src_[k + 1], src_[k + 2]);
  }

  // Replaces out points e, e + 1, e + 2 by the crossings of the neighbouring parallels with
  // parallel e (or e + 1 when e gives a reversed or no piece).
  bool RepairMiddle(int32_t e, int32_t k) {
    if (e < 1 || e + 2 >= static_cast<int32_t>(par_.size())) return false;
    PlanePnt_st first, second;
    bool found = LineCrossing(par_[e - 1], par_[e], tol_, first) &&
                 LineCrossing(par_[e + 2], par_[e], tol_, second) &&
                 !Opposite(first, second, src_[k], src_[k + 1]);
    if (!found)
      found = LineCrossing(par_[e - 1], par_[e + 1], tol_, first) &&
              LineCrossing(par_[e + 2], par_[e + 1], tol_, second);
    if (!found) return false;
    out_[e] = first;
    out_[e + 1] = second;
    out_.Delete(e + 2);
    return true;
  }

  const PlanePnt_stArr& src_;
  const double tol_;
  PlanePnt_stArr& out_;
  std::vector<PlaneSgm_st> par_;
};

// Cuts off the loops where the parallel crosses itself.
void RemoveLoops(PlanePnt_stArr& out, double tolerance) {
  int i, j;
  PlanePnt_stArr crossing;
  while (PlnPolyline_cl::IsPllnSelfInters(out, tolerance, i, j, crossing)) {
    if (crossing.Count() == 1) {
      out.Delete(i + 1, j - i - 1);
      out[i + 1] = crossing[0];
    } else {
      out.Delete(i + 1, j - i);
    }
    PlnPolyline_cl::NXMU_ExclCoincidePnts(out, tolerance);
  }
}

}  // namespace

void PlnPolyline_cl::NXMU_Parallel(const PlanePnt_stArr& points, double distance, Direction_en side,
                                   double tolerance, PlanePnt_stArr& out) {
  out.SetCount(0);
  if (points.Count() < 2) return;
  ParallelBuilder builder(points, tolerance, out);
  if (!builder.Join(distance, side)) {
    out.SetCount(0);
    return;
  }
  builder.RepairReversed();
  builder.TrimReversedEnds();
  NXMU_ExclCoincidePnts(out, tolerance);
  RemoveLoops(out, tolerance);
}

void PlnPolyline_cl::NXMU_Parallel(double distance, Direction_en side, PlanePnt_stArr& out) const {
  NXMU_Parallel(pts_, distance, side, e(), out);
}
