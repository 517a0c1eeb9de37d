// The arithmetic of the map view's windows.
#include "app/gui/views/view_windows.h"

namespace view_windows {

double Width(const TUWindow& w) { return w.XMax - w.XMin; }
double Height(const TUWindow& w) { return w.YMax - w.YMin; }
TUPoint Centre(const TUWindow& w) { return {(w.XMin + w.XMax) / 2, (w.YMin + w.YMax) / 2}; }

bool Inside(const TUWindow& inner, const TUWindow& outer) {
  return inner.XMin >= outer.XMin && inner.XMax <= outer.XMax && inner.YMin >= outer.YMin && inner.YMax <= outer.YMax;
}

TUWindow ZoomedAt(const TUWindow& w, const TUPoint& centre, double factor) {
  const double hw = Width(w) * factor / 2, hh = Height(w) * factor / 2;
  return {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
}

TUWindow ScaledAbout(const TUWindow& w, const TUPoint& p, double factor) {
  return {p.x - (p.x - w.XMin) * factor, p.y - (p.y - w.YMin) * factor, p.x + (w.XMax - p.x) * factor,
          p.y + (w.YMax - p.y) * factor};
}

TUWindow Shifted(const TUWindow& w, double dx, double dy) {
  return {w.XMin + dx, w.YMin + dy, w.XMax + dx, w.YMax + dy};
}

TUWindow CentredOn(const TUWindow& w, const TUPoint& centre) {
  const TUPoint now = Centre(w);
  return Shifted(w, centre.x - now.x, centre.y - now.y);
}

TUWindow Widened(const TUWindow& w, double mx, double my) {
  return {w.XMin - mx, w.YMin - my, w.XMax + mx, w.YMax + my};
}

TUWindow Showable(const TUWindow& w) {
  if (Width(w) > 0 && Height(w) > 0) return w;
  const TUPoint c = Centre(w);
  const double hw = Width(w) > 0 ? Width(w) / 2 : kMinimumExtent / 2;
  const double hh = Height(w) > 0 ? Height(w) / 2 : kMinimumExtent / 2;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

TUWindow FittedAround(const TUWindow& w, double deviceWidth, double deviceHeight) {
  if (!(deviceWidth > 0) || !(deviceHeight > 0) || !(Width(w) > 0) || !(Height(w) > 0)) return w;
  const double device = deviceWidth / deviceHeight;
  if (Width(w) / Height(w) > device) {
    const double grow = (Width(w) / device - Height(w)) / 2;
    return {w.XMin, w.YMin - grow, w.XMax, w.YMax + grow};
  }
  const double grow = (Height(w) * device - Width(w)) / 2;
  return {w.XMin - grow, w.YMin, w.XMax + grow, w.YMax};
}

TUPoint FromSurveyors(double x, double y) { return {y, x}; }

TUWindow RedactionView(const TUWindow& session) {
  return Widened(session, kRedactionMargin * Width(session) / 2, kRedactionMargin * Height(session) / 2);
}

TUWindow WholeLayerRedaction(const TUWindow& extent) { return Widened(extent, kWholeLayerMargin, kWholeLayerMargin); }

bool MovesTo(int mode, const TUWindow& primitive, const TUWindow& view) {
  if (mode == kShowAlways || mode == kShowAndHighlight) return true;
  if (mode == kNeverShow) return false;
  if (!Inside(primitive, view)) return true;
  return Width(primitive) < kTooSmallShare * Width(view) && Height(primitive) < kTooSmallShare * Height(view);
}

TUWindow PrimitiveView(const TUWindow& primitive) {
  double mx = kPrimitiveMargin * Width(primitive);
  double my = kPrimitiveMargin * Height(primitive);
  if (mx < kSmallMargin && my > kSmallMargin) mx = my;
  if (my < kSmallMargin && mx > kSmallMargin) my = mx;
  return Showable(Widened(primitive, mx, my));
}

TUWindow IntersectionView(const TUWindow& box) {
  double mx = kPrimitiveMargin * Width(box);
  double my = kPrimitiveMargin * Height(box);
  if (mx < kSmallMargin) mx = kIntersectionMargin;
  if (my < kSmallMargin) my = kIntersectionMargin;
  return Widened(box, mx, my);
}

}  // namespace view_windows
