// The measuring tool of the map view.
#include "app/gui/views/measures_tool.h"

#include <QAction>

#include <iterator>

#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/measuring_dlg.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

struct TModeInput {
  unsigned count;
  const char* prompt;
  bool end;  // "Край" completes the input
};
constexpr TModeInput kModes[] = {
    {2, "Измерване на разстояние: посочете 2 точки", false},
    {3, "Измерване на ъгъл: посочете 3 точки", false},
    {CMeasuresTool::kPoints, "Измерване на площ: посочете до 60 точки", true},
    {1, "Картен лист: посочете точка", false},
};

}  // namespace

CMeasuresTool::CMeasuresTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->StopOnAction = false;
  locator_->Count = kModes[TMeasuringDlg::kDistance].count;
  locator_->OnPointIndexChanged = [this](TLocator&) { PointsChanged(); };
  locator_->OnDPoint = [this](TLocator& l, TDPoint& point, bool&) { EchoSegment(l, points_, point); };
  locator_->OnPaint = [this](TLocator& l) { EchoLine(l, points_, devices_); };
  locator_->OnAction = [this](TLocator&) { Complete(); };
  locator_->OnStop = [this](TLocator&) { End(); };
}

CMeasuresTool::~CMeasuresTool() {
  if (locator_->Started) locator_->Stop();
}

void CMeasuresTool::Start() {
  dialog_ = std::make_unique<TMeasuringDlg>(&view_->ViewWidget(), [this] { return view_->ActiveViewScale(); });
  dialog_->SetOnModeChange([this](int mode) { ModeChanged(mode); });
  TBaseMapViewComps& comps = view_->Comps();
  comps.miIPTCancel->setVisible(true);
  locator_->SetFPopupMenu(view_->InputPointsMenu());
  SetMode(TMeasuringDlg::kDistance);
  locator_->Start(devices_, points_);
  PlaceAtViewTopRight(*dialog_);
  dialog_->show();
  view_->UpdateHelpBar();
}

void CMeasuresTool::SetMode(int mode) {
  const TModeInput& input = kModes[mode];
  locator_->SetFHint(QString::fromUtf8(input.prompt));
  view_->Comps().miIPTEnd->setVisible(input.end);
  locator_->Count = input.count;
}

void CMeasuresTool::PointsChanged() {
  const int n = static_cast<int>(locator_->NCount());
  const int limit = dialog_ ? dialog_->EchoLimit() : 2;
  locator_->SetFEcho(n > 0 && n < limit ? enRubberBand : enCrossLines);
}

void CMeasuresTool::Complete() {
  if (dialog_) dialog_->SetPoints(points_, static_cast<int>(locator_->NCount()));
  // Drawn again in XOR, the line of the points comes off the picture before the next input.
  EchoLine(*locator_, points_, devices_);
}

void CMeasuresTool::ModeChanged(int mode) {
  if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return;
  SetMode(mode);
  const unsigned count = locator_->Count;
  while (locator_->NCount() > count) locator_->Back();
  // The points already entered are measured in the new mode at once.
  if (locator_->Started && locator_->NCount() >= count) locator_->Action();
  view_->UpdateHelpBar();
}

void CMeasuresTool::End() {
  TBaseMapViewComps& comps = view_->Comps();
  comps.miIPTEnd->setVisible(true);
  comps.miIPTCancel->setVisible(false);
  view_->UpdateHelpBar();
  dialog_.reset();
}
