// The primitive-editing tool of the map view.
#include "app/gui/views/prim_edit_tool.h"

#include <QGuiApplication>

#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/prim_edit_locator.h"
#include "edkit/edit_frame.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "shapecore/picking.h"
#include "shapecore/selected_prims.h"
#include "viewkit/panel_wst.h"

CPrimEditTool::CPrimEditTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TPrimEditLocator>(view->ViewPanel(), view->InputPointsMenu(),
                                                  view->ViewDocument()->DisplayBundles.get())),
      props_(new TPrimitivePropsDlg(&view->ViewWidget(), view->ViewPanel(), prim_kind::Chain, nullptr)) {
  locator_->OnPickPrimitive = [this](int& kind, int& info, TUPoint point) { return Pick(kind, info, point); };
  locator_->OnStop = [this](TLocator&) { End(); };
  props_->OnPrimChanged = [this](TPrimitivePropsDlg*, TPrimitive*) { locator_->Refresh(); };
  props_->OnGetSelected = [this](TPrimitivePropsDlg*, std::set<int>& infos) {
    TLayer* layer = view_->CurrentLayer();
    if (!layer) return;
    for (const THilightPrimInfo& entry : view_->Selection())
      if (entry.LayerId == layer->LID && entry.Kind == props_->Kind) infos.insert(entry.Info);
  };
}

CPrimEditTool::~CPrimEditTool() {
  // The view's closure must not outlive the tool it calls.
  if (locator_->Started) locator_->Stop();
}

void CPrimEditTool::Start() {
  locator_->Layer = view_->CurrentLayer();
  locator_->PixelSize = edit_frame::PickTolerance(*view_->ViewPanel(), 1);
  locator_->SetFHint(QString::fromUtf8("[Редактиране на примитив] Посочете примитив"));
  props_->bnRollupClick();
  locator_->Start(devices_, points_);
}

TPrimitive* CPrimEditTool::Positioned(const TPrimInfo& candidate) const {
  TLayer* layer = view_->CurrentLayer();
  TPrimitive* table = layer ? layer->Get_Prim(candidate.Kind) : nullptr;
  return table && table->FindRecord(candidate.Info) ? table : nullptr;
}

void CPrimEditTool::Edit(TPrimitive* primitive) {
  if (!primitive || primitive->Get_PrimitiveType() == prim_kind::Label) {
    props_->hide();
    return;
  }
  props_->Layer = view_->CurrentLayer();
  props_->SetEditPrim(primitive);
  if (props_->isHidden()) props_->show();
  view_->ViewWidget().window()->activateWindow();
}

bool CPrimEditTool::Pick(int& kind, int& info, TUPoint point) {
  candidates_.clear();
  current_ = 0;
  view_->SetSpaceKeyHandler(
      [this](TBaseMapViewWnd&, char) { NextCandidate(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
  TLayer* layer = view_->CurrentLayer();
  if (!layer) return false;
  TPrimitive* found = nullptr;
  TPrimInfoArr hits;
  if (edit_frame::PickBackward(layer, &point, edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels), &found,
                               &hits) == 0)
    for (int i = 0; i < hits.Count(); ++i) candidates_.push_back(hits[i]);
  TPrimitive* first = candidates_.empty() ? nullptr : Positioned(candidates_.front());
  if (!first) {
    props_->hide();
    return false;
  }
  kind = candidates_.front().Kind;
  info = candidates_.front().Info;
  Edit(first);
  return TPrimEditLocator::Movable(kind);
}

void CPrimEditTool::NextCandidate(bool otherKind) {
  if (candidates_.empty()) return;
  current_ = CViewBaseTool::NextCandidate(candidates_, current_, otherKind);
  TPrimitive* primitive = Positioned(candidates_[current_]);
  Edit(primitive);
  // The locator re-enters the last point with this candidate, without a pick: the list stays.
  locator_->SetCandidate(primitive && TPrimEditLocator::Movable(candidates_[current_].Kind) ? primitive : nullptr);
}

void CPrimEditTool::End() {
  locator_->Reset();
  props_->hide();
  view_->UpdateHelpBar();
  view_->SetSpaceKeyHandler(nullptr);
}
