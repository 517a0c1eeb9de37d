// Polygon nesting: a formed polygon that lies strictly inside another formed polygon of its type
// is listed as nested in the smallest such polygon, and the net area of that polygon leaves its
// area out. Forming never sets nesting; this window sweep does.
#pragma once

#include "utils/transform_helpers.h"

class TPrimitivePG;

// Nests the formed polygons inside the window in one update group. A polygon whose nesting step
// fails is skipped; 0, or the code of the failure that ended the sweep (21131 when it has none).
int PG_Nested(TPrimitivePG* pg, const TUWindow& window);
// Nests in the positioned polygon P every formed polygon of its type inside its outline whose
// present surrounding polygon is larger than P (or missing). `other` is a second polygon cursor
// of the layer, used for the candidates so that pg stays on P.
void FindNestedPolygons(TPrimitivePG* pg, TPrimitivePG* other);
