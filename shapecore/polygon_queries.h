// Read-only polygon queries: the outline, the polygon or marker at a point, the centroid, the area
// split of a parcel, the neighbours across the bounding chains and the polygon label types, and the
// window walk over polygons that the polygon operations share.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/chain_queries.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class PlnPolygon_cl;
class TPrimitivePG;

// True when the user-index filter (null: none) admits the index.
bool FilterAdmits(const TBits* filter, int userIndex);
// The polygon finds admit the classes whose bit is set, while the view tree's mask hides them:
// the filter that admits what the mask (null: none) does not hide.
TBits AdmittedClasses(const TBits* hidden);
// The Infos of the polygons of the window (mode 1: lying inside, 0: meeting it) that the filter
// admits, in search order. Taken before a change, so that the change does not disturb the walk.
std::vector<int> PolygonsOfWindow(TPrimitivePG* pg, const TUWindow& window, int mode,
                                  const TBits* filter);
// The outline of the positioned polygon, first point repeated last: from the map's view cache when
// it holds it, else joined from the bounding chains; empty when the polygon is not formed.
std::vector<PlanePnt_st> PolygonOutline(TPrimitivePG& pg);
// The outline as a polygon of the geometry library with the library's own tolerances.
PlnPolygon_cl OutlinePolygon(const std::vector<PlanePnt_st>& outline);
// The box of the outline, or the marker's degenerate window when there is none.
TUWindow PolygonWindow(TPrimitivePG& pg, const std::vector<PlanePnt_st>& outline);

// The outline with the layer's tolerances, or empty when it is not closed within 1e-9 or has
// fewer than 4 points.
void PG_GetPnts(TPrimitivePG* pg, PlnPolygon_cl* out);
// The centroid of the outline; the marker when the polygon is not formed.
void PG_WeightCentre(TPrimitivePG* pg, TUPoint* out);
// The parcel split of the polygon's outline (Info 0: the current row): 0 with *result set, 1 when
// the Info is not found.
int PG_SplitArea(TPrimitivePG* pg, int info, const PlanePnt_st& from, const PlanePnt_st& to,
                 const PlanePnt_st& reference, double area, unsigned mode,
                 TLocalArray<PlanePnt_st, 0>* cut, int* result);
// The smallest formed polygon holding the point, else a marker within the tolerance: 0 with the
// cursor on it, 1 when none. Hits (may be null) get the markers met, then the formed polygons
// holding the point, the largest first.
int PG_Find(TPrimitivePG* pg, const TUPoint* point, double tolerance, const TBits* filter,
            int* info, TLocalArray<TPrimInfo, 0>* hits);
// The first marker within the tolerance of the point: 0 with the cursor on it, 1 when none.
int PG_MKFind(TPrimitivePG* pg, const TUPoint* point, double tolerance, const TBits* filter,
              int* info, TLocalArray<TPrimInfo, 0>* hits);

// One bounding chain of a polygon and the polygon on its other side (0: none).
struct TNeighbour {
  std::int32_t Polygon;
  std::int32_t Chain;
};
// The neighbours of the positioned polygon, sorted by neighbour; 0, 1 when a chain is missing.
int PG_GetNeighbours(TPrimitivePG* pg, std::vector<TNeighbour>* out);
// The polygon label types: number, area, number/area.
void PG_LBtypesInfo(std::uint8_t* count, const TLBtypeInfo** table);
