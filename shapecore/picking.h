// Picking: the primitives under a world point, across the layers of a map or inside one layer,
// honouring the visibility and selectability of layers and kinds and the hidden classes of the
// map's view tree; and the map-wide nearest-item searches of the snapping aids.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TLayer;
class TLayers;
class TMap;

using TPrimInfoArr = TLocalArray<TPrimInfo, 0>;

// Finds answer 0 when something was found (with a hit list: when the list is not empty, entries
// that were in it before the call included) and 1 when not. Without a hit list *prim is the kind
// table positioned on the hit. A kind table that cannot be searched answers the code of its error,
// so that a broken table does not read as "not found".

// Over the layers of the list, first to last (forward) or last to first; hidden or unselectable
// layers are passed over silently.
int Find(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim, int forward,
         TPrimInfoArr* hits);
int FindForward(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim,
                TPrimInfoArr* hits);
int FindBackward(TLayers* layers, const TUPoint* point, double tolerance, TPrimitive** prim,
                 TPrimInfoArr* hits);
// Inside one layer of a map, its kinds in their drawing order (backward: the topmost first). A
// hidden or unselectable layer is refused: 1, nothing found (the map views tell the user why,
// edit_frame::PickBackward).
int LR_FindForward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim,
                   TPrimInfoArr* hits);
int LR_FindBackward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim,
                    TPrimInfoArr* hits);
// The view flags of the layer's item and of its kind item with the kind's hidden-class mask; 1
// (everything cleared) for a null layer or a kind outside 0..8.
int LR_GetObjFilters(TLayer* layer, int kind, char* layerVisible, char* layerSelectable,
                     char* kindVisible, char* kindSelectable, TBits** hidden);

// The nearest items over the visible and selectable layers of the map, first layer first: 0 when
// one was taken, 1 when none (the distance stays the largest double), else the code of a failure.
int MP_CHClosestPnt(TMap* map, const TUWindow* window, const TUPoint* point, double tolerance,
                    int* info, int* segment, TUPoint* foot, int* reserved, double* distance,
                    char* position);
int MP_CHClosestVertex(TMap* map, const TUWindow* window, const TUPoint* point, double tolerance,
                       int* info, int* vertex, TUPoint* at, int* reserved, double* distance);
// The crossing of the line through a and b nearest to b; the own chain of the own layer is left
// out.
int MP_CHStraightPnt(TMap* map, const TUWindow* window, TLayer* ownLayer, int ownChain,
                     const TUPoint* a, const TUPoint* b, double tolerance, int* info, int* segment,
                     TUPoint* crossing, int* reserved, double* distance, char* atVertex);
int MP_SBNearestItem(TMap* map, const TUWindow* window, const TUPoint* point, double unused,
                     TUPoint* position, double* distance);
int MP_GSNearestItem(TMap* map, const TUPoint* point, double tolerance, TUPoint* position,
                     double* distance);
// The polygon (resp. free text) at the point over the visible layers, last layer first; *prim is
// the table positioned on it, null when nothing was found.
int MP_PGFind(TMap* map, TUPoint point, double tolerance, TPrimitive** prim);
int MP_TXFind(TMap* map, TUPoint point, double tolerance, TPrimitive** prim);
