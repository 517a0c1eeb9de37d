// The parallel-line input of the map view.
#include "app/gui/views/parallel_line_input.h"

#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/dialogs/parallel_line_dlg.h"
#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/picking.h"
#include "viewkit/input_locator.h"
#include "viewkit/locator_hidden.h"
#include "viewkit/panel_wst.h"

CParallelLineInput::CParallelLineInput(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->Count = 1;
  locator_->StopOnAction = false;
  locator_->OnAction = [this](TLocator&) { Picked(); };
  locator_->OnStop = [this](TLocator&) { End(); };
}

CParallelLineInput::~CParallelLineInput() {
  if (locator_->Started) locator_->Stop();
}

void CParallelLineInput::Start() {
  locator_->SetFHint(QString::fromUtf8(kPrompt));
  locator_->Start(&device_, &point_);
}

void CParallelLineInput::Picked() {
  const bool held = layer_ != nullptr;
  if (held) DrawBase(false);
  TPrimitive* found = nullptr;
  if (FindBackward(view_->ViewDocument()->Map.Layers.get(), &point_,
                   edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels), &found, nullptr) != 0 ||
      !found) {
    // Nothing here: the chosen line stays chosen.
    if (held) DrawBase(true);
    return;
  }
  if (found->Get_PrimitiveType() != prim_kind::Chain) return;
  layer_ = found->Layer;
  info_ = found->Get_Info();
  const bool first = !dialog_;
  if (first) {
    dialog_ = new TParallelLineDlg(nullptr, view_->CurrentLayer(), view_->ViewPanel(), prim_kind::Chain);
    dialog_->OnSelectPrim = [this](QObject*, TPrimitive*, bool select) { DrawBase(select); };
  }
  TPrimitiveCH* chain = layer_->Get_CH();
  chain->FindRecord(info_);
  dialog_->SetEditPrim(chain);
  if (first)
    ShowInToolWindow(dialog_);
  else
    ToolWindow()->show();
  dialog_->rb_LeftClick();
  DrawBase(true);
}

void CParallelLineInput::End() {
  // The window goes later, maybe after this tool; the base line is drawn back here.
  if (dialog_) dialog_->OnSelectPrim = nullptr;
  FreeToolWindow();
  dialog_ = nullptr;
  if (layer_) DrawBase(false);
  layer_ = nullptr;
  info_ = 0;
}

void CParallelLineInput::DrawBase(bool highlight) {
  if (!layer_) return;
  TPrimitiveCH* chain = layer_->Get_CH();
  if (!chain->FindRecord(info_)) return;
  const TLocatorHidden hidden(*view_->ViewPanel());
  if (!highlight) {
    HighlightPrimitive(view_->ViewPanel(), chain, false);
    return;
  }
  {
    const edit_frame::TDrawerScope bound(*view_->ViewPanel());
    HighlightPrimitive(view_->ViewPanel(), chain, true);
  }
  view_->ViewPanel()->BitBlt();
}
