// The highlight of a window's primitive on the map view.
#include "edkit/form_parts.h"

#include "layerstore/primitive.h"
#include "shapecore/primitive_draw.h"
#include "viewkit/panel_wst.h"

namespace {

// Drawn in yellow (0x00BBGGRR) over its own bundle.
constexpr std::int32_t kHighlightColor = 0xFFFF;
constexpr int kHighlightMode = 1;

}  // namespace

void HighlightPrimitive(TPanelWst* view, TPrimitive* prim, bool select) {
  if (!view || !prim) return;
  if (select) {
    DrawPrimitive(*prim, 0, *view, kHighlightColor, kHighlightMode);
    return;
  }
  view->InvalidateUWindow(prim->Get_Window());
  view->UpdateInvalidUWindows();
}
