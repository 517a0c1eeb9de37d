// The checking modes of a map view: boundaries that lack a polygon on a side, and polygons that
// are not formed, drawn in one colour over the drawer's world window.
#pragma once

#include <cstdint>

#include "shapecore/theme_filter.h"

class TBundles;
class TPrimitiveCH;
class TPrimitivePG;
class TPrimitives;

// True when a chain of this type misses a polygon it bounds: type 1 has none of types 1 to 4 on
// either side; types 2 to 4 have none of their type or higher on at least one side.
bool IsFreeChain(TPrimitiveCH& chain);

// Line bundle `index` in `color` for every free chain of the window. A user break ends quietly
// with 0; other exceptions pass after the drawing mode is restored.
int DrawFreeChains(TPrimitiveCH& chains, TPrimitives& drawer, const TDrawPulse& pulse,
                   TBundles& bundles, std::int32_t color, int index);
// Marker bundle `index` in `color`, twice its size, at every polygon of the window that is not
// formed.
int DrawFreePoligons(TPrimitivePG& polygons, TPrimitives& drawer, const TDrawPulse& pulse,
                     TBundles& bundles, std::int32_t color, int index);
