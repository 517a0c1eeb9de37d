// The visible-points tool of the map view.
#include "app/gui/views/gs_vis_pnts_tool.h"

#include <QApplication>

#include "app/core/document/map_document.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/edit_frame.h"
#include "edkit/point_lists/geoset_vis_points_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

CGSVisPntsTool::CGSVisPntsTool(MapViewSite* view)
    : view_(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->Count = 1;
  locator_->StopOnAction = false;
  locator_->OnAction = [this](TLocator&) { Picked(); };
  locator_->OnStop = [this](TLocator&) { view_->ClearSelection(); };
}

CGSVisPntsTool::~CGSVisPntsTool() {
  if (locator_->Started) locator_->Stop();
}

void CGSVisPntsTool::Start() {
  // A second start while the pick runs leaves it to the first.
  if (locator_->Started) return;
  picked_ = 0;
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->Start(&device_, &point_);
  while (locator_->Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const int picked = picked_;
  picked_ = 0;
  dialog_ = std::make_unique<TGeosetVisPointsDlg>(&view_->ViewWidget(), view_->ViewPanel(), view_->EndMenu(),
                                                  view_->ViewDocument()->DisplayBundles.get());
  dialog_->OnGetPointText = [this](TPrimitiveGS& point) {
    return QString::fromStdString(OnPrimitiveName(*view_->ViewDocument(), &point));
  };
  TLayer* layer = view_->CurrentLayer();
  if (picked != 0 && layer) dialog_->Execute(picked, layer);
  dialog_.reset();
}

void CGSVisPntsTool::Picked() {
  TLayer* layer = view_->CurrentLayer();
  if (!layer) return;
  TLayerItem* item = view_->ViewDocument()->Map.GetLayerItem(layer->LID);
  TPrimitiveItem* points = item ? item->GetPrimitiveByType(prim_kind::GeoPoint) : nullptr;
  int info = 0;
  if (GS_Find(static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint)), &point_,
              edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels), points ? points->UOMask.get() : nullptr,
              &info, nullptr) != 0)
    return;
  picked_ = info;
  locator_->Stop();
}
