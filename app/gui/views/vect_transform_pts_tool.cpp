// The vector-transformation tool of the map view.
#include "app/gui/views/vect_transform_pts_tool.h"

#include <QAction>

#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/input_aids/point_marks.h"
#include "edkit/transform/vector_transform.h"
#include "formkit/progress_mngr_form.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/selected_prims.h"
#include "viewkit/input_locator.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

// The map's drawer is off while the transformation runs, and comes back with the layer's drawing
// cache emptied on every way out: a failed transformation may have moved some primitives.
class TDrawerOff {
public:
  TDrawerOff(TMap& map, TLayer& layer) : map_(map), layer_(layer), aside_(map) {}
  ~TDrawerOff() { map_.ClearCache(&layer_); }
  TDrawerOff(const TDrawerOff&) = delete;
  TDrawerOff& operator=(const TDrawerOff&) = delete;

private:
  TMap& map_;
  TLayer& layer_;
  TDrawerAside aside_;
};

}  // namespace

CVectTransformPtsTool::CVectTransformPtsTool(MapViewSite* view)
    : view_(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->InputPointsMenu(), QString(), enCrossLines,
                                               nullptr, false)),
      progress_(std::make_unique<TMProgressMngr>(nullptr, true)),
      transform_(std::make_unique<CVectorTransform>(progress_.get())) {
  locator_->Count = kPoints;
  locator_->StopOnAction = false;
  locator_->OnUPoint = [this](TLocator&, TUPoint& point, bool& reject) { PointEntered(point, reject); };
  locator_->OnAction = [this](TLocator&) { Transform(); };
  locator_->OnStop = [this](TLocator&) {
    if (!busy_) GaveUp();
  };
}

CVectTransformPtsTool::~CVectTransformPtsTool() {
  if (locator_->Started) {
    // Closing the view gives up the points; there is nothing left to redraw.
    busy_ = true;
    locator_->Stop();
  }
  TBaseMapViewComps& comps = view_->Comps();
  comps.miIPTEnd->setVisible(true);
  comps.miIPTCancel->setVisible(false);
  view_->UpdateHelpBar();
}

void CVectTransformPtsTool::Start() {
  transform_->ClearPoints();
  locator_->Count = kPoints;
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->SetFEcho(enCrossLines);
  transform_->OnPickPoint = [this](CVectorTransform&, TUPoint& point) {
    return Locatorinput::InputPoint(view_->ViewPanel(), view_->InputPointsMenu(), QString::fromUtf8(kPickPrompt),
                                    enCrossLines, nullptr, point) != lcCancel;
  };
  TBaseMapViewComps& comps = view_->Comps();
  comps.miIPTEnd->setVisible(true);
  comps.miIPTCancel->setVisible(true);
  view_->UpdateHelpBar();
  locator_->Start(devices_, points_);
}

void CVectTransformPtsTool::PointEntered(TUPoint& point, bool& reject) {
  if (!transform_->AddTransfPoint(point)) {
    reject = true;
    return;
  }
  locator_->SetFHint(QString::fromUtf8(kPointsPrompt).arg(transform_->OldPoints.Count()));
  MarkPoints();
}

void CVectTransformPtsTool::Transform() {
  busy_ = true;
  locator_->Stop();
  busy_ = false;
  TLayer* layer = view_->CurrentLayer();
  if (!layer) return;
  // Only the current layer's entries: the selection may hold primitives of other layers, which
  // the transformation would look up in this layer by their Info.
  TLocalArray<TPrimInfo, 0> selected;
  for (const THilightPrimInfo& entry : view_->Selection())
    if (entry.LayerId == layer->LID) selected.Add(TPrimInfo{entry.LayerId, entry.Kind, entry.Info});
  CVectorTransform::TPolygonClosure formed;
  if (view_->PolygonFormedHandler()) formed = view_->PolygonFormedHandler();
  // The views keep their pictures while the transformation lets events through (a drawing of the
  // whole map after each primitive moved), and draw the moved layer once at its end.
  const CLongRun run(*view_->ViewDocument());
  bool done = false;
  {
    const TDrawerOff off(view_->ViewDocument()->Map, *layer);
    done = transform_->Transform(layer, formed, selected.Count() > 0 ? &selected : nullptr);
  }
  if (!done) return;
  transform_->ClearPoints();
  view_->RedrawPanel();
}

void CVectTransformPtsTool::GaveUp() {
  transform_->ClearPoints();
  view_->RedrawPanel();
}

void CVectTransformPtsTool::MarkPoints() {
  TBundles* bundles = view_->ViewDocument()->DisplayBundles.get();
  if (!bundles || transform_->OldPoints.Count() == 0) return;
  TPointMarks marks(*view_->ViewPanel(), *bundles);
  for (int i = 0; i < transform_->OldPoints.Count(); ++i) marks.Point(transform_->OldPoints[i]);
}
