// The point-numbering tool of the map view.
#include "app/gui/views/line_points_tool.h"

#include <algorithm>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/view_windows.h"
#include "edkit/edit_frame.h"
#include "edkit/point_lists/line_points_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_queries.h"
#include "shapecore/selected_prims.h"
#include "utils/message_box.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

// Records wholly inside the window, visible and selectable.
constexpr int kSearchWhole = 1;
constexpr unsigned kVisibleSelectable = 3;

}  // namespace

CLinePointsTool::CLinePointsTool(MapViewSite* view, std::uint8_t mode)
    : CViewBaseTool(view),
      mode_(mode),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  // A chain is picked with one point, a window with its two opposite corners.
  locator_->Count = mode == 0 ? 1 : 2;
  // The locator keeps running after each pick, so the user can go on to another chain or window
  // until it is stopped.
  locator_->StopOnAction = false;
  if (mode_ == 1) locator_->OnPointIndexChanged = [this](TLocator&) { PointsChanged(); };
  locator_->OnAction = [this](TLocator&) { mode_ == 0 ? ChainPicked() : WindowGiven(); };
  locator_->OnStop = [this](TLocator&) { End(); };
}

CLinePointsTool::~CLinePointsTool() {
  // Stopping raises OnStop, which runs End and so frees the tool window while the members it uses
  // still exist.
  if (locator_->Started) locator_->Stop();
}

void CLinePointsTool::Start() {
  // The numbering window is built once per run; a further Start with it open only starts the
  // locator again.
  if (!dialog_) {
    // The program makes every document with its report services; they draw the numbers.
    if (!view_->ViewDocument()->Reports) return;
    dialog_ = new TLinePointsDlg(nullptr, view_->ViewDocument()->Reports->MapServices());
    dialog_->SetLocateLineCallback([this](TLayer* layer, int info) { LocateLine(layer, info); });
    // Leaving by the window's button goes through the locator, so End does the clearing up in this
    // case too.
    dialog_->OnExitClick = [this](QObject*) { locator_->Stop(); };
    if (mode_ == 0) {
      locator_->SetFHint(QString::fromUtf8(kChainPrompt));
    } else {
      dialog_->SetSaveBeginEvent([this] { SaveBegin(); });
      dialog_->SetSaveEndEvent([this](bool allSaved) { SaveEnd(allSaved); });
      locator_->SetFEcho(enCrossLines);
      locator_->SetFHint(QString::fromUtf8(kWindowPrompt));
    }
    ShowInToolWindow(dialog_);
  }
  // The locator writes the points it takes into these member arrays, which the handlers read after
  // Start has returned.
  locator_->Start(devices_, points_);
}

void CLinePointsTool::PointsChanged() {
  // Once the first corner is set, the cross gives way to a box stretched from it; WindowGiven
  // restores the cross.
  if (locator_->NCount() == 1) locator_->SetFEcho(enRubberBox);
}

void CLinePointsTool::ChainPicked() {
  TLayer* layer = view_->CurrentLayer();
  if (layer && dialog_) {
    TLayerItem* item = view_->ViewDocument()->Map.GetLayerItem(layer->LID);
    TPrimitiveItem* chains = item ? item->GetPrimitiveByType(prim_kind::Chain) : nullptr;
    const PlanePnt_st point{points_[0].x, points_[0].y};
    std::int32_t info = 0;
    PlanePnt_st foot{};
    std::uint32_t segment = 0;
    std::uint8_t position = 0;
    // Zero means a chain was found within 8 pixels of the point, converted to map units. Only its
    // number is used; the foot, segment and position are just required by the call. After a miss
    // the window keeps its former chain.
    if (CH_Find(layer->Get_CH(), &point, edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels),
                chains ? chains->UOMask.get() : nullptr, &info, &foot, &segment, &position, nullptr) == 0)
      dialog_->SetChain(layer, info);
  }
  if (ToolWindow()) ToolWindow()->show();
}

void CLinePointsTool::WindowGiven() {
  locator_->SetFEcho(enCrossLines);
  view_->ClearSelection();
  TLayer* layer = view_->CurrentLayer();
  if (!layer || !dialog_) return;
  // The corners may be given in any order: (10, 40) and (30, 20) make the window 10, 20, 30, 40.
  const TUWindow window{std::min(points_[0].x, points_[1].x), std::min(points_[0].y, points_[1].y),
                        std::max(points_[0].x, points_[1].x), std::max(points_[0].y, points_[1].y)};
  view_->SetTransformation(window);
  std::vector<int> chains;
  TLayerSearch search;
  // Init stands on the first hit and Next on the following ones. Other kinds of primitive are
  // passed over, and an empty list still goes to the window.
  for (bool found = search.Init(layer, window, kSearchWhole, kVisibleSelectable); found; found = search.Next())
    if (search.Get_Primitive()->Get_PrimitiveType() == prim_kind::Chain)
      chains.push_back(search.Get_Primitive()->Get_Info());
  dialog_->SetChains(layer, chains);
}

void CLinePointsTool::LocateLine(TLayer* layer, int chainInfo) {
  if (!layer) return;
  if (mode_ == 0) {
    view_->ShowPrimitive(layer->LID, prim_kind::Chain, chainInfo, view_windows::kShowAndHighlight,
                         selection_color::kHighlight, false);
    return;
  }
  CSelectedPrims& selection = view_->Selection();
  // Automatic redrawing is off while the chain joins the selection. Unlike mode 0, the view is not
  // moved to the chain, so the window the user gave stays in place.
  selection.bAutoRedraw = false;
  view_->ShowPrimitive(layer->LID, prim_kind::Chain, chainInfo, view_windows::kNeverShow, selection_color::kHighlight,
                       true);
  selection.bAutoRedraw = true;
}

void CLinePointsTool::SaveBegin() {
  TEchoType echo = enNone;
  TLocator* top = nullptr;
  // The echo and locator handed back are not kept, since SaveEnd always shows this tool's own
  // locator with cross lines.
  view_->ViewPanel()->HideLocator(echo, top);
}

void CLinePointsTool::SaveEnd(bool allSaved) {
  if (!allSaved) MessageBoxes::Show(kNotSaved, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  view_->ClearSelection();
  view_->ViewPanel()->ShowLocator(enCrossLines, locator_.get());
  // Drops a lone first corner, so the next window starts afresh, in step with the cross echo just
  // restored.
  if (locator_->NCount() == 1) locator_->Back();
}

void CLinePointsTool::End() {
  // The numbers must be hidden before FreeToolWindow, which destroys the window drawing them.
  // Clearing the pointer then lets the next Start build a new one.
  if (dialog_) dialog_->HideNumbers();
  FreeToolWindow();
  dialog_ = nullptr;
  view_->ClearSelection();
}
