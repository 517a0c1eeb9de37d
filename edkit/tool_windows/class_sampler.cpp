// Class samples drawn by the sampler's own drawer.
#include "edkit/tool_windows/class_sampler.h"

#include <QPainter>
#include <algorithm>

#include "edkit/tool_windows/prim_props_rules.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "viewkit/bundles.h"

namespace {

// World units per device pixel of the sample's window: fine enough that sizes in millimetres
// of the bundles come out in proportion.
constexpr double kWorldPerPixel = 1000;
// Margins and fill of the sample rectangle, as parts of its width and height.
constexpr double kSampleMargin = 0.1;
constexpr double kSymbolFill = 0.9;
constexpr double kTextFill = 0.8;
constexpr int kSampleExtentPoints = 5;
using prim_props::kCentredAlign;

struct TRange {
  double x, y;
};
TRange RangeOf(const TUPoint (&points)[kSampleExtentPoints]) {
  const auto [minX, maxX] = std::minmax_element(std::begin(points), std::end(points),
                                                [](const TUPoint& a, const TUPoint& b) { return a.x < b.x; });
  const auto [minY, maxY] = std::minmax_element(std::begin(points), std::end(points),
                                                [](const TUPoint& a, const TUPoint& b) { return a.y < b.y; });
  return {maxX->x - minX->x, maxY->y - minY->y};
}

TUPoint Centre(const TUWindow& w) { return {(w.XMin + w.XMax) / 2, (w.YMin + w.YMax) / 2}; }
double Width(const TUWindow& w) { return w.XMax - w.XMin; }
double Height(const TUWindow& w) { return w.YMax - w.YMin; }

class TActiveScope {
public:
  TActiveScope(TPrimitives& drawer, QPainter& painter) : drawer_(drawer) { drawer_.Activate(&painter); }
  ~TActiveScope() { drawer_.Deactivate(); }
  TActiveScope(const TActiveScope&) = delete;
  TActiveScope& operator=(const TActiveScope&) = delete;

private:
  TPrimitives& drawer_;
};

}  // namespace

double SampleFillFactor(double room, double range, double share) { return range > 0 ? share * room / range : 1.0; }

void TClassSampler::TakeBundles(const TBundles& bundles) { bundles.LendToDrawer(drawer_); }

void TClassSampler::Draw(QPainter& painter, const QRect& rect, const TBundles& bundles, TLayer& layer, int kind,
                         int userIndex, const QString& text) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const TUWindow wanted{0, 0, kWorldPerPixel * rect.width(), kWorldPerPixel * rect.height()};
  drawer_.SetTransformation(&wanted, TDRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
  const TUWindow shown = drawer_.Get_WorldWind();
  const int viewIndex = layer.Get_ViewIndex(kind, userIndex);
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  {
    TActiveScope active(drawer_, painter);
    switch (kind) {
      case prim_kind::Chain: DrawChain(bundles, viewIndex, shown); break;
      case prim_kind::Polygon: DrawPolygon(bundles, viewIndex, shown); break;
      case prim_kind::Symbol:
      case prim_kind::GeoPoint: DrawSymbol(bundles, viewIndex, shown); break;
      case prim_kind::Text: DrawText(bundles, viewIndex, shown, text); break;
      default: break;
    }
  }
  painter.restore();
}

void TClassSampler::DrawChain(const TBundles& bundles, int viewIndex, const TUWindow& w) {
  TLineBundle bundle{};
  bundles.GetBundleRepr(BundleKind::kLines, viewIndex, bundle);
  const double y = w.YMin + Height(w) / 2;
  const TUPoint line[] = {{w.XMin + kSampleMargin * Width(w), y}, {w.XMax - kSampleMargin * Width(w), y}};
  drawer_.Polyline(bundle, 2, line);
}

void TClassSampler::DrawPolygon(const TBundles& bundles, int viewIndex, const TUWindow& w) {
  TPolygonBundle bundle{};
  bundles.GetBundleRepr(BundleKind::kFills, viewIndex, bundle);
  const double left = w.XMin + kSampleMargin * Width(w), right = w.XMax - kSampleMargin * Width(w);
  const double bottom = w.YMin + kSampleMargin * Height(w), top = w.YMax - kSampleMargin * Height(w);
  const TUPoint ring[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
  const int sizes[] = {4};
  drawer_.Polygon(bundle, 4, ring, 1, sizes);
}

void TClassSampler::DrawSymbol(const TBundles& bundles, int viewIndex, const TUWindow& w) {
  TSymbolBundle bundle{};
  bundles.GetBundleRepr(BundleKind::kSymbols, viewIndex, bundle);
  const TUPoint centre = Centre(w);
  TUPoint extent[kSampleExtentPoints];
  drawer_.CalculateSymbolExtentPoints(bundle, kCentredAlign, 0, centre, 1.0, extent);
  const double factor = SampleFillFactor(Height(w), RangeOf(extent).y, kSymbolFill);
  drawer_.Symbol(bundle, kCentredAlign, 0, centre, factor);
}

void TClassSampler::DrawText(const TBundles& bundles, int viewIndex, const TUWindow& w, const QString& text) {
  TTextBundle bundle{};
  bundles.GetBundleRepr(BundleKind::kTexts, viewIndex, bundle);
  const TUPoint centre = Centre(w);
  const QByteArray utf8 = text.toUtf8();
  TUPoint extent[kSampleExtentPoints];
  drawer_.CalculateTextExtentPoints(bundle, kCentredAlign, 0, centre, 1.0, utf8.constData(), extent);
  const TRange range = RangeOf(extent);
  const double factor =
      std::min(SampleFillFactor(Width(w), range.x, kTextFill), SampleFillFactor(Height(w), range.y, kTextFill));
  drawer_.Text(bundle, kCentredAlign, 0, centre, factor, utf8.constData());
}
