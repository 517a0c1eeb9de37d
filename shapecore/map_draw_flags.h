// The options of DrawMap and PlotMap (map_draw.h), which the painter of one drawing reads too.
#pragma once

#include <cstdint>

// The two drawing flags of DrawMap: contrast draws everything but raster tiles inverted; thick
// draws every chain 3 mm wide and polygon outlines 4 mm.
struct TDrawMapFlags {
  std::uint8_t Contrast = 0;
  std::uint8_t Thick = 0;
};

// The options of PlotMap: a polygon to emphasise and the size factors of texts and symbols.
struct TPlotMapFlags {
  static constexpr std::int32_t nNoOutlinePolygon = -1;
  static constexpr std::int32_t nViewIndexNoFill = -1;
  static constexpr std::int32_t nViewIndexDefFill = -2;   // the polygon's own view index
  static constexpr std::int32_t nOutlinePolyDefClr = -1;  // the bundle's own colour
  static constexpr double dTextScaleDef = 1.0;            // the standard factor 1.2
  static constexpr double dSymbolScaleDef = 1.0;          // the standard factor 1.2

  std::int32_t OutlinePolygon = nNoOutlinePolygon;  // Info of the polygon to emphasise
  std::int32_t OutlineLID = 0;                      // its layer id
  bool DrawOutline = false;                         // its outline in solid black
  std::int32_t FillViewIndex = nViewIndexNoFill;
  std::int32_t OutlinePolyColor = nOutlinePolyDefClr;  // its fill colour
  double TextScale = dTextScaleDef;
  double SymbolScale = dSymbolScaleDef;
};
