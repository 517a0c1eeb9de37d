// The semantic-data and pick-property tools of the application map view.
#include "app/gui/views/semantic_data_tools.h"

#include <QWidget>

#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/edit_frame.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/polygon_queries.h"
#include "utils/message_box.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

// The semantic database of the cadastre.
constexpr int kCadastreDatabase = 1;
// The caption of the property pick's boxes.
constexpr const char* kPickCaption = "Посочване на имот";

TPrimitiveItem* KindItem(MapViewSite& view, TLayer& layer, int kind) {
  TLayerItem* item = view.ViewDocument()->Map.GetLayerItem(layer.LID);
  return item ? item->GetPrimitiveByType(kind) : nullptr;
}

bool Pickable(const TPrimitiveItem* item) { return !item || (item->Visible && item->Selectable); }

const TBits* Hidden(const TPrimitiveItem* item) { return item ? item->UOMask.get() : nullptr; }

// The layer's polygon holding the point, its table positioned on it; null when none.
TPrimitivePG* PolygonAt(MapViewSite& view, TLayer& layer, const TUPoint& point, int pixels) {
  TPrimitivePG* polygons = layer.Get_PG();
  int info = 0;
  // The find takes the classes it admits, the view's tree the classes it hides.
  const TBits admitted = AdmittedClasses(Hidden(KindItem(view, layer, prim_kind::Polygon)));
  if (PG_Find(polygons, &point, edit_frame::PickTolerance(*view.ViewPanel(), pixels), &admitted, &info, nullptr) != 0 ||
      !polygons->FindRecord(info))
    return nullptr;
  return polygons;
}

std::unique_ptr<TInputLocator> PointLocator(MapViewSite& view, bool stopOnAction) {
  auto locator =
      std::make_unique<TInputLocator>(view.ViewPanel(), view.EndMenu(), QString(), enCrossLines, nullptr, false);
  locator->Count = 1;
  locator->StopOnAction = stopOnAction;
  return locator;
}

}  // namespace

// --- semantic data ---------------------------------------------------------------------------------

CPrimSemanticDataTool::CPrimSemanticDataTool(MapViewSite* view)
    : CViewBaseTool(view), locator_(PointLocator(*view, false)) {
  locator_->OnAction = [this](TLocator&) { OnPoint(); };
  locator_->OnStop = [this](TLocator&) { FreeForm(); };
}

CPrimSemanticDataTool::~CPrimSemanticDataTool() {
  if (locator_->Started) locator_->Stop();
}

void CPrimSemanticDataTool::Start() {
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->Start(&device_, &point_);
}

void CPrimSemanticDataTool::OnPoint() {
  TLayer* layer = view_->CurrentLayer();
  CSDBase* database = view_->ViewDocument()->GetCurrentSD();
  const TPrimitiveItem* points = KindItem(*view_, *layer, prim_kind::GeoPoint);
  auto* gs = static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
  int info = 0;
  if (Pickable(points) &&
      GS_Find(gs, &point_, edit_frame::PickTolerance(*view_->ViewPanel(), kPointPixels), Hidden(points), &info,
              nullptr) == 0 &&
      gs->FindRecord(info)) {
    // The editor may take the form it has for the next point.
    QWidget* form = database->GetEditorForm(gs, form_);
    if (!form) {
      FreeForm();
    } else if (form == form_) {
      ToolWindow()->show();
    } else {
      form_ = form;
      ShowInToolWindow(form);
    }
    return;
  }
  FreeForm();
  if (!Pickable(KindItem(*view_, *layer, prim_kind::Polygon))) return;
  if (TPrimitivePG* polygon = PolygonAt(*view_, *layer, point_, kPolygonPixels)) database->ShowData(polygon);
}

// --- pick a property -----------------------------------------------------------------------------

void CPrimSemanticDataTool::FreeForm() {
  FreeToolWindow();
  form_ = nullptr;
}

CInputCadImotTool::CInputCadImotTool(MapViewSite* view) : view_(view), locator_(PointLocator(*view, true)) {
  locator_->OnAction = [this](TLocator&) { OnPoint(); };
}

CInputCadImotTool::~CInputCadImotTool() {
  if (locator_->Started) locator_->Stop();
}

void CInputCadImotTool::Start(int lid) {
  lid_ = lid;
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->Start(&device_, &point_);
}

void CInputCadImotTool::OnPoint() {
  TLayer* layer = nullptr;
  if (lid_ >= 0) {
    layer = view_->ViewDocument()->Map.GetLayer(lid_);
    if (!layer) {
      MessageBoxes::Show(kCadastreNotLoaded, kPickCaption, MessageBoxes::MB_OK);
      return;
    }
  } else {
    if (view_->ViewDocument()->GetCurrentSD()->Kind != kCadastreDatabase) {
      MessageBoxes::Show(kNotCadastre, kPickCaption, MessageBoxes::MB_OK);
      return;
    }
    layer = view_->CurrentLayer();
  }
  TPrimitivePG* polygon = PolygonAt(*view_, *layer, point_, kPolygonPixels);
  if (polygon && picked_) picked_(polygon->Get_Info());
}
