// TMapPainter: the set-up of one map drawing, the dispatch by kind and the line work: chains with
// their control distances and detail points, nodes, polygons with areas and outlines, raster
// tiles and embedded images.
#include "shapecore/map_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <limits>

#include "layerstore/cache.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_rs.h"
#include "planemath/plane_geometry.h"
#include "shapecore/cache_record.h"
#include "shapecore/map_draw_flags.h"
#include "shapecore/theme_filter.h"
#include "tools/paint_style.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

// Turns cached map records into drawing calls, one record at a time. The constructors fix the
// scale factors and size limits of the whole drawing; Draw then picks a method by kind, which
// checks the map's options and size limits, fetches a bundle, lets the filter change or suppress
// chains and polygons, and draws. Cached data is read front to back, so the order of the reads
// must match the block's layout. The point, count and number vectors are members reused from
// record to record, and helpers such as ChainExtras and PolygonOutline rely on what their caller
// has just loaded there.
constexpr std::uint8_t kMarkerAlign = 102;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr int kDistanceTextBundle = 18;
constexpr int kDetailMarkerBundle = 2;
constexpr int kPlotDetailSymbol = 82;

// The result is an offset from kBoundaryClass0: type 3 tests option 24 and type 255 option 26,
// while 0, 254 and other values share option 21.
int BoundaryClass(int chainType) {
  if (chainType >= 1 && chainType <= 4) return chainType;
  return chainType == 255 ? 5 : 0;
}

// Types 1 to 4 map to options 31 to 34; an unknown type is shown or hidden together with type 1.
int PolygonClass(int polygonType) {
  return polygonType >= 1 && polygonType <= 4 ? polygonType - 1 : 0;
}

// Width plus height, the same measure as Z_, so the two can be compared directly.
double QuadSize(const TCacheObjInfo& head) {
  return static_cast<double>(head.XMax - head.XMin) + static_cast<double>(head.YMax - head.YMin);
}

// snprintf cuts a number too long for the buffer instead of writing past it.
std::string Fixed2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

TMapPainter::TMapPainter(TMap& map, TPrimitives& drawer, TBundles& bundles, IThemeFilter* filter,
                         bool contrast, bool thick)
    : map_(map),
      drawer_(drawer),
      bundles_(bundles),
      filter_(filter),
      contrast_(contrast),
      thick_(thick) {
  // The order matters: V_ needs S_, and F_ needs V_.
  S_ = drawer.ViewScale();
  V_ = S_ / drawer.Get_Scale();
  F_ = 1.2 * V_;
  M_ = 0.001 * S_;
  const int n = drawer.MinObjectSize;
  TUWindow minimum;
  drawer.DeviceToWorldWind({0, 0, n, n}, minimum);
  // Absolute differences are taken because device y grows downwards while world y may grow
  // upwards, which would make the height negative.
  Z_ = std::fabs(minimum.XMax - minimum.XMin) + std::fabs(minimum.YMax - minimum.YMin);
  const TUWindow view = drawer.Get_WorldWind();
  W_ = view.XMax - view.XMin;
  A_ = W_ * (view.YMax - view.YMin);
  D_ = drawer.DetailWidthLimit;
  // Both polygon markers are fetched once here, since they may be drawn for many polygons.
  bundles.GetBundleRepr(BundleKind::kMarkers, 0, formedMarker_);
  bundles.GetBundleRepr(BundleKind::kMarkers, 4, unformedMarker_);
  textF_ = symbolF_ = areaF_ = distanceF_ = numberF_ = F_;
  nodeF_ = 1.0;
  imageF_ = arrowF_ = V_;
  circlePad_ = 0.001 * S_;
  denominatorDrop_ = 0.1;
}

// The screen set-up runs first through the delegated constructor; the body then overrides what
// differs on paper. `plot` is kept by address and must outlive the painter.
TMapPainter::TMapPainter(TMap& map, TPrimitives& drawer, TBundles& bundles, IThemeFilter* filter,
                         const TPlotMapFlags& plot)
    : TMapPainter(map, drawer, bundles, filter, false, false) {
  plot_ = &plot;
  // A print shows everything at its paper size.
  Z_ = 0;
  // With an infinite limit the width test W_ > D_ is never true, so nodes are not hidden for a
  // wide view.
  D_ = std::numeric_limits<double>::infinity();
  // The default 1.0 is a marker for the standard size, so it becomes 1.2, while 1.5 is used as it
  // stands.
  textF_ = plot.TextScale == TPlotMapFlags::dTextScaleDef ? 1.2 : plot.TextScale;
  symbolF_ = plot.SymbolScale == TPlotMapFlags::dSymbolScaleDef ? 1.2 : plot.SymbolScale;
  nodeF_ = areaF_ = imageF_ = 1.2;
  arrowF_ = circlePad_ = textF_;
  distanceF_ = numberF_ = 0.9;
  denominatorDrop_ = 0.9;
}

