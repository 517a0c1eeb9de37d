// DrawMap: draws everything visible of a map in a world window onto a bound drawer, from the
// layers' view caches, in the order of the map's layer list and each layer's kind list. PlotMap is
// its variant for printed maps and pictures.
#pragma once

#include <cstdint>

#include "shapecore/map_draw_flags.h"
#include "shapecore/theme_filter.h"
#include "utils/transform_helpers.h"

class TBundles;
class TLayer;
class TMap;
class TPrimitives;

// The drawer must be active with its transformation set. `window` null: the drawer's world window;
// `layer` not null: only that layer's records. A user break ends quietly with 0; every other
// exception passes after the drawing mode is restored.
int DrawMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TUWindow* window, const TDrawMapFlags* flags, IThemeFilter* filter,
            const TLayer* layer);

// Draws the drawer's whole world window, all visible layers, in copy mode, at paper sizes, with
// grid crosses and without the sheet grid. `flags` null: all defaults.
int PlotMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TPlotMapFlags* flags, IThemeFilter* filter);
