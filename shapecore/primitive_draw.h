// Drawing of one primitive onto a map canvas: the current record of a kind cursor (Info 0) or the
// record with that Info, with the bundle its layer's classes give it, optionally in one colour
// (-1 keeps the bundle's colours), then the bitmap is copied to the window.
#pragma once

#include <cstdint>

class TPrimitive;
class TPrimitiveCanvas;
class TPrimitiveCH;
class TPrimitiveGS;
class TPrimitiveIX;
class TPrimitiveND;
class TPrimitivePG;
class TPrimitiveSB;
class TPrimitiveTX;

// The modes of DrawPG: the fill of its class, an outline in the colour, a fill in the colour.
namespace polygon_draw_mode {
inline constexpr int kFill = 0;
inline constexpr int kOutline = 1;
inline constexpr int kColorFill = 2;
}  // namespace polygon_draw_mode

// Each returns 0 or engine_error::kFailed. A missing Info gives 0 for chains and nodes,
// engine_error::kFailed for the rest.
int DrawCH(TPrimitiveCH& chains, int info, TPrimitiveCanvas& canvas, std::int32_t color);
int DrawND(TPrimitiveND& nodes, int info, TPrimitiveCanvas& canvas);
int DrawPG(TPrimitivePG& polygons, int info, TPrimitiveCanvas& canvas, std::int32_t color,
           int mode);
int DrawSB(TPrimitiveSB& symbols, int info, TPrimitiveCanvas& canvas, std::int32_t color);
int DrawTX(TPrimitiveTX& texts, int info, TPrimitiveCanvas& canvas, std::int32_t color);
int DrawGS(TPrimitiveGS& points, int info, TPrimitiveCanvas& canvas, std::int32_t color);
// Draws without copying; a failure while drawing gives 0.
int DrawIX(TPrimitiveIX& images, int info, TPrimitiveCanvas& canvas, std::int32_t color);
// Dispatch by the cursor's kind; a raster tile draws nothing.
void DrawPrimitive(TPrimitive& primitive, int info, TPrimitiveCanvas& canvas, std::int32_t color,
                   int mode);