bool TMapPainter::Option(int position) const { return map_.TempObjFilter.Flags[position] != 0; }

bool TMapPainter::Draw(const TCacheObjInfo& head, TLayer& layer, TPrimitive* row) {
  // Rasters and images return before a cache reader is made, because they are drawn from the
  // positioned row and not from the cached block.
  switch (head.Type) {
    case prim_kind::Raster: return Tile(row);
    case prim_kind::Image: return Image(row);
    default: break;
  }
  TCacheRecord data(head);
  switch (head.Type) {
    case prim_kind::Label:
    case prim_kind::Text: return Text(head, layer, data);
    case prim_kind::Chain: return Chain(head, layer, data);
    case prim_kind::Node: return Node(head, layer, data);
    case prim_kind::Polygon: return Polygon(head, layer, data);
    case prim_kind::Symbol: return Symbol(head, layer, data);
    case prim_kind::GeoPoint: return Geoset(head, layer, data);
    default: return false;
  }
}

bool TMapPainter::Chain(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  const int type = head.Extra;
  // Both tests use only the record head, so a hidden or tiny chain costs no bundle lookup or point
  // reading.
  if (!Option(map_option::kBoundaryClass0 + BoundaryClass(type)) || QuadSize(head) < Z_)
    return false;
  const int viewIndex = layer.Get_ViewIndex(prim_kind::Chain, head.UserIndex);
  TLineBundle bundle;
  bundles_.GetBundleRepr(BundleKind::kLines, viewIndex, bundle);
  LineRules(type, viewIndex, head.UserIndex, layer, bundle);
  // The point count comes first in the block, then the points. ChainExtras continues reading
  // behind them and also uses points_, so this has to run before it.
  data.Points(data.Get<std::int32_t>(), points_);
  // The filter gets the bundle after the line rules, so its changes are final. On false nothing is
  // drawn, yet the record still counts as handled for the pulse.
  if (filter_ && !filter_->ChainColor(layer.LID, head.Info, type, head.UserIndex, bundle))
    return true;
  drawer_.Polyline(bundle, static_cast<int>(points_.size()), points_.data());
  ChainExtras(type, data);
  return true;
}

// The rules build on each other, so their order decides the outcome. On screen a type 3 chain with
// view index 13 is doubled, and doubled again by the district option when its default class is
// neither 3 nor 4, giving four times the width; in print the same chain gets eight times.
void TMapPainter::LineRules(int type, int viewIndex, int userIndex, TLayer& layer,
                            TLineBundle& bundle) const {
  const bool boundary = type >= 2 && type <= 4;
  if (plot_) {
    for (std::uint32_t& c : bundle.Colors)
      if (c == 0xFFFFFF) c = 0;  // white vanishes on paper
    if (viewIndex == 13 && boundary) bundle.Width *= 4.0;
  }
  if (Option(map_option::kThickDistricts) && (type == 3 || type == 4)) {
    const int defClass = layer.Get_DefClass(prim_kind::Chain, userIndex);
    if (defClass != 3 && defClass != 4) bundle.Width *= 2.0;
  }
  if (plot_) return;
  if (viewIndex == 13 && boundary) bundle.Width *= 2.0;
  // In a very wide or tiny view the line falls back to width 0, keeping only its colours, and the
  // widenings above are lost.
  if (W_ > D_ || A_ < 0.1)
    bundle = {0, 0.0, {bundle.Colors[0], bundle.Colors[1], bundle.Colors[2]}};
  // Coming last, the thick switch also wins over the thin fallback above.
  if (thick_) bundle = {0, 3.0, {bundle.Colors[0], bundle.Colors[1], bundle.Colors[2]}};
}

