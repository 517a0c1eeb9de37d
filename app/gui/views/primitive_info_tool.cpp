// The information tool of the map view.
#include "app/gui/views/primitive_info_tool.h"

#include <QGuiApplication>

#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/primitive_info_dlg.h"
#include "app/gui/views/view_windows.h"
#include "edkit/edit_frame.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "shapecore/picking.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr COLORREF kHighlight = 0xFFFF;

}  // namespace

CPrimitiveInfoTool::CPrimitiveInfoTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->StopOnAction = false;
  locator_->Count = 1;
  locator_->OnAction = [this](TLocator&) { Pick(); };
  locator_->OnStop = [this](TLocator&) { End(); };
}

CPrimitiveInfoTool::~CPrimitiveInfoTool() {
  // The view's Space closure must not outlive the tool it calls.
  if (locator_->Started) locator_->Stop();
}

TPrimitiveInfoDlg* CPrimitiveInfoTool::Dialog() const { return dialog_.data(); }

void CPrimitiveInfoTool::Start() {
  if (!dialog_) {
    dialog_ = new TPrimitiveInfoDlg(&view_->ViewWidget(), *view_->ViewDocument());
    ShowInToolWindow(dialog_);
  }
  locator_->SetFHint(QString::fromUtf8("[Информация] Посочете примитив"));
  locator_->Start(&device_, &point_);
}

TPrimitive* CPrimitiveInfoTool::Positioned(const TPrimInfo& candidate) const {
  TLayer* layer = view_->ViewDocument()->Map.GetLayer(candidate.LayerId);
  TPrimitive* table = layer ? layer->Get_Prim(candidate.Kind) : nullptr;
  return table && table->FindRecord(candidate.Info) ? table : nullptr;
}

void CPrimitiveInfoTool::Show(TPrimitive* primitive) {
  if (!primitive) return;
  view_->HighlightPrimitive(primitive, view_windows::kNeverShow, kHighlight, false);
  if (dialog_) dialog_->SetPrimitive(primitive);
  FitShownWindow();
}

void CPrimitiveInfoTool::FitShownWindow() {
  // The form sizes itself to the texts it shows; a hidden window is fitted as it shows.
  QWidget* window = ToolWindow();
  if (dialog_ && window && window->isVisible() && window->size() != dialog_->size()) FitToolWindow();
}

void CPrimitiveInfoTool::Pick() {
  candidates_.clear();
  current_ = 0;
  view_->SetSpaceKeyHandler(
      [this](TBaseMapViewWnd&, char) { Step(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
  TPrimitive* found = nullptr;
  TPrimInfoArr hits;
  if (FindBackward(view_->ViewDocument()->Map.Layers.get(), &point_,
                   edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels), &found, &hits) == 0)
    for (int i = 0; i < hits.Count(); ++i) candidates_.push_back(hits[i]);
  if (candidates_.empty()) {
    view_->ClearSelection();
    if (dialog_) dialog_->SetPrimitive(nullptr);
    FitShownWindow();
  } else {
    Show(Positioned(candidates_.front()));
  }
  if (QWidget* window = ToolWindow()) window->show();
}

void CPrimitiveInfoTool::Step(bool otherKind) {
  if (candidates_.empty()) return;
  current_ = NextCandidate(candidates_, current_, otherKind);
  Show(Positioned(candidates_[static_cast<std::size_t>(current_)]));
}

void CPrimitiveInfoTool::End() {
  FreeToolWindow();
  view_->ClearSelection();
  view_->SetSpaceKeyHandler(nullptr);
}
