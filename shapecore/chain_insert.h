// InsertChain: stores one chain without cutting anything, attaching its ends to nodes, and the
// cleaning of point lists that every insertion shares. Point infos travel with their points.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/transform_helpers.h"

class TLayer;
class TPrimitiveCH;

// A point list with its infos (infos empty, or one per point).
struct TPointList {
  std::vector<TUPoint> Points;
  std::vector<std::int32_t> Infos;
};

// Drops points within the tolerance of the point kept before them; a line whose ends coincide is
// closed exactly. The infos of dropped points go with them.
void ExclCoincident(TPointList& list, double tolerance);
// Drops colinear vertices; the remaining points keep their infos. True when some went.
bool ExclColinear(TPointList& list, double eps, double distanceEps, double colinearEps);

// Stores the chain, its coincident points dropped and every other vertex kept; its Info, or 0 when
// fewer than 2 points remain. Raises 20492
// when snapping its ends to nodes collapses it, 20522 for a duplicated line.
int InsertChain(TPrimitiveCH& ch, int userIndex, int type, TPointList list);