void TMapPainter::ChainExtras(int chainType, TCacheRecord& data) {
  const bool distances = Option(map_option::kControlDistances);
  const bool details = Option(map_option::kDetailPoints);
  const bool numbers = Option(map_option::kDetailNumbers);
  // In print detail points alone draw nothing, because they appear only at the ends of measured
  // segments. Type 254 is left out in print but keeps its extras on screen.
  if (plot_) {
    if (!(distances || numbers) || chainType == 254 || chainType == 255) return;
  } else if (!(distances || details || numbers) || chainType == 255) {
    return;
  }
  if (distances) ControlDistances(details && plot_);
  if (details && !plot_ && points_.size() > 2) {
    TSymbolBundle marker;
    bundles_.GetBundleRepr(BundleKind::kMarkers, kDetailMarkerBundle, marker);
    marker.Colors[0] = marker.Colors[1] = marker.Colors[2] = kGreen;
    // Only inner points get a marker. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (std::size_t i = 1; i + 1 < points_.size(); ++i)
      drawer_.Symbol(marker, kMarkerAlign, 0.0, points_[i], 1.0);
  }
  // This read takes the value stored right after the points; when it is not zero, one number per
  // point follows. With numbers 0, 12, 0 only the middle point is labelled.
  if (numbers && data.Get<std::int32_t>() != 0) {
    data.Array(static_cast<int>(points_.size()), infos_);
    TTextBundle text;
    bundles_.GetBundleRepr(BundleKind::kTexts, kDistanceTextBundle, text);
    for (std::size_t i = 0; i < points_.size(); ++i)
      if (infos_[i] != 0)
        drawer_.Text(text, 6, 0.0, points_[i], numberF_, std::to_string(infos_[i]).c_str());
  }
}

void TMapPainter::ControlDistances(bool endPoints) {
  PlnPolyline_cl line(static_cast<std::uint32_t>(points_.size()), points_.data(), 0.25, 0.25, 0.25);
  line.NXMU_ExclColinearPnts();
  // Integer division sets the shortest labelled length in steps: at 1:2500 it is 2 * 2 = 4 units,
  // and below 1:1000 it is 0, so no segment is left out for its length.
  const double minimum = 2.0 * (static_cast<int>(S_) / 1000);
  TTextBundle text;
  bundles_.GetBundleRepr(BundleKind::kTexts, kDistanceTextBundle, text);
  TSymbolBundle point;
  bundles_.GetBundleRepr(BundleKind::kSymbols, kPlotDetailSymbol, point);
  point.Colors[0] = point.Colors[1] = point.Colors[2] = kGreen;
  for (std::uint32_t i = 1; i < line.NXMU_GetNumPnts(); ++i) {
    const PlanePnt_st a = line[static_cast<std::int32_t>(i) - 1];
    const PlanePnt_st b = line[static_cast<std::int32_t>(i)];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length < minimum) continue;
    double angle = dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx);
    // The angle is first brought into 0 to 2 pi, then directions pointing left are turned by half
    // a turn. A segment with dx -1 and dy -1 goes from -135 to 225 and ends at 45 degrees.
    if (angle < 0) angle += 2 * M_PI;
    if (angle > M_PI / 2 && angle < 3 * M_PI / 2) angle -= M_PI;  // keep the text upright
    const TUPoint middle{(std::min(a.x, b.x) + std::max(a.x, b.x)) / 2,
                         (std::min(a.y, b.y) + std::max(a.y, b.y)) / 2};
    drawer_.Text(text, 108, angle, middle, distanceF_, Fixed2(length).c_str());
    // Segments skipped as too short get no end points either.
    if (!endPoints) continue;
    drawer_.Symbol(point, kMarkerAlign, 0.0, {a.x, a.y}, 0.8);
    drawer_.Symbol(point, kMarkerAlign, 0.0, {b.x, b.y}, 0.8);
  }
}

bool TMapPainter::Node(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  // Nodes have no size test of their own; the width of the view alone decides.
  if (W_ > D_) return false;
  TSymbolBundle marker;
  bundles_.GetBundleRepr(BundleKind::kMarkers, layer.Get_ViewIndex(prim_kind::Node, head.UserIndex),
                         marker);
  drawer_.Symbol(marker, kMarkerAlign, 0.0, data.Point(), nodeF_);
  return true;
}

