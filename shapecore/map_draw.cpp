// DrawMap: the walk of one map drawing. The cached search gives the visible records of the window
// layer by layer and kind by kind; TMapPainter draws each; the grid comes last.
#include "shapecore/map_draw.h"

#include <QPainter>

#include "layerstore/cache.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/pulse.h"
#include "shapecore/map_grid.h"
#include "shapecore/map_painter.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

// Runs one drawing pass over a map, for the screen or for print. Both entry points set a
// composition mode, build a painter for this pass and hand it to DrawRecords, which lets the
// filter paint hatches, then draws the records the cached search yields, then the grid. A print
// first fills its emphasised polygon, so that everything later lies over it. An EUserBreak thrown
// on the way unwinds the mode guard and ends the call with 0.
constexpr unsigned kVisibleOnly = 1;
constexpr int kGridBundle = 22;

// Puts the painter's drawing mode back however the drawing ends.
class TDrawingMode {
public:
  // The old mode is read in the initializer list, before the body sets the new one; the other
  // order would save the new mode.
  TDrawingMode(QPainter& dc, QPainter::CompositionMode mode)
      : dc_(dc), previous_(dc.compositionMode()) {
    dc.setCompositionMode(mode);
  }
  ~TDrawingMode() { dc_.setCompositionMode(previous_); }
  TDrawingMode(const TDrawingMode&) = delete;
  TDrawingMode& operator=(const TDrawingMode&) = delete;

private:
  QPainter& dc_;
  QPainter::CompositionMode previous_;
};

// Walks the visible records of the window through the painter; the grid comes last.
void DrawRecords(TMap& map, TMapPainter& painter, TPrimitives& drawer, const TDrawPulse& pulse,
                 TBundles& bundles, const TUWindow& window, IThemeFilter* filter,
                 const TLayer* only, bool sheets) {
  // Hatches go down before the records, so lines, symbols and texts stay visible over them.
  if (filter) filter->PaintHatches(window, drawer, pulse);
  TCachedSearch search(&map);
  // A search that does not start ends the whole walk, grid included.
  if (!search.Init(map.Layers.get(), window, 0, kVisibleOnly, 1)) return;
  while (search.Next()) {
    TLayer* layer = search.Get_Layer();
    if (only && layer->LID != only->LID) continue;
    // The pulse follows only records the painter reports as handled; a skipped one returns false
    // and gives no pulse.
    if (painter.Draw(*search.Get_Info(), *layer, search.Get_Primitive()) && pulse) pulse(0);
  }
  // Crosses cover the drawer's world window whatever `window` was passed, while sheet lines are
  // also held to the map's extent. Both result codes are dropped, so a grid error does not change
  // the result of the drawing.
  if (map.TempObjFilter.Flags[map_option::kCrosses]) DrawCrosses(drawer, bundles, kGridBundle, -1);
  if (sheets && map.TempObjFilter.Flags[map_option::kSheetGrid])
    DrawSheets(map.Get_Extent(), drawer, bundles, kGridBundle, -1);
}

// The emphasised polygon of a plot, filled before everything else.
void FillOutlinePolygon(TMap& map, TPrimitives& drawer, TBundles& bundles,
                        const TPlotMapFlags& flags) {
  if (flags.OutlinePolygon == TPlotMapFlags::nNoOutlinePolygon ||
      flags.FillViewIndex == TPlotMapFlags::nViewIndexNoFill)
    return;
  TLayer* layer = map.GetLayer(flags.OutlineLID);
  if (!layer) return;
  TPrimitivePG* pg = layer->Get_PG();
  // FindRecord positions the layer's polygon cursor, and the reads below take that record.
  if (!pg || !pg->FindRecord(flags.OutlinePolygon)) return;
  // The value -2 looks up the view index from the polygon's user index; another value, say 7, is
  // itself the fill bundle's index.
  const int index = flags.FillViewIndex == TPlotMapFlags::nViewIndexDefFill
                        ? layer->Get_ViewIndex(prim_kind::Polygon, pg->Get_UserIndex())
                        : flags.FillViewIndex;
  TPolygonBundle fill;
  bundles.GetBundleRepr(BundleKind::kFills, index, fill);
  if (flags.OutlinePolyColor != TPlotMapFlags::nOutlinePolyDefClr)
    fill.Color = static_cast<std::uint32_t>(flags.OutlinePolyColor);
  const int count = pg->Get_PolyPolygonPointsCount();
  const int rings = pg->Get_PolyPolygonPointsVppCount();
  // A single ring passes the address of the total as its one-element list of ring sizes; the
  // stored list is used only from two rings on.
  drawer.Polygon(fill, count, pg->Get_PolyPolygonPointsPtr(), rings,
                 rings > 1 ? pg->Get_PolyPolygonPointsVppPtr() : &count);
}

}  // namespace

int DrawMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TUWindow* window, const TDrawMapFlags* flags, IThemeFilter* filter,
            const TLayer* layer) {
  const TUWindow area = window ? *window : drawer.Get_WorldWind();
  const TDrawMapFlags options = flags ? *flags : TDrawMapFlags{};
  QPainter& dc = *drawer.DC();
  dc.setBackgroundMode(Qt::TransparentMode);
  try {
    // The guard lives inside the try block, so the old mode is back before the handler runs.
    TDrawingMode mode(dc, options.Contrast ? QPainter::RasterOp_NotDestination
                                           : QPainter::CompositionMode_SourceOver);
    TMapPainter painter(map, drawer, bundles, filter, options.Contrast != 0, options.Thick != 0);
    DrawRecords(map, painter, drawer, pulse, bundles, area, filter, layer, true);
  } catch (const EUserBreak&) {
    return 0;
  }
  return 0;
}

int PlotMap(TMap& map, TPrimitives& drawer, const TDrawPulse& pulse, TBundles& bundles,
            const TPlotMapFlags* flags, IThemeFilter* filter) {
  // The painter keeps a pointer to these options, so this copy has to outlive it.
  const TPlotMapFlags options = flags ? *flags : TPlotMapFlags{};
  QPainter& dc = *drawer.DC();
  dc.setBackgroundMode(Qt::TransparentMode);
  try {
    TDrawingMode mode(dc, QPainter::CompositionMode_SourceOver);
    FillOutlinePolygon(map, drawer, bundles, options);
    TMapPainter painter(map, drawer, bundles, filter, options);
    DrawRecords(map, painter, drawer, pulse, bundles, drawer.Get_WorldWind(), filter, nullptr,
                false);
  } catch (const EUserBreak&) {
    return 0;
  }
  return 0;
}
