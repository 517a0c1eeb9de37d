// Drawing of one primitive: every function shares one frame (find the record, bind the drawer to
// the bitmap unless the caller has, draw, unbind, copy to the window) and differs only in what it
// draws in between.
#include "shapecore/primitive_draw.h"

#include <QPainter>

#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "tools/paint_style.h"
#include "utils/exception.h"
#include "viewkit/bundles.h"
#include "viewkit/primitive_canvas.h"
#include "viewkit/primitives.h"

namespace {

// Used for markers and points, which are drawn without an alignment of their own; symbols and
// texts pass the one stored in their row.
constexpr std::uint8_t kMarkerAlign = 102;

// What differs between the drawing functions outside the drawing itself: whether the bitmap is
// copied to the window afterwards, whether an error while drawing is reported as success, and what
// is returned when the record is not found.
struct Frame {
  bool blit = true;
  bool quietDrawError = false;
  int missing = engine_error::kFailed;
};

// The layer, its map and the map's bundles may each be absent. The exception is thrown from inside
// the draw step, where Framed catches it and turns it into a result code.
TBundles& BundlesOf(TPrimitive& p) {
  TLayer* layer = p.Layer;
  if (!layer || !layer->Map || !layer->Map->Bundles) throw Exception("Няма изгледи за рисуване");
  return *layer->Map->Bundles;
}

// The value -1 means that the primitive keeps the colours of its bundle; any other value replaces
// all three.
void Recolor(std::uint32_t (&colors)[3], std::int32_t color) {
  if (color != -1) colors[0] = colors[1] = colors[2] = static_cast<std::uint32_t>(color);
}

// The ratio of the view's scale to the drawer's own: 2000 against 1000 gives 2. Symbols, points,
// texts and images are drawn with it, while markers pass a fixed 1.0.
double ZoomFactor(const TPrimitives& drawer) { return drawer.ViewScale() / drawer.Get_Scale(); }

template <class Draw>
int Framed(TPrimitive& p, int info, TPrimitiveCanvas& canvas, const Frame& frame, Draw&& draw) {
  TPrimitives& drawer = canvas.Drawer();
  // Tells whether this call did the binding. Only then does it unbind, so a drawer that the caller
  // activated stays active for the caller's next primitive.
  bool bound = false;
  const auto unbind = [&] {
    if (!bound) return;
    // Cleared before the calls that may throw, so that the second unbind in the error path below
    // does not repeat the release.
    bound = false;
    drawer.Deactivate();
    canvas.ReleaseDC();
  };
  try {
    // Done before any binding, so a missing record leaves the canvas untouched.
    if (info != 0 && !p.FindRecord(info)) return frame.missing;
    if (!drawer.Active()) {
      QPainter* dc = canvas.GetDC();
      // Set between GetDC and Activate: if Activate throws, the handler knows that the DC has to
      // be released, and it deactivates the drawer only if it did become active.
      bound = true;
      drawer.Activate(dc);
    }
  } catch (...) {
    // An error during the clean-up is swallowed, so the caller gets the result code and no
    // exception leaves the frame.
    try {
      if (bound && drawer.Active()) drawer.Deactivate();
      if (bound) canvas.ReleaseDC();
    } catch (...) {
    }
    return engine_error::kFailed;
  }
  try {
    draw(drawer);
    // A binding made here is released before the bitmap is copied, so that painting on it has
    // ended by then.
    unbind();
    if (frame.blit) canvas.BitBlt();
    return 0;
  } catch (...) {
    try {
      unbind();
    } catch (...) {
    }
    // The quiet setting covers only this second stage. A failure to find the record or to bind the
    // drawer is reported in any case.
    return frame.quietDrawError ? 0 : engine_error::kFailed;
  }
}

// Keeps the painter from filling the background behind a symbol. The mode is not put back, so it
// stays in force for whatever is drawn next with the same painter.
void Transparent(TPrimitives& drawer) { drawer.DC()->setBackgroundMode(Qt::TransparentMode); }

// Draws without rotation and at factor 1.0, so the size does not follow the zoom factor.
void Marker(TPrimitives& drawer, TBundles& bundles, int index, const TUPoint& at) {
  TSymbolBundle marker;
  bundles.GetBundleRepr(BundleKind::kMarkers, index, marker);
  Transparent(drawer);
  drawer.Symbol(marker, kMarkerAlign, 0.0, at, 1.0);
}

void FillRings(TPrimitives& drawer, TPrimitivePG& pg, const TPolygonBundle& fill) {
  const int count = pg.Get_PolyPolygonPointsCount();
  const int rings = pg.Get_PolyPolygonPointsVppCount();
  // A polygon without holes keeps no ring counts: its one ring is all its points.
  const std::int32_t* sizes = rings > 1 ? pg.Get_PolyPolygonPointsVppPtr() : &count;
  // The points of all rings lie one after another, and `sizes` tells where each ring ends: rings
  // of 5 and 4 points give a count of 9 with sizes 5 and 4. Without holes `sizes` points to the
  // local count, which is valid only during this call.
  drawer.Polygon(fill, count, pg.Get_PolyPolygonPointsPtr(), rings, sizes);
}

}  // namespace

