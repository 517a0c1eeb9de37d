// DrawMap: draws everything visible of a map in a world window onto a bound drawer, from the
// layers' view caches, in the order of the map's layer list and each layer's kind list.
#pragma once

#include <cstdint>

#include "shapecore/theme_filter.h"
#include "utils/transform_helpers.h"

class TBundles;
class TLayer;
class TMap;
class TPrimitives;

// The two drawing flags of DrawMap: contrast draws everything but raster tiles inverted; thick
// draws every chain 3 mm wide and polygon outlines 4 mm.
struct TDrawMapFlags {
  std::uint8_t Contrast = 0;
  std::uint8_t Thick = 0;
};

// The drawer must be active with its transformation set. `window` null: the drawer's world window;
// `layer` not null: only that layer's records. A user break ends quietly with 0; every other
// exception passes after the drawing mode is restored.
int DrawMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles, const TUWindow* window,
            const TDrawMapFlags* flags, IThemeFilter* filter, const TLayer* layer);
