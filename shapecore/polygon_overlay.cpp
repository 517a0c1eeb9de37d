// Polygon overlays over two layers and the offset line, on outlines joined from the chains.
#include "shapecore/polygon_overlay.h"

#include <algorithm>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_generate.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/row_edit.h"

namespace {

using TOutline = std::vector<PlanePnt_st>;
using TEntries = std::vector<PlgIntersPrms_st>;

// Chains along overlays and offsets are stored as computed.
constexpr double kGenerationEps = 1e-9;

// The two outlines may meet in several separate pieces, each returned as a ring of its own, so the
// shared area is the sum over the rings. Outlines that do not meet give no ring and therefore 0.
// Nested polygons play no part here; AreasWithHoles and OverlayPolygon subtract them.
double IntersectionArea(const TOutline& p, const TOutline& q) {
  PlnPolyline_clArr rings;
  OutlinePolygon(p).NXMU_Intersection(OutlinePolygon(q), rings);
  double area = 0;
  for (int32_t i = 0; i < rings.Count(); ++i) area += rings[i].NXMU_Area();
  return area;
}

// Returns a copy, because AreasWithHoles moves the same cursor to other rows while it walks the
// list.
std::vector<int> NestedOf(TPrimitivePG& pg) {
  return {pg.Get_NestedPGsPtr(), pg.Get_NestedPGsPtr() + pg.Get_NestedPGsCount()};
}

// The areas of (x) with (y without its nested polygons) and with each polygon of y's nesting tree
// without its own; `b` is a cursor of y's layer.
TEntries AreasWithHoles(const TOutline& x, TPrimitivePG& b, int y) {
  // The outline and the nested list of y must both be read before the recursion below, which
  // leaves `b` on some other polygon of the tree.
  if (!b.FindRecord(y)) return {};
  const TOutline outline = PolygonOutline(b);
  const std::vector<int> nested = NestedOf(b);
  const double area = IntersectionArea(x, outline);
  // A nested polygon lies inside y, so when y shares nothing with x the whole subtree can be
  // dropped. Written as a negation, the test also drops an area that is not a number.
  if (!(area > 0)) return {};
  TEntries entries{{y, area}};
  for (int m : nested)
    for (const PlgIntersPrms_st& e : AreasWithHoles(x, b, m)) {
      // The recursive result holds net areas that add up to the full shared part of m, so
      // subtracting each of them from y, which stays at the front, removes m exactly once. With y
      // 100, m 30 inside it and k 10 inside m, all within x, the call for m gives m 20 and k 10,
      // and y ends at 100 - 20 - 10 = 70.
      entries.push_back(e);
      entries.front().Area -= e.Area;
    }
  // Joins entries with the same Info by adding their areas, so the callers can look a polygon up
  // by Info and find a single row.
  TEntries merged;
  for (const PlgIntersPrms_st& e : entries) {
    auto same = std::ranges::find(merged, e.Info, &PlgIntersPrms_st::Info);
    if (same == merged.end())
      merged.push_back(e);
    else
      same->Area += e.Area;
  }
  return merged;
}

// The net areas of A (outline `a`, nested polygons read through `aLayer`) with Q's nesting tree.
TEntries OverlayPolygon(const TOutline& a, const std::vector<int>& aNested, TPrimitivePG& aLayer,
                        TPrimitivePG& b, int q) {
  // Starts from the areas under A's full outline, then takes away what lies under each polygon
  // nested in A. If A covers 100 of q and a nested polygon of A covers 25 of that, the row ends at
  // 75. The directly nested polygons are enough, since their outlines already cover whatever is
  // nested deeper.
  TEntries entries = AreasWithHoles(a, b, q);
  if (entries.empty()) return entries;
  for (int n : aNested) {
    if (!aLayer.FindRecord(n)) continue;
    for (const PlgIntersPrms_st& e : AreasWithHoles(PolygonOutline(aLayer), b, q)) {
      auto same = std::ranges::find(entries, e.Info, &PlgIntersPrms_st::Info);
      if (same != entries.end()) same->Area -= e.Area;
    }
  }
  return entries;
}

// The list is optional for the callers. When given, its former content is dropped, not extended.
void Replace(TLocalArray<unsigned int, 0>* out, const std::vector<std::uint32_t>& infos) {
  if (!out) return;
  out->SetCount(0);
  for (std::uint32_t i : infos) out->Add(i);
}

// Generates the ring as chains in the caller's group of the target; a ring that cannot be stored
// leaves nothing and the run goes on.
void GenerateRing(TPrimitiveCH& target, const PlnPolyline_cl& ring, int userIndex, int type,
                  bool cross) {
  RunOperation(*target.Layer, GroupRule::Own, 0, &target, [&] {
    const PlanePnt_stArr& points = ring.DataRef();
    TPointList line{{&points[0], &points[0] + points.Count()}, {}};
    std::vector<std::uint32_t> made;
    GenerateChain(target, userIndex, type, std::move(line), cross, true, kGenerationEps, made);
    return 0;
  });
}

// The chains along A's intersections with B's polygons, inside the caller's group of the target.
void IntersectionChains(TPrimitivePG& a, TPrimitivePG& b, const TBits* filter, TPrimitiveCH& target,
                        int userIndex, int type, bool cross, std::vector<std::uint32_t>& hit) {
  const TOutline outline = PolygonOutline(a);
  if (outline.empty()) return;
  // A's polygon is built once and reused for each candidate. The window search only compares
  // extents, so a candidate counts as met only when the intersection returns a ring.
  const PlnPolygon_cl polygon = OutlinePolygon(outline);
  for (int q : PolygonsOfWindow(&b, PolygonWindow(a, outline), 0, filter)) {
    if (!b.FindRecord(q)) continue;
    PlnPolyline_clArr rings;
    PG_Intersection2(&b, &polygon, &rings);
    if (rings.Count() == 0) continue;
    // The polygon is listed before its rings are generated, so it is reported even if none of them
    // can be stored.
    hit.push_back(static_cast<std::uint32_t>(q));
    for (int32_t r = 0; r < rings.Count(); ++r)
      GenerateRing(target, rings[r], userIndex, type, cross);
  }
}

}  // namespace