bool TMapPainter::Polygon(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  if (!Option(map_option::kPolygonClass0 + PolygonClass(head.Extra))) return false;
  const bool formed = data.Get<std::uint8_t>() != 0;
  // An unformed polygon stores just its marker point here. Its marker is drawn before the size
  // test and the filter, so neither can hide it.
  if (!formed) {
    drawer_.Symbol(unformedMarker_, kMarkerAlign, 0.0, data.Point(), 1.0);
    return true;
  }
  if (QuadSize(head) < Z_) return false;
  // Rings, marker and area follow each other in the block, so these three reads cannot be swapped.
  ReadPolygonRings(data, points_, counts_);
  const TUPoint marker = data.Point();
  const double area = data.Get<double>();

  TPolygonBundle fill;
  bundles_.GetBundleRepr(BundleKind::kFills,
                         layer.Get_ViewIndex(prim_kind::Polygon, head.UserIndex), fill);
  // Without a filter `filled` stays false and `outline` 0, so a screen drawing shows the formed
  // marker and a print shows no fill.
  bool filled = false;
  std::int32_t outline = 0;
  if (filter_ && !filter_->PolygonColor(layer.LID, head.Info, head.Extra, head.UserIndex, fill,
                                        filled, outline))
    return true;
  if (filled)
    drawer_.Polygon(fill, static_cast<int>(points_.size()), points_.data(),
                    static_cast<int>(counts_.size()), counts_.data());
  else if (!plot_)
    drawer_.Symbol(formedMarker_, kMarkerAlign, 0.0, marker, 1.0);
  // The area is written at the marker point whether or not the polygon was filled.
  if (Option(map_option::kPolygonAreas)) {
    TTextBundle text;
    bundles_.GetBundleRepr(BundleKind::kTexts, kDistanceTextBundle, text);
    drawer_.Text(text, 12, 0.0, marker, areaF_, Fixed2(area).c_str());
  }
  // In print the filter's outline colour is not used; only the polygon named in the plot options,
  // matched by both Info and layer id, gets an outline.
  if (plot_) {
    if (plot_->DrawOutline && head.Info == plot_->OutlinePolygon &&
        layer.LID == plot_->OutlineLID) {
      const TLineBundle black{0, 1.0, {0, 0, 0}};
      drawer_.Polyline(black, static_cast<int>(points_.size()), points_.data());
    }
    return true;
  }
  // Zero stands for no outline, so it cannot be used to ask for black.
  if (outline != 0) PolygonOutline(static_cast<std::uint32_t>(outline));
  return true;
}

// Uses the rings left in points_ and counts_ by Polygon. One ring goes through the drawer; several
// are drawn straight on the painter, each as a separate polyline, so that no line joins one ring
// to the next.
void TMapPainter::PolygonOutline(std::uint32_t color) {
  const double width = thick_ ? 4.0 : 2.0;
  if (counts_.size() <= 1) {
    const TLineBundle line{0, width, {color, color, color}};
    drawer_.Polyline(line, static_cast<int>(points_.size()), points_.data());
    return;
  }
  QPainter* dc = drawer_.DC();
  const QPaintDevice* device = dc->device();
  // Pixels per millimetre come from the device height, or from its DPI when it reports no height
  // in millimetres. At 96 DPI that is about 3.78, so a 2 mm outline gets a pen of 7 pixels after
  // truncation.
  const double perMm = device->heightMM() > 0
                           ? static_cast<double>(device->height()) / device->heightMM()
                           : device->logicalDpiY() / 25.4;
  // Saving the painter state keeps this pen from leaking into later records; it must be paired
  // with the restore below.
  dc->save();
  dc->setPen(tools::PenOf(0, color, static_cast<int>(perMm * width)));
  std::vector<TDPoint> device_points(points_.size());
  drawer_.WorldToDevicePnts(points_.data(), static_cast<int>(points_.size()), device_points.data());
  std::size_t first = 0;
  // `first` is where the current ring starts in the shared point array; the bound on first + i
  // stops counts that add up to more than the points present.
  for (const std::int32_t count : counts_) {
    QPolygon ring;
    for (std::int32_t i = 0; i < count && first + i < device_points.size(); ++i)
      ring << QPoint(device_points[first + i].X, device_points[first + i].Y);
    dc->drawPolyline(ring);
    first += static_cast<std::size_t>(count);
  }
  dc->restore();
}

// The cast relies on Draw calling this only for raster records.
bool TMapPainter::Tile(TPrimitive* row) {
  auto* tile = static_cast<TPrimitiveRS*>(row);
  QPainter* dc = drawer_.DC();
  // The inverting mode ignores the source pixels, so the tile's picture would be lost; normal
  // painting is set for the tile and inversion put back for the records after it.
  if (contrast_) dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const std::vector<std::uint8_t>& header = tile->Get_BitmapInfoBytes();
  drawer_.Raster(tile->Get_DIBwindow(), reinterpret_cast<const TBitmapInfoHeader*>(header.data()),
                 tile->Get_DIBits(), nullptr);
  if (contrast_) dc->setCompositionMode(QPainter::RasterOp_NotDestination);
  return true;
}

// The cast depends on the dispatch in Draw. Unlike a tile, an image is drawn in whatever mode is
// current, so contrast affects it.
bool TMapPainter::Image(TPrimitive* row) {
  auto* image = static_cast<TPrimitiveIX*>(row);
  drawer_.ImageX(image->Get_Width(), image->Get_Height(), image->Get_Pos(), image->Get_Rot(),
                 image->Get_Align(), imageF_, image->Get_IXtype(), image->Get_IXsize(),
                 image->Get_IXdata(), 0, nullptr);
  return true;
}
