// DrawMap: the walk of one map drawing. The cached search gives the visible records of the window
// layer by layer and kind by kind; TMapPainter draws each; the grid comes last.
#include "shapecore/map_draw.h"

#include <QPainter>

#include "layerstore/cache.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/pulse.h"
#include "shapecore/map_grid.h"
#include "shapecore/map_painter.h"
#include "viewkit/primitives.h"

namespace {

constexpr unsigned kVisibleOnly = 1;
constexpr int kGridBundle = 22;

// Puts the painter's drawing mode back however the drawing ends.
class TDrawingMode {
public:
  TDrawingMode(QPainter& dc, QPainter::CompositionMode mode) : dc_(dc), previous_(dc.compositionMode()) {
    dc.setCompositionMode(mode);
  }
  ~TDrawingMode() { dc_.setCompositionMode(previous_); }
  TDrawingMode(const TDrawingMode&) = delete;
  TDrawingMode& operator=(const TDrawingMode&) = delete;

private:
  QPainter& dc_;
  QPainter::CompositionMode previous_;
};

void DrawRecords(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles, const TUWindow& window,
                 const TDrawMapFlags& flags, IThemeFilter* filter, const TLayer* only) {
  TMapPainter painter(map, drawer, bundles, filter, flags.Contrast != 0, flags.Thick != 0);
  if (filter) filter->PaintHatches(window, drawer, pulse);
  TCachedSearch search(&map);
  if (!search.Init(map.Layers.get(), window, 0, kVisibleOnly, 1)) return;
  while (search.Next()) {
    TLayer* layer = search.Get_Layer();
    if (only && layer->LID != only->LID) continue;
    if (painter.Draw(*search.Get_Info(), *layer, search.Get_Primitive()) && pulse) pulse(0);
  }
  if (map.TempObjFilter.Flags[map_option::kCrosses]) DrawCrosses(drawer, bundles, kGridBundle, -1);
  if (map.TempObjFilter.Flags[map_option::kSheetGrid]) DrawSheets(map.Get_Extent(), drawer, bundles, kGridBundle, -1);
}

}  // namespace

int DrawMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles, const TUWindow* window,
            const TDrawMapFlags* flags, IThemeFilter* filter, const TLayer* layer) {
  const TUWindow area = window ? *window : drawer.Get_WorldWind();
  const TDrawMapFlags options = flags ? *flags : TDrawMapFlags{};
  QPainter& dc = *drawer.DC();
  dc.setBackgroundMode(Qt::TransparentMode);
  try {
    TDrawingMode mode(dc, options.Contrast ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    DrawRecords(map, drawer, pulse, bundles, area, options, filter, layer);
  } catch (const EUserBreak&) {
    return 0;
  }
  return 0;
}
