// Nesting of formed polygons in a window, built on the surrounding-polygon bookkeeping of forming.
#include "shapecore/polygon_nesting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "planemath/polygon.h"
#include "shapecore/chain_queries.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/row_edit.h"

namespace {

// An outline is closed when its ends meet this closely.
constexpr double kClosed = 1e-9;

// The closed outline of the positioned polygon (the joined points of its bounding chains), or
// none for an unformed polygon or an outline that does not close.
std::vector<PlanePnt_st> Outline(TPrimitivePG& pg) {
  const int n = pg.Get_ChainsCount();
  if (n <= 0) return {};
  TLocalArray<unsigned int, 0> chains(n);
  const std::int32_t* c = pg.Get_ChainsPtr();
  for (int i = 0; i < n; ++i) chains.Add(static_cast<unsigned int>(c[i]));
  TLocalArray<PlanePnt_st, 0> points;
  TLocalArray<unsigned int, 0> infos;
  CH_ConectedCHsPnts(pg.Layer->Get_CH(), &chains, &points, &infos);
  if (points.Count() < 4) return {};
  const PlanePnt_st& a = points[0];
  const PlanePnt_st& b = *points.Last();
  if (std::fabs(a.x - b.x) > kClosed || std::fabs(a.y - b.y) > kClosed) return {};
  return {points.begin(), points.end()};
}

// The polygons whose window lies inside the window, collected before the sweep changes rows.
std::vector<int> PolygonsInside(TPrimitivePG* pg, const TUWindow& window) {
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(pg, window, kSearchInside, nullptr); hit; hit = find.FindNext())
    infos.push_back(pg->Get_Info());
  return infos;
}

// True when every vertex of the inner ring but its closing one lies strictly inside the outer
// ring: a vertex on the boundary means the two touch, which is no nesting.
bool StrictlyInside(const std::vector<PlanePnt_st>& inner, const std::vector<PlanePnt_st>& outer,
                    double tolerance) {
  const int n = static_cast<int>(outer.size());
  return std::all_of(inner.begin(), inner.end() - 1, [&](const PlanePnt_st& p) {
    return PlnPolygon_cl::NXMU_PntInPolygon(n, outer.data(), p, tolerance) == 1;
  });
}

}  // namespace

void FindNestedPolygons(TPrimitivePG* pg, TPrimitivePG* other) {
  const std::vector<PlanePnt_st> outline = Outline(*pg);
  if (outline.empty()) return;
  const int info = pg->Get_Info(), type = pg->Get_PGType();
  const double fullArea = pg->Get_FullArea();
  const double tolerance = pg->Layer->Get_DistanceEps();
  for (int q : PolygonsInside(other, Transformhelpers::UWindow_OfPoints(
                                         outline.data(), static_cast<int>(outline.size())))) {
    if (q == info || !other->FindRecord(q)) continue;
    if (other->Get_PGType() != type || !other->Get_IsFormed() || other->Get_SurroundPG() == info)
      continue;
    const std::vector<PlanePnt_st> inner = Outline(*other);
    if (inner.empty() || !StrictlyInside(inner, outline, tolerance)) continue;
    int surround = other->Get_SurroundPG();
    const double innerArea = other->Get_FullArea();
    if (surround != 0) {
      // The smaller of two surrounding polygons is the nearer one.
      if (other->FindRecord(surround)) {
        if (other->Get_FullArea() < fullArea) continue;
      } else {
        surround = 0;
      }
    }
    PG_SetSurrPG(pg, q, innerArea, surround, info);
  }
}

int PG_Nested(TPrimitivePG* pg, const TUWindow& window) {
  const std::vector<int> polygons = PolygonsInside(pg, window);
  if (polygons.empty()) return 0;
  TLayer& layer = *pg->Layer;
  TPulseScope pulses(layer, prim_kind::Polygon, window);
  return RunOperation(layer, GroupRule::Always, engine_error::kSystem, pg, [&] {
    TPolygonCursor other(&layer);
    for (int info : polygons) {
      if (!pg->FindRecord(info)) continue;
      layer.PulseFunc(pg->Get_Window());
      try {
        FindNestedPolygons(pg, other.pg);
      } catch (const Exception&) {
        // A polygon whose outline or neighbours cannot be read keeps its nesting as it was.
      }
    }
    layer.PulseFunc(100);
    return 0;
  });
}