int DrawCH(TPrimitiveCH& chains, int info, TPrimitiveCanvas& canvas, std::int32_t color) {
  // A chain that is not found counts as success, so a caller drawing a list of chains can go on
  // past it.
  return Framed(chains, info, canvas, {.missing = 0}, [&](TPrimitives& drawer) {
    TLineBundle line;
    BundlesOf(chains).GetBundleRepr(
        BundleKind::kLines, chains.Layer->Get_ViewIndex(prim_kind::Chain, chains.Get_UserIndex()),
        line);
    Recolor(line.Colors, color);
    drawer.Polyline(line, chains.Get_PointsCount(), chains.Get_PointsPtr());
  });
}

int DrawND(TPrimitiveND& nodes, int info, TPrimitiveCanvas& canvas) {
  return Framed(nodes, info, canvas, {.missing = 0}, [&](TPrimitives& drawer) {
    Marker(drawer, BundlesOf(nodes),
           nodes.Layer->Get_ViewIndex(prim_kind::Node, nodes.Get_UserIndex()), nodes.Get_Pos());
  });
}

int DrawPG(TPrimitivePG& polygons, int info, TPrimitiveCanvas& canvas, std::int32_t color,
           int mode) {
  return Framed(polygons, info, canvas, {}, [&](TPrimitives& drawer) {
    TBundles& bundles = BundlesOf(polygons);
    TLayer& layer = *polygons.Layer;
    const int viewIndex = layer.Get_ViewIndex(prim_kind::Polygon, polygons.Get_UserIndex());
    // Without an outline there is nothing to fill, so only the marker is drawn. The mode and the
    // colour have no effect on it.
    if (!polygons.Get_IsFormed()) {
      Marker(drawer, bundles, viewIndex, polygons.Get_Pos());
      return;
    }
    if (mode == polygon_draw_mode::kFill || mode == polygon_draw_mode::kColorFill) {
      // Starts from a copy of the default bundle. The plain fill mode replaces it with the bundle
      // of the polygon's class, while the colour fill keeps it and changes only the colour, if one
      // is given.
      TPolygonBundle fill = g_DefaultPolygonBundle;
      if (mode == polygon_draw_mode::kFill)
        bundles.GetBundleRepr(BundleKind::kFills, viewIndex, fill);
      if (color != -1) fill.Color = static_cast<std::uint32_t>(color);
      FillRings(drawer, polygons, fill);
    } else if (mode == polygon_draw_mode::kOutline) {
      TLineBundle line;
      // The outline takes line bundle 0 whatever the polygon's class, with its width forced to 1.
      // Only the first colour is replaced, unlike in Recolor.
      bundles.GetBundleRepr(BundleKind::kLines, 0, line);
      if (color != -1) line.Colors[0] = static_cast<std::uint32_t>(color);
      line.Width = 1.0;
      drawer.Polyline(line, polygons.Get_PolygonPointsCount(), polygons.Get_PolygonPointsPtr());
    }
    // The boundary chains over the fill, each in its own bundle.
    std::vector<int> chains(static_cast<std::size_t>(polygons.Get_ChainsCount()));
    // The list is copied first, so the drawing loop no longer reads from the polygon's row.
    for (std::size_t i = 0; i < chains.size(); ++i)
      chains[i] = polygons.Get_Chains(static_cast<int>(i));
    TPrimitiveCH& chainTable = *layer.Get_CH();
    // The references can be negative, and only their absolute value is the chain's Info. The
    // drawer is active at this point, so DrawCH draws on it without binding again, and its result
    // is ignored.
    for (const int chain : chains) DrawCH(chainTable, std::abs(chain), canvas, -1);
  });
}

int DrawSB(TPrimitiveSB& symbols, int info, TPrimitiveCanvas& canvas, std::int32_t color) {
  return Framed(symbols, info, canvas, {}, [&](TPrimitives& drawer) {
    TSymbolBundle symbol;
    BundlesOf(symbols).GetBundleRepr(
        BundleKind::kSymbols,
        symbols.Layer->Get_ViewIndex(prim_kind::Symbol, symbols.Get_UserIndex()), symbol);
    Recolor(symbol.Colors, color);
    Transparent(drawer);
    // Rotation and alignment come from the symbol's own row, the look from the bundle of its
    // class.
    drawer.Symbol(symbol, static_cast<std::uint8_t>(symbols.Get_Align()), symbols.Get_Rot(),
                  symbols.Get_Pos(), ZoomFactor(drawer));
  });
}

