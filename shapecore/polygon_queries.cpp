// Polygon queries over the polygon table and the outlines joined from the bounding chains.
#include "shapecore/polygon_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layerstore/cache.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "planemath/plane_geometry.h"
#include "planemath/polygon.h"
#include "utils/exception.h"

namespace {

// An outline counts as closed when its ends agree this closely.
constexpr double kClosure = 1e-9;

// The tolerances are left to the caller: OutlinePolygon passes 0.001 for all three, while
// PG_SplitArea takes 0.01 for the middle one.
PlnPolygon_cl AsPolygon(const std::vector<PlanePnt_st>& points, double e, double d, double c) {
  PlnPolygon_cl polygon(static_cast<uint32_t>(points.size()), 1, e, d, c);
  polygon.DataRef().AddItems(static_cast<int32_t>(points.size()), points.data());
  return polygon;
}

// The geometry library's own tolerance for its objects.
constexpr double kLibraryEps = 0.001;

// Reports the row the cursor stands on, so `pg` must be positioned on the hit first. A null list
// means that the caller wants no hits.
void AddHit(TLocalArray<TPrimInfo, 0>* hits, TPrimitivePG& pg) {
  if (hits) hits->Add({pg.Layer->LID, prim_kind::Polygon, pg.Get_Info()});
}

// A square reaching the tolerance to each side: the point (10, 20) with 0.5 gives 9.5, 19.5 to
// 10.5, 20.5. Its corners lie farther from the point than the tolerance does.
TUWindow ToleranceWindow(const TUPoint& p, double tolerance) {
  return {p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance};
}

}  // namespace

// Without a filter each index passes, even a negative one. With a filter, an index outside its
// bits is refused: a filter of 8 bits admits at most 0 to 7.
bool FilterAdmits(const TBits* filter, int userIndex) {
  return !filter ||
         (userIndex >= 0 && userIndex < static_cast<int>(filter->size()) && (*filter)[userIndex]);
}

// FilterAdmits refuses indexes beyond the end of a filter, so the result always has 65536 bits,
// set unless the mask hides them. A mask of two bits {0, 1} clears class 1 only; class 0 and those
// from 2 up stay admitted.
TBits AdmittedClasses(const TBits* hidden) {
  TBits admitted(1u << 16, true);
  if (hidden)
    for (std::size_t i = 0; i < hidden->size() && i < admitted.size(); ++i)
      admitted[i] = !(*hidden)[i];
  return admitted;
}

std::vector<int> PolygonsOfWindow(TPrimitivePG* pg, const TUWindow& window, int mode,
                                  const TBits* filter) {
  std::vector<int> found;
  TFind find;
  // The search places `pg` on each hit, which is why the user index can be read from it. The
  // cursor is not put back afterwards, so callers position it again with FindRecord.
  for (bool hit = find.FindFirst(pg, window, mode, nullptr); hit; hit = find.FindNext())
    if (FilterAdmits(filter, pg->Get_UserIndex())) found.push_back(pg->Get_Info());
  return found;
}

std::vector<PlanePnt_st> PolygonOutline(TPrimitivePG& pg) {
  if (!pg.Get_IsFormed()) return {};
  if (TMap* map = pg.Layer->Map)
    if (TCache* cache = map->GetCache(&pg)) {
      // A cached outline is used only when it has points. Otherwise the code falls through to the
      // points joined from the chains.
      TLocalArray<PlanePnt_st, 0> cached;
      if (cache->GetPGPnts(pg.Get_Info(), cached) && cached.Count() > 0)
        return {&cached[0], &cached[0] + cached.Count()};
    }
  const TUPoint* p = pg.Get_PolygonPointsPtr();
  return {p, p + pg.Get_PolygonPointsCount()};
}

PlnPolygon_cl OutlinePolygon(const std::vector<PlanePnt_st>& outline) {
  return AsPolygon(outline, kLibraryEps, kLibraryEps, kLibraryEps);
}

TUWindow PolygonWindow(TPrimitivePG& pg, const std::vector<PlanePnt_st>& outline) {
  if (outline.empty()) {
    const TUPoint at = pg.Get_Pos();
    return {at.x, at.y, at.x, at.y};
  }
  return Transformhelpers::UWindow_OfPoints(outline.data(), static_cast<int>(outline.size()));
}

void PG_GetPnts(TPrimitivePG* pg, PlnPolygon_cl* out) {
  out->DataRef().SetCount(0);
  const std::vector<PlanePnt_st> outline = PolygonOutline(*pg);
  // The tolerances are set even when the outline is then refused, so the caller gets an empty
  // polygon with valid settings. Four points are the least for a closed ring: a triangle with its
  // first point repeated.
  out->SetPrecision(kClosure);
  out->SetDistPrec(pg->Layer->Get_DistanceEps());
  out->SetColinear(pg->Layer->Get_ColinearEps());
  if (outline.size() < 4 || !PlanePnt_cl::IsEqual(outline.front(), outline.back(), kClosure))
    return;
  out->DataRef().AddItems(static_cast<int32_t>(outline.size()), outline.data());
}

void PG_WeightCentre(TPrimitivePG* pg, TUPoint* out) {
  // The marker position is stored first and stays the answer when there are no outline points.
  const TUPoint marker = pg->Get_Pos();
  *out = marker;
  if (pg->Get_PolygonPointsCount() < 1) return;
  const PlnPolygon_cl polygon = OutlinePolygon(PolygonOutline(*pg));
  PlanePnt_st centre{};
  polygon.NXMU_WeightCentre(centre);
  *out = centre;
}