void PG_Intersection(TPrimitivePG* a, TPrimitivePG* b, const TBits* filter,
                     TLocalArray<PlgIntersPrms_st, 0>* out, bool sameType) {
  *out = TLocalArray<PlgIntersPrms_st, 0>(100, 100);
  // A's outline, type and nested list are all taken before the walk, so nothing in the loop
  // depends on where `a` stands.
  const TOutline outline = PolygonOutline(*a);
  if (outline.empty()) return;
  const int type = a->Get_PGType();
  const std::vector<int> aNested = NestedOf(*a);
  // Separate cursors serve the nesting trees: OverlayPolygon moves them from polygon to polygon,
  // while `a` stays on its row and `b` serves the walk.
  TPolygonCursor aLayer(a->Layer), bLayer(b->Layer);
  for (int q : PolygonsOfWindow(b, PolygonWindow(*a, outline), 0, filter)) {
    // A polygon nested in another is counted through the one around it.
    if (!b->FindRecord(q) || b->Get_SurroundPG() != 0) continue;
    for (const PlgIntersPrms_st& e : OverlayPolygon(outline, aNested, *aLayer.pg, *bLayer.pg, q)) {
      // The type is tested on the finished entries, after the areas of nested polygons have been
      // subtracted, so leaving an entry out does not change the areas of the others.
      if (sameType && (!bLayer.pg->FindRecord(e.Info) || bLayer.pg->Get_PGType() != type)) continue;
      out->Add(e);
    }
  }
}

int PG_IntersectionInfo(TPrimitivePG* a, int info, TPrimitivePG* b, const TBits* filter,
                        TLocalArray<PlgIntersPrms_st, 0>* out) {
  // Info 0 skips the search and works on the row the cursor already stands on.
  if (info != 0 && !a->FindRecord(info)) return 1;
  PG_Intersection(a, b, filter, out, false);
  return 0;
}

void PG_QuadIntersection(TPrimitivePG* a, const TUWindow* window, const TBits* filterA, int mode,
                         TPrimitivePG* b, const TBits* filterB,
                         TLocalArray<PlgIntersPrms_cl, 1>* out) {
  *out = TLocalArray<PlgIntersPrms_cl, 1>(1000, 1000);
  // The Infos are collected first, and each polygon is then positioned again, because
  // PG_Intersection works on the cursor's current row.
  for (int p : PolygonsOfWindow(a, *window, mode, filterA)) {
    if (!a->FindRecord(p)) continue;
    PlgIntersPrms_cl row;
    PG_Intersection(a, b, filterB, &row.Intersections, false);
    if (row.Intersections.Count() == 0) continue;
    row.Info = p;
    row.Area = a->Get_Area();
    // Gives back the unused room of the list before the row is stored, as one such list is kept
    // for each polygon reported.
    row.Intersections.SetCapacity(row.Intersections.Count());
    out->Add(row);
  }
  out->SetCapacity(out->Count());
}

