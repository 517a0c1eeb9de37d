// Marks over the canvas's picture.
#include "edkit/input_aids/point_marks.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "edkit/input_aids/aid_geometry.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"

namespace {

// The symbol stands centred on its point: horizontal centre 96 plus vertical middle 6.
constexpr std::uint8_t kAlignCentred = 102;
constexpr double kUpright = 0;

QPoint Device(TPanelWst& view, const TUPoint& p) {
  TDPoint d{};
  view.Primitives().WorldToDevicePnts(&p, 1, &d);
  return QPoint(d.X, d.Y);
}

}  // namespace

TPointMarks::TPointMarks(TPanelWst& view, TBundles& bundles)
    : view_(view), bundles_(bundles), boundHere_(!view.Primitives().Active()) {
  drawer_.emplace(view);
  QPainter& dc = *view_.Primitives().DC();
  backgroundBefore_ = dc.backgroundMode();
  dc.setBackgroundMode(Qt::TransparentMode);
}

TPointMarks::~TPointMarks() {
  view_.Primitives().DC()->setBackgroundMode(backgroundBefore_);
  drawer_.reset();
  if (boundHere_) view_.BitBlt();
}

void TPointMarks::Point(const TUPoint& at, std::optional<std::uint32_t> color) {
  TSymbolBundle marker{};
  bundles_.GetBundleRepr(BundleKind::kMarkers, kMarkerIndex, marker);
  if (color)
    for (std::uint32_t& c : marker.Colors) c = *color;
  view_.Primitives().Symbol(marker, kAlignCentred, kUpright, at, kSizeFactor);
}

void TPointMarks::LineAcross(const TUPoint& p1, const TUPoint& p2) {
  if (!aid_geometry::DefinesLine(p1, p2)) return;
  const TUWindow world = view_.Primitives().Get_WorldWind();
  const double w = world.XMax - world.XMin;
  TUPoint from{}, to{};
  OrthoPoint(from, p1, p2, -w, 0);
  OrthoPoint(to, p1, p2, w, 0);
  Segment(from, to);
}

void TPointMarks::Segment(const TUPoint& a, const TUPoint& b, Qt::PenStyle style) {
  QPainter& dc = *view_.Primitives().DC();
  dc.save();
  dc.setPen(QPen(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text), 0, style));
  dc.setBrush(Qt::NoBrush);
  dc.drawLine(Device(view_, a), Device(view_, b));
  dc.restore();
}

bool InUse(std::initializer_list<TUPoint> points) {
  for (const TUPoint& p : points)
    if (p.x != 0 || p.y != 0) return true;
  return false;
}
