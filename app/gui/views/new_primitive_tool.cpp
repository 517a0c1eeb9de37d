// The new-primitive tool of the map view.
#include "app/gui/views/new_primitive_tool.h"

#include <QAction>

#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/map_view_site.h"
#include "layerstore/prim_kind.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

CNewPrimitiveTool::CNewPrimitiveTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->InputPointsMenu(), QString(), enCrossLines,
                                               nullptr, false)),
      props_(new TPrimitivePropsDlg(&view->ViewWidget(), view->ViewPanel(), prim_kind::Chain,
                                    view->LastSelectedPrimitive())) {
  locator_->StopOnAction = false;
  locator_->OnPointIndexChanged = [this](TLocator&) { PointsChanged(); };
  locator_->OnDPoint = [this](TLocator& l, TDPoint& point, bool&) { EchoSegment(l, points_, point); };
  locator_->OnPaint = [this](TLocator& l) { EchoLine(l, points_, devices_); };
  locator_->OnAction = [this](TLocator&) { Complete(); };
  locator_->OnStop = [this](TLocator&) { props_->hide(); };
}

CNewPrimitiveTool::~CNewPrimitiveTool() {
  if (locator_->Started) locator_->Stop();
}

void CNewPrimitiveTool::Start(short kind, TPrimitivePropsDlg::TNewPrimitiveEvent created, TNewPrimSubType subType) {
  subType_ = subType;
  props_->OnNewPrimitive = std::move(created);
  props_->Layer = view_->CurrentLayer();
  props_->SetPrimType(kind);
  props_->SetPrimST(subType);
  if (kind != prim_kind::Chain)
    locator_->Count = 1;
  else
    locator_->Count = subType == nstArc ? kArcPoints : subType == nstCircle ? kCirclePoints : kPoints;
  locator_->SetFHint(QString::fromUtf8("[Създаване на нов обект] Посочете точки"));
  locator_->SetFEcho(enCrossLines);
  locator_->Start(devices_, points_);
  PlaceAtViewTopRight(*props_);
  props_->show();
  view_->ViewWidget().window()->activateWindow();
}

void CNewPrimitiveTool::PointsChanged() {
  const unsigned n = locator_->NCount();
  TBaseMapViewComps& comps = view_->Comps();
  comps.miIPTCancel->setVisible(false);
  comps.miIPTEnd->setVisible(true);
  comps.miIPTLocateBack->setVisible(n > 0);
  comps.miIPTMapLocateLenghtenToChain->setVisible(n > 1);
  comps.miIPTLocateFirst->setVisible(n > 2);
  if (n > 0) locator_->SetFEcho(enRubberBand);
  view_->UpdateHelpBar();
}

void CNewPrimitiveTool::Complete() {
  const int n = static_cast<int>(locator_->NCount());
  if (n == 0) {
    locator_->Stop();
    return;
  }
  const int needed = props_->Kind == prim_kind::Chain ? 2 : 1;
  if (n >= needed) {
    if (subType_ == nstPlain) {
      TLocalArray<TUPoint, 0> points;
      for (int i = 0; i < n; ++i) points.Add(points_[i]);
      props_->CreateObject(points);
    } else if (subType_ == nstArc && n == kArcPoints) {
      props_->CreateArc(points_[0], points_[1], points_[2], kChord);
    } else if (subType_ == nstCircle && n == kCirclePoints) {
      props_->CreateCircle(points_[0], points_[1], kChord);
    }
  }
  // The line of the points comes off; the next object starts at the cross.
  locator_->Show(enCrossLines);
}
