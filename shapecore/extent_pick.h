// The pick shared by the kinds drawn at a point (symbols, texts, labels, geodetic points): every
// row of the tolerance square whose drawn extent holds the picked point is a hit, the one whose
// anchor lies nearest is the answer, and a hit list receives them all, nearest first.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "planemath/polygon.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

// The hit test's distance tolerance: a point this near the extent's boundary is on it.
inline constexpr double kExtentBoundary = 0.01;

inline TUWindow PickWindow(const TUPoint& p, double tolerance) {
  return {p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance};
}

// Whether the outline holds the point, its boundary included.
inline bool OutlineHolds(const TLocalArray<PlanePnt_st, 0>& outline, const TUPoint& p) {
  return outline.Count() > 0 &&
         PlnPolygon_cl::NXMU_PntInPolygon(static_cast<int32_t>(outline.Count()), &outline[0],
                                          PlanePnt_st{p.x, p.y}, kExtentBoundary) != 0;
}

// 0 and *info the nearest hit, 1 when none. Without a hit list the table is left on the answer;
// with one, the hits are appended nearest first (the first of equal distances before the others)
// and the table stays where the search ended. `admits` passes over rows the pick ignores.
template <class Row, class Admits>
int PickByExtent(Row* row, const TUPoint* point, double tolerance, const TBits* hidden, int* info,
                 TLocalArray<TPrimInfo, 0>* hits, Admits&& admits) {
  *info = 0;
  const TUPoint at = *point;
  std::vector<std::pair<double, int>> found;
  double nearest = std::numeric_limits<double>::max();
  TLocalArray<PlanePnt_st, 0> outline;
  for (bool hit = row->FindFirst(PickWindow(at, tolerance), 0, hidden); hit;
       hit = row->FindNext()) {
    if (!admits(*row)) continue;
    outline.SetCount(0);
    row->GetExtent(outline);
    if (!OutlineHolds(outline, at)) continue;
    const TUPoint anchor = row->Get_Pos();
    const double d = std::hypot(anchor.x - at.x, anchor.y - at.y);
    if (hits) found.emplace_back(d, row->Get_Info());
    if (d < nearest) {
      nearest = d;
      *info = row->Get_Info();
    }
  }
  if (*info == 0) return 1;
  if (hits) {
    std::ranges::stable_sort(found, {}, &std::pair<double, int>::first);
    for (const auto& [d, i] : found) hits->Add({row->Layer->LID, row->Get_PrimitiveType(), i});
  } else if (!row->FindRecord(*info)) {
    *info = 0;
    return 1;
  }
  return 0;
}

template <class Row>
int PickByExtent(Row* row, const TUPoint* point, double tolerance, const TBits* hidden, int* info,
                 TLocalArray<TPrimInfo, 0>* hits) {
  return PickByExtent(row, point, tolerance, hidden, info, hits, [](Row&) { return true; });
}