int DrawTX(TPrimitiveTX& texts, int info, TPrimitiveCanvas& canvas, std::int32_t color) {
  return Framed(texts, info, canvas, {}, [&](TPrimitives& drawer) {
    // A free label is drawn like a text of its class.
    const bool freeLabel =
        texts.Get_PrimitiveType() == prim_kind::Label && texts.Get_LabelType() == kFreeLabelType;
    // The kind decides which class table gives the view index, so a free label looks the same as a
    // text with its user index. Labels of other types keep the view of the label classes.
    const int kind = freeLabel ? prim_kind::Text : texts.Get_PrimitiveType();
    TTextBundle text;
    BundlesOf(texts).GetBundleRepr(BundleKind::kTexts,
                                   texts.Layer->Get_ViewIndex(kind, texts.Get_UserIndex()), text);
    if (color != -1) text.Color = static_cast<std::uint32_t>(color);
    drawer.Text(text, static_cast<std::uint8_t>(texts.Get_Align()), texts.Get_Rot(),
                texts.Get_Pos(), ZoomFactor(drawer), texts.Get_Text().c_str());
  });
}

int DrawGS(TPrimitiveGS& points, int info, TPrimitiveCanvas& canvas, std::int32_t color) {
  return Framed(points, info, canvas, {}, [&](TPrimitives& drawer) {
    TSymbolBundle symbol;
    BundlesOf(points).GetBundleRepr(
        BundleKind::kSymbols,
        points.Layer->Get_ViewIndex(prim_kind::GeoPoint, points.Get_UserIndex()), symbol);
    Recolor(symbol.Colors, color);
    Transparent(drawer);
    // Points use a symbol bundle and follow the zoom factor, unlike node and polygon markers, but
    // have no rotation.
    drawer.Symbol(symbol, kMarkerAlign, 0.0, points.Get_Pos(), ZoomFactor(drawer));
  });
}

int DrawIX(TPrimitiveIX& images, int info, TPrimitiveCanvas& canvas, std::int32_t color) {
  // The bitmap is not copied to the window here, so that is left to the caller. An image that
  // fails to draw still returns 0, while one that is not found returns the failure code.
  return Framed(
      images, info, canvas, {.blit = false, .quietDrawError = true}, [&](TPrimitives& drawer) {
        // Without a colour the image itself is drawn; with one, a filled rectangle of that colour
        // over its extent takes its place.
        if (color == -1) {
          drawer.ImageX(images.Get_Width(), images.Get_Height(), images.Get_Pos(), images.Get_Rot(),
                        images.Get_Align(), ZoomFactor(drawer), images.Get_IXtype(),
                        images.Get_IXsize(), images.Get_IXdata(), 0, nullptr);
          return;
        }
        TLocalArray<PlanePnt_st, 0> extent;
        images.GetExtent(extent);
        if (extent.Count() == 0) return;
        // Both corners start at the first extent point, so the loop can begin at 1. The first
        // collects the smallest x and largest y, the second the largest x and smallest y. Extent
        // points (0,0), (4,1), (3,5), (-1,4) give (-1,5) and (4,0), the upright box around a
        // rotated image.
        TUPoint corners[2] = {{extent[0].x, extent[0].y}, {extent[0].x, extent[0].y}};
        for (int i = 1; i < extent.Count(); ++i) {
          corners[0] = {std::min(corners[0].x, extent[i].x), std::max(corners[0].y, extent[i].y)};
          corners[1] = {std::max(corners[1].x, extent[i].x), std::min(corners[1].y, extent[i].y)};
        }
        TDPoint device[2];
        drawer.WorldToDevicePnts(corners, 2, device);
        QPainter& dc = *drawer.DC();
        // The painter may be the caller's, so its brush, pen and composition mode are saved and
        // put back after the rectangle.
        dc.save();
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
        dc.setBrush(tools::ColorOf(static_cast<std::uint32_t>(color)));
        dc.setPen(tools::PenOf(1, static_cast<std::uint32_t>(color), 1));
        // QRect built from two points includes both of them, so device columns 10 to 20 make it 11
        // wide.
        dc.drawRect(QRect(QPoint(device[0].X, device[0].Y), QPoint(device[1].X, device[1].Y)));
        dc.restore();
      });
}

void DrawPrimitive(TPrimitive& primitive, int info, TPrimitiveCanvas& canvas, std::int32_t color,
                   int mode) {
  // The type code decides the cast, so it must match the object's real class. Labels and texts
  // share one class, and DrawTX tells them apart. The result codes are dropped, nodes ignore the
  // colour, and only polygons use the mode.
  switch (primitive.Get_PrimitiveType()) {
    case prim_kind::Label:
    case prim_kind::Text: DrawTX(static_cast<TPrimitiveTX&>(primitive), info, canvas, color); break;
    case prim_kind::Chain:
      DrawCH(static_cast<TPrimitiveCH&>(primitive), info, canvas, color);
      break;
    case prim_kind::Node: DrawND(static_cast<TPrimitiveND&>(primitive), info, canvas); break;
    case prim_kind::Polygon:
      DrawPG(static_cast<TPrimitivePG&>(primitive), info, canvas, color, mode);
      break;
    case prim_kind::Symbol:
      DrawSB(static_cast<TPrimitiveSB&>(primitive), info, canvas, color);
      break;
    case prim_kind::GeoPoint:
      DrawGS(static_cast<TPrimitiveGS&>(primitive), info, canvas, color);
      break;
    case prim_kind::Image:
      DrawIX(static_cast<TPrimitiveIX&>(primitive), info, canvas, color);
      break;
    default: break;  // raster tiles are drawn with the map only
  }
}
