// The second way of forming the polygons of a window, and of nesting them: the window's chains,
// nodes and unformed markers are copied into memory once, every marker's start chains are found in
// one pass over all segments, and the rings are walked on the copies. Rings are stored through the
// same row operations as the first forming.
#pragma once

#include "layerstore/primitive.h"

class CCacheManager;
class TPrimitiveCH;
class TPrimitivePG;

// Forms the unformed markers inside the window. 0 when done or when the window holds no unformed
// marker; 1 when it holds no usable chain; 20736 when a walk ran past the ring limit (the other
// markers are formed); the code of a failure that undid the whole run.
int PG_QuadFormingNEW(TPrimitivePG* pg, const TUWindow* window);
// Nests every formed polygon inside the window in the smallest polygon of its type whose outline
// holds its marker; 0 or the code of the failure that undid the run.
int PG_NestedNEW(TPrimitivePG* pg, const TUWindow* window);
// Copies every chain lying inside the window into the store as a chain record (type, first node,
// last node, point count, points), keyed by its Info.
void LoadLNs_inCache(CCacheManager* cache, TPrimitiveCH* ch, const TUWindow* window);