void PG_Intersection2(TPrimitivePG* pg, const PlnPolygon_cl* polygon, PlnPolyline_clArr* out) {
  // Cleared first, so that both early returns leave an empty result instead of the rings of an
  // earlier call.
  out->SetCount(0);
  if (polygon->NXMU_GetNumPnts() == 0) return;
  const TOutline outline = PolygonOutline(*pg);
  if (outline.empty()) return;
  OutlinePolygon(outline).NXMU_Intersection(*polygon, *out);
}

int PG_Intersection2Info(TPrimitivePG* pg, int info, const PlnPolygon_cl* polygon,
                         PlnPolyline_clArr* out) {
  if (info != 0 && !pg->FindRecord(info)) return 1;
  PG_Intersection2(pg, polygon, out);
  return 0;
}

int PG_Intersection3(TPrimitivePG* a, TPrimitivePG* b, const TBits* filter, TPrimitiveCH* target,
                     short userIndex, char chainType, bool cross,
                     TLocalArray<unsigned int, 0>* out) {
  std::vector<std::uint32_t> hit;
  // One operation spans all rings. GenerateRing opens its own operation inside it, which keeps the
  // failure of a single ring from ending the run.
  const int code = RunOperation(*target->Layer, GroupRule::Always, 0, target, [&] {
    // The type arrives as a char, which may be signed. The cast restores values above 127: 200
    // passed as -56 becomes 200 again.
    IntersectionChains(*a, *b, filter, *target, userIndex, static_cast<std::uint8_t>(chainType),
                       cross, hit);
    return 0;
  });
  Replace(out, hit);
  return code;
}

int PG_Intersection3Info(TPrimitivePG* a, int info, TPrimitivePG* b, const TBits* filter,
                         TPrimitiveCH* target, short userIndex, char chainType, bool cross,
                         TLocalArray<unsigned int, 0>* out) {
  if (info != 0 && !a->FindRecord(info)) return 1;
  return PG_Intersection3(a, b, filter, target, userIndex, chainType, cross, out);
}

int PG_QuadIntersection2(TPrimitivePG* a, const TUWindow* window, const TBits* filterA, int mode,
                         TPrimitivePG* b, const TBits* filterB, TPrimitiveCH* target,
                         short userIndex, char chainType, bool cross) {
  return RunOperation(*target->Layer, GroupRule::Always, 0, target, [&] {
    // IntersectionChains needs a list for the polygons it meets, but this function does not report
    // them, so the list is discarded.
    std::vector<std::uint32_t> scratch;
    for (int p : PolygonsOfWindow(a, *window, mode, filterA))
      if (a->FindRecord(p))
        IntersectionChains(*a, *b, filterB, *target, userIndex,
                           static_cast<std::uint8_t>(chainType), cross, scratch);
    return 0;
  });
}

int PG_Offset(TPrimitivePG* pg, double distance, double chord, TPrimitiveCH* target,
              short userIndex, char chainType, bool cross, TLocalArray<unsigned int, 0>* out) {
  std::vector<std::uint32_t> made;
  const int code = RunOperation(*target->Layer, GroupRule::Always, 0, target, [&] {
    const TOutline outline = PolygonOutline(*pg);
    // A polygon that is not formed, or an offset that comes out empty, is a success with no
    // chains: the code is 0 and the list is empty.
    if (outline.empty()) return 0;
    PlanePnt_stArr offset;
    PlnPolyline_cl::NXMU_Offset(OutlinePolygon(outline).DataRef(), distance, chord, offset);
    if (offset.Count() == 0) return 0;
    TPointList line{{&offset[0], &offset[0] + offset.Count()}, {}};
    // Called directly in the operation, without the inner one that GenerateRing uses, so a failure
    // here is not confined to the line but becomes the result of the whole call.
    GenerateChain(*target, userIndex, static_cast<std::uint8_t>(chainType), std::move(line), cross,
                  true, kGenerationEps, made);
    return 0;
  });
  // After a failure the collected Infos belong to chains that were undone, so an empty list is
  // handed out instead.
  Replace(out, code == 0 ? made : std::vector<std::uint32_t>{});
  return code;
}
