// The coordinate grid of a map drawing: crosses at round coordinates and the lines of the map
// sheets of the standard scales.
#pragma once

#include <cstdint>

#include "utils/transform_helpers.h"

class TBundles;
class TPrimitives;

// Symbol bundle `index` at every crossing of a grid whose spacing follows the view scale; `color`
// -1 keeps the bundle's colours. 0, or engine_error::kFailed on an error.
int DrawCrosses(TPrimitives& drawer, TBundles& bundles, int index, std::int32_t color);
// The sheet lines of the view scale (1:1000 to 1:100000) inside `window` and the drawer's world
// window, with line bundle `index`. 0, or engine_error::kFailed on an error.
int DrawSheets(TUWindow window, TPrimitives& drawer, TBundles& bundles, int index,
               std::int32_t color);
