// The canvas as the map's extent drawer and as the view that its layers' changes redraw.
#include "app/gui/views/map_canvas.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "layerstore/map.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"

namespace {

void Ring(const TUPoint (&outline)[5], TLocalArray<PlanePnt_st, 0>& points) {
  points.SetCount(0);
  for (const TUPoint& q : outline) points.Add(PlanePnt_st{q.x, q.y});
}

// What the canvas gives the map bears the canvas, so that it takes back its own only: the map's
// drawer may be swapped out and in, or another view may bind the map, while this one is bound.
template <typename Sig>
struct Given;
template <typename R, typename... A>
struct Given<R(A...)> {
  const TMapCanvas* owner;
  std::function<R(A...)> call;
  R operator()(A... a) const { return call(a...); }
};

template <typename Sig>
void Give(std::function<Sig>& slot, const TMapCanvas* owner, std::function<Sig> call) {
  slot = Given<Sig>{owner, std::move(call)};
}

template <typename Sig>
void TakeBack(std::function<Sig>& slot, const TMapCanvas* owner) {
  const auto* given = slot.template target<Given<Sig>>();
  if (given && given->owner == owner) slot = nullptr;
}

}  // namespace

TMapCanvas::TMapCanvas(TPanelWst& canvas) : canvas_(canvas), redrawContext_(std::make_unique<QObject>()) {}

TMapCanvas::~TMapCanvas() {
  if (painter_) Deactivate();
}

void TMapCanvas::Attach(TMap& map, std::function<void(const TUWindow*)> changed) {
  if (!changed) changed = [this](const TUWindow*) { RedrawSoon(); };
  map.BindDrawer(this);
  Give<bool()>(map.OnDrawerActive, this, [this] { return canvas_.Primitives().Active(); });
  Give<void()>(map.OnActivateDrawer, this, [this] { Activate(); });
  Give<void()>(map.OnDeactivateDrawer, this, [this] { Deactivate(); });
  Give<void(TLayer*, int, const TUWindow*)>(
      map.OnLayerChanged, this, [changed = std::move(changed)](TLayer*, int, const TUWindow* area) { changed(area); });
}

void TMapCanvas::Detach(TMap& map) {
  map.UnbindDrawer(this);
  TakeBack(map.OnDrawerActive, this);
  TakeBack(map.OnActivateDrawer, this);
  TakeBack(map.OnDeactivateDrawer, this);
  TakeBack(map.OnLayerChanged, this);
}

// The scale of a drawing is read off its device's height in pixels and millimetres: the scratch
// picture is one pixel wide and as high as the canvas's picture, so it gives the same scale.
void TMapCanvas::Activate() {
  const int height = std::max(canvas_.BmpCache().Height(), 1);
  if (!scratch_ || scratch_->height() != height) scratch_ = std::make_unique<QImage>(1, height, QImage::Format_RGB32);
  painter_ = std::make_unique<QPainter>(scratch_.get());
  canvas_.Primitives().Activate(painter_.get());
}

void TMapCanvas::Deactivate() {
  canvas_.Primitives().Deactivate();
  painter_.reset();
}

// An import posts thousands of rows: one drawing serves them all.
void TMapCanvas::RedrawSoon() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, redrawContext_.get(), [this] {
    redrawPending_ = false;
    canvas_.Redraw();
  });
}

double TMapCanvas::Get_ScaleFactor() {
  const TPrimitives& drawer = canvas_.Primitives();
  return drawer.ViewScale() / drawer.Get_Scale();
}

void TMapCanvas::CalculateSymbolExtentPoints(TBundles* bundles, int bundleKind, int viewIndex, int align, double factor,
                                             const TUPoint& p, double rot, TLocalArray<PlanePnt_st, 0>& points) {
  TSymbolBundle bundle{};
  bundles->GetBundleRepr(bundleKind, viewIndex, bundle);
  TUPoint outline[5];
  canvas_.Primitives().CalculateSymbolExtentPoints(bundle, static_cast<std::uint8_t>(align), rot, p, factor, outline);
  Ring(outline, points);
}

void TMapCanvas::CalculateTextExtentPoints(TBundles* bundles, int viewIndex, int align, double factor, const TUPoint& p,
                                           double rot, const std::string& text, TLocalArray<PlanePnt_st, 0>& points) {
  TTextBundle bundle{};
  bundles->GetBundleRepr(BundleKind::kTexts, viewIndex, bundle);
  TUPoint outline[5];
  canvas_.Primitives().CalculateTextExtentPoints(bundle, static_cast<std::uint8_t>(align), rot, p, factor, text.c_str(),
                                                 outline);
  Ring(outline, points);
}

void TMapCanvas::CalculateImageXExtentPoints(int width, int height, const TUPoint& p, double rot, int align,
                                             double factor, TLocalArray<PlanePnt_st, 0>& points) {
  TUPoint outline[5];
  canvas_.Primitives().CalculateImageXExtentPoints(width, height, p, rot, align, factor, outline);
  Ring(outline, points);
}