int PG_SplitArea(TPrimitivePG* pg, int info, const PlanePnt_st& from, const PlanePnt_st& to,
                 const PlanePnt_st& reference, double area, unsigned mode,
                 TLocalArray<PlanePnt_st, 0>* cut, int* result) {
  if (info != 0 && !pg->FindRecord(info)) return 1;
  const TUPoint* p = pg->Get_PolygonPointsPtr();
  // Copies the joined points of the row directly, without asking the view cache as PolygonOutline
  // does. The return value only tells whether the Info was found; the outcome of the split goes to
  // *result.
  const std::vector<PlanePnt_st> outline(p, p + pg->Get_PolygonPointsCount());
  *result =
      AsPolygon(outline, 0.001, 0.01, 0.001).NXMU_SplitArea(from, to, reference, area, mode, *cut);
  return 0;
}

int PG_Find(TPrimitivePG* pg, const TUPoint* point, double tolerance, const TBits* filter,
            int* info, TLocalArray<TPrimInfo, 0>* hits) {
  *info = 0;
  try {
    const PlanePnt_st at = *point;
    int marker = 0, best = 0;
    double smallest = std::numeric_limits<double>::max();
    std::vector<std::pair<double, int>> containing;  // full area, Info
    for (int candidate : PolygonsOfWindow(pg, ToleranceWindow(*point, tolerance), 0, filter)) {
      if (!pg->FindRecord(candidate)) continue;
      // Polygons that are not formed have no outline to test, so being found in the window is
      // enough. When several are met, the last in search order is kept.
      if (!pg->Get_IsFormed()) {
        AddHit(hits, *pg);
        marker = candidate;
        continue;
      }
      const std::vector<PlanePnt_st> outline = PolygonOutline(*pg);
      if (PlnPolygon_cl::NXMU_PntInPolygon(static_cast<int32_t>(outline.size()), outline.data(), at,
                                           pg->Layer->Get_DistanceEps()) == 0)
        continue;
      containing.emplace_back(pg->Get_FullArea(), candidate);
      // Compares full areas, not net ones. An outer polygon of 100 holding a nested one of 95 has
      // a net area of 5 and would wrongly win over the nested one; by full area 95 beats 100.
      if (pg->Get_FullArea() < smallest) {
        smallest = pg->Get_FullArea();
        best = candidate;
      }
    }
    // The largest first, so that a nested polygon comes after the one around it.
    std::ranges::stable_sort(containing, std::ranges::greater{}, &std::pair<double, int>::first);
    if (hits)
      for (const auto& [area, c] : containing) hits->Add({pg->Layer->LID, prim_kind::Polygon, c});
    // A formed polygon holding the point takes precedence over a marker.
    const int answer = best != 0 ? best : marker;
    // The walk left the cursor on its last candidate, so it is moved to the answer here. *info is
    // set only once this succeeds, and is 0 whenever 1 is returned.
    if (answer == 0 || !pg->FindRecord(answer)) return 1;
    *info = answer;
    return 0;
  } catch (const Exception&) {
    return 1;
  }
}

int PG_MKFind(TPrimitivePG* pg, const TUPoint* point, double tolerance, const TBits* filter,
              int* info, TLocalArray<TPrimInfo, 0>* hits) {
  *info = 0;
  const PlanePnt_st& at = *point;
  for (int candidate :
       PolygonsOfWindow(pg, ToleranceWindow(*point, tolerance), kSearchInside, filter)) {
    if (!pg->FindRecord(candidate)) continue;
    // Each candidate is listed before its position is compared, so the hits can include polygons
    // that are then refused, and they end with the first match.
    AddHit(hits, *pg);
    if (PlanePnt_cl::IsEqual(pg->Get_Pos(), at, tolerance)) {
      *info = candidate;
      return 0;
    }
  }
  return 1;
}

int PG_GetNeighbours(TPrimitivePG* pg, std::vector<TNeighbour>* out) {
  out->clear();
  const int self = pg->Get_Info(), type = pg->Get_PGType();
  const std::vector<std::int32_t> chains(pg->Get_ChainsPtr(),
                                         pg->Get_ChainsPtr() + pg->Get_ChainsCount());
  TPrimitiveCH& ch = *pg->Layer->Get_CH();
  for (std::int32_t c : chains) {
    if (!ch.FindRecord(c)) return 1;
    const TNeighbourPGs pair = ch.Get_ChainPGneighbours(type);
    // Takes the side that is not this polygon: with Left 7 and Right 9, polygon 7 gets 9 and
    // polygon 9 gets 7.
    out->push_back({pair.Left == self ? pair.Right : pair.Left, c});
  }
  // Brings the chains shared with the same neighbour together, and the stable sort keeps their
  // boundary order within each group. A return of 1 above leaves the entries read so far,
  // unsorted.
  std::ranges::stable_sort(*out, {}, &TNeighbour::Polygon);
  return 0;
}

void PG_LBtypesInfo(std::uint8_t* count, const TLBtypeInfo** table) {
  // The table is static, so the pointer stays valid and the caller must not free it. The codes
  // have a gap (1, 3, 4) and therefore cannot serve as indexes into it.
  static constexpr TLBtypeInfo kTypes[] = {{1, "Polygon number"}, {3, "Area"}, {4, "Number/Area"}};
  *count = static_cast<std::uint8_t>(std::size(kTypes));
  *table = kTypes;
}
