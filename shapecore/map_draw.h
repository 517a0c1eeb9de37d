// DrawMap: draws everything visible of a map in a world window onto a bound drawer, from the
// layers' view caches, in the order of the map's layer list and each layer's kind list. PlotMap is
// its variant for printed maps and pictures.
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
int DrawMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TUWindow* window, const TDrawMapFlags* flags, IThemeFilter* filter,
            const TLayer* layer);

// The options of PlotMap: a polygon to emphasise and the size factors of texts and symbols.
struct TPlotMapFlags {
  static const std::int32_t nNoOutlinePolygon;   // -1
  static const std::int32_t nViewIndexNoFill;    // -1
  static const std::int32_t nViewIndexDefFill;   // -2: the polygon's own view index
  static const std::int32_t nOutlinePolyDefClr;  // -1: the bundle's own colour
  static const double dTextScaleDef;             // 1.0: the standard factor 1.2
  static const double dSymbolScaleDef;           // 1.0: the standard factor 1.2

  std::int32_t OutlinePolygon = nNoOutlinePolygon;  // Info of the polygon to emphasise
  std::int32_t OutlineLID = 0;                      // its layer id
  bool DrawOutline = false;                         // its outline in solid black
  std::int32_t FillViewIndex = nViewIndexNoFill;
  std::int32_t OutlinePolyColor = nOutlinePolyDefClr;  // its fill colour
  double TextScale = dTextScaleDef;
  double SymbolScale = dSymbolScaleDef;
};

// Draws the drawer's whole world window, all visible layers, in copy mode, at paper sizes, with
// grid crosses and without the sheet grid. `flags` null: all defaults.
int PlotMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TPlotMapFlags* flags, IThemeFilter* filter);
