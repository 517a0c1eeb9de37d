// The filtered selection tool of the map view.
#include "app/gui/views/filtered_select_tool.h"

#include <algorithm>

#include "app/gui/views/filtered_select_dlg.h"
#include "app/gui/views/map_view_site.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/primitive.h"
#include "shapecore/selected_prims.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

// Records wholly inside the window, visible and selectable.
constexpr int kFilteredSelectToolSearchWhole = 1;
constexpr unsigned kFilteredSelectToolVisibleSelectable = 3;

}  // namespace

CFilteredSelectTool::CFilteredSelectTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->Count = kPoints;
  locator_->StopOnAction = false;
  locator_->OnPointIndexChanged = [this](TLocator&) { PointsChanged(); };
  locator_->OnAction = [this](TLocator&) { SelectInWindow(); };
  locator_->OnStop = [this](TLocator&) {
    FreeToolWindow();
    dialog_ = nullptr;
  };
}

CFilteredSelectTool::~CFilteredSelectTool() {
  if (locator_->Started) locator_->Stop();
}

void CFilteredSelectTool::Start() {
  if (!dialog_) {
    dialog_ = new TFilteredSelectDlg(nullptr, view_);
    ShowInToolWindow(dialog_);
  } else {
    ToolWindow()->show();
  }
  locator_->SetFEcho(enCrossLines);
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->Start(devices_, points_);
}

void CFilteredSelectTool::PointsChanged() {
  if (locator_->NCount() == 1) locator_->SetFEcho(enRubberBox);
}

void CFilteredSelectTool::SelectInWindow() {
  locator_->SetFEcho(enCrossLines);
  TLayer* layer = view_->CurrentLayer();
  if (!layer || !dialog_) return;
  const TUWindow window{std::min(points_[0].x, points_[1].x), std::min(points_[0].y, points_[1].y),
                        std::max(points_[0].x, points_[1].x), std::max(points_[0].y, points_[1].y)};
  CSelectedPrims& selection = view_->Selection();
  selection.bAutoRedraw = false;
  TLayerSearch search;
  for (bool found = search.Init(layer, window, kFilteredSelectToolSearchWhole, kFilteredSelectToolVisibleSelectable);
       found; found = search.Next()) {
    TPrimitive* p = search.Get_Primitive();
    if (dialog_->CheckPrimitive(p))
      selection.Add(THilightPrimInfo(p->Layer->LID, p->Get_PrimitiveType(), p->Get_Info()), selection_color::kHighlight,
                    true);
  }
  selection.bAutoRedraw = true;
  selection.Redraw();
}
