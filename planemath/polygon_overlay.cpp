// The older overlay of two polygons from crossings that the caller found: a walk that alternates
// between stretches of this polygon inside the other and stretches of the other back to this one.
#include <algorithm>
#include <vector>

#include "planemath/plane_geometry.h"
#include "planemath/polygon.h"

namespace {

// A position along a ring: segment index, then distance from that segment's first vertex.
struct Along {
  int segment;
  double offset;
  bool operator<(const Along& o) const {
    return segment != o.segment ? segment < o.segment : offset < o.offset;
  }
};

// The vertices of a ring without its closing repeat.
int32_t OpenCount(const PlanePnt_stArr& ring) {
  int32_t n = ring.Count();
  if (n > 1 && ring[0].x == ring[n - 1].x && ring[0].y == ring[n - 1].y) --n;
  return n;
}

// Appends the ring's vertices met when walking from crossing `from` to crossing `to` (positions on
// the ring), forwards or backwards; the crossings themselves are not appended.
void AppendWalk(const PlanePnt_stArr& ring, const Along& from, const Along& to, bool forwards,
                PlanePnt_stArr& out) {
  const int32_t n = OpenCount(ring);
  if (forwards) {
    // Vertices from + 1 ... to, wrapping; none when both lie on one segment in order.
    if (from.segment == to.segment && !(to < from)) return;
    for (int32_t v = (from.segment + 1) % n;; v = (v + 1) % n) {
      out.Add(ring[v]);
      if (v == to.segment) break;
    }
  } else {
    if (from.segment == to.segment && !(from < to)) return;
    for (int32_t v = from.segment;; v = (v + n - 1) % n) {
      out.Add(ring[v]);
      if (v == (to.segment + 1) % n) break;
    }
  }
}

}  // namespace

void PlnPolygon_cl::NXMU_SortSgmIntersPnts(const PlanePnt_st& start, PlanePnt_st* points, int* a,
                                           int* b, int32_t n) {
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t best = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (PlanePnt_cl::NXMU_SqrDist(start, points[j]) <
          PlanePnt_cl::NXMU_SqrDist(start, points[best]))
        best = j;
    std::swap(points[i], points[best]);
    std::swap(a[i], a[best]);
    std::swap(b[i], b[best]);
  }
}

void PlnPolygon_cl::NXMU_SortPlgIntersPnts(PlanePnt_stArr& crossings, IntArr& segmentsThis,
                                           IntArr& segmentsOther, IntArr& flags) const {
  const int32_t n = crossings.Count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t best = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (segmentsThis[j] < segmentsThis[best]) best = j;
    std::swap(crossings[i], crossings[best]);
    std::swap(segmentsThis[i], segmentsThis[best]);
    std::swap(segmentsOther[i], segmentsOther[best]);
    std::swap(flags[i], flags[best]);
  }
  for (int32_t i = 0; i < n;) {
    int32_t j = i + 1;
    while (j < n && segmentsThis[j] == segmentsThis[i]) ++j;
    NXMU_SortSgmIntersPnts(pts_[segmentsThis[i]], crossings.Items() + i, segmentsOther.Items() + i,
                           flags.Items() + i, j - i);
    i = j;
  }
}

void PlnPolygon_cl::NXMU_ExclPoint(PlanePnt_stArr& points, IntArr& a, IntArr& b, int32_t index) {
  points.Delete(index);
  a.Delete(index);
  b.Delete(index);
}

void PlnPolygon_cl::NXMU_AddNewPnts(PlanePnt_stArr& list, int32_t n, const PlanePnt_st* points) {
  list.AddItems(n, points);
}

int32_t PlnPolygon_cl::NXMU_NewIndex(const IntArr& list, int key) {
  const int* found = std::find(list.begin(), list.end(), key);
  return static_cast<int32_t>(found - list.begin());
}

void PlnPolygon_cl::NXMU_MakePlg(const PlnPolygon_cl& other, PlanePnt_stArr& crossings,
                                 IntArr& segmentsThis, IntArr& segmentsOther, IntArr& flags,
                                 Direction_en direction, bool closed,
                                 PlnPolyline_clArr& out) const {
  const int32_t n = crossings.Count();
  if (n < 2 || segmentsThis.Count() < n || segmentsOther.Count() < n || flags.Count() < n) return;
  NXMU_SortPlgIntersPnts(crossings, segmentsThis, segmentsOther, flags);

  // Positions on both rings, and the order of the crossings along the other ring.
  std::vector<Along> onThis(n), onOther(n);
  for (int32_t i = 0; i < n; ++i) {
    onThis[i] = {segmentsThis[i], PlanePnt_cl::NXMU_Dist(pts_[segmentsThis[i]], crossings[i])};
    onOther[i] = {segmentsOther[i],
                  PlanePnt_cl::NXMU_Dist(other.pts_[segmentsOther[i]], crossings[i])};
  }
  std::vector<int32_t> otherOrder(n), rankOnOther(n);
  for (int32_t i = 0; i < n; ++i) otherOrder[i] = i;
  std::stable_sort(otherOrder.begin(), otherOrder.end(),
                   [&](int32_t a, int32_t b) { return onOther[a] < onOther[b]; });
  for (int32_t r = 0; r < n; ++r) rankOnOther[otherOrder[r]] = r;
  const bool forwardsOnOther = other.NXMU_Direction() == direction;

  // The stretch from crossing 0 to crossing 1 runs inside the other when the middle of its first
  // piece does; the pairs start at 0 or at 1 accordingly.
  PlanePnt_stArr stretch;
  stretch.Add(crossings[0]);
  AppendWalk(pts_, onThis[0], onThis[1], true, stretch);
  stretch.Add(crossings[1]);
  const PlanePnt_st middle{(stretch[0].x + stretch[1].x) / 2, (stretch[0].y + stretch[1].y) / 2};
  const int32_t first = other.NXMU_PntInPolygon(middle) == 0 ? 1 : 0;

  std::vector<char> used(n, 0);
  for (int32_t start = first; start < n; start += 2) {
    if (used[start]) continue;
    PlnPolyline_cl contour(0, 1, e(), d(), c());
    int32_t k = start;
    for (int32_t guard = 0; guard <= n && !used[k]; ++guard) {
      used[k] = 1;
      const int32_t leave = (k + 1) % n;
      contour.NXMU_Add(crossings[k]);
      AppendWalk(pts_, onThis[k], onThis[leave], true, contour.DataRef());
      contour.NXMU_Add(crossings[leave]);
      const int32_t rank = rankOnOther[leave];
      const int32_t next = otherOrder[(forwardsOnOther ? rank + 1 : rank + n - 1) % n];
      AppendWalk(other.pts_, onOther[leave], onOther[next], forwardsOnOther, contour.DataRef());
      k = next;
    }
    contour.NXMU_ExclCoincidePnts();
    if (contour.NXMU_GetNumPnts() < 3) continue;
    if (closed) contour.NXMU_Add(contour[0]);
    out.Add(contour);
  }
}
