// The commands that open views, move data in and out of the map, print it and run the sketches and
// the card made from report forms. Dialogs that need the map are lent the active map view: through
// call-backs they call while they run, or by a result that asks for a pick, after which the dialog
// runs again.
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

#include <algorithm>

#include "app/application/main_wnd.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/shell_windows.h"
#include "layerstore/prim_kind.h"
#include "shapecore/selected_prims.h"

namespace {

constexpr const char* kExportPrompt = "[Експорт]Посочете прозорец за експорт";
constexpr const char* kPrintWindowPrompt = "[Печат на карта]Посочете прозорец за печат";
constexpr const char* kPrintOriginPrompt = "[Печат на карта]Посочете начална точка на прозорец";

// The report-form dialogs, in the order of TMainWnd::ReportDialogs: the result of a run that asks
// for the map, and what the user picks then.
struct ReportAction {
  int pickResult;
  int kind;
  int subkind;
  const char* prompt;
};
constexpr ReportAction kReportActions[] = {
    {1, prim_kind::Polygon, 2, "[Скица на поземлен имот]Посочете имот"},
    {2, prim_kind::Polygon, 1, "[Скица на сграда]Посочете сграда"},
    {3, prim_kind::GeoPoint, 0, "[Реперен карнет]Посочете геодезична точка"},
};
constexpr std::size_t kCardReport = 2;
constexpr int kSketchModes[] = {Windows::kSketchOfProperty, Windows::kSketchOfBuilding};

}  // namespace

MapViewCommands* TMainWnd::MapCommands(CDocViewBase* view) {
  if (auto* commands = view ? view->MapCommands() : nullptr) return commands;
  ShellWindows::TellMissing(Windows::kMapView.name);
  return nullptr;
}

MapViewCommands* TMainWnd::ActiveOrNewMapCommands() { return MapCommands(ActiveOrNewMapView()); }

void TMainWnd::RedrawActiveMapView() {
  // The active view only: a redraw makes no view.
  for (CDocViewBase* view : documents_.Views)
    if (view->ViewKind == CDocViewBase::kMapView && view->IsActive())
      if (auto* commands = view->MapCommands()) commands->RedrawMapPanel();
}

void TMainWnd::NewSDView() { OpenSDView(); }

CDocViewBase* TMainWnd::OpenSDView() {
  CDocViewBase* view = viewCreator_.CreateSDView();
  if (view) view->Activate();
  return view;
}

CDocViewBase* TMainWnd::OpenRegisteredView(const WindowSlot<QWidget*(CMapDocument&)>& slot) {
  if (!Document) return nullptr;
  const std::optional<QWidget*> window = windows_.Open(slot, *Document);
  if (!window || !*window) return nullptr;
  for (CDocViewBase* open : documents_.Views)
    if (dynamic_cast<QWidget*>(open) == *window) {
      open->Activate();
      return open;
    }
  return PlaceView(*window);
}

std::vector<TMainWnd::KeptView> TMainWnd::OpenViews() const {
  std::vector<KeptView> views;
  for (CDocViewBase* view : documents_.Views) {
    auto* window = dynamic_cast<QWidget*>(view);
    auto* child = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!child) continue;
    views.push_back({view->ViewKind, window, child->isMaximized() ? QRect() : child->geometry(), child->isMaximized(),
                     child == mdiArea_->activeSubWindow(), view->ShownRecord()});
  }
  return views;
}

CDocViewBase* TMainWnd::OpenViewOfKind(int kind) {
  switch (kind) {
    case CDocViewBase::kMapView: return OpenNewMapView();
    case CDocViewBase::kRasterView: return OpenRegisteredView(Windows::kRasterView);
    case CDocViewBase::kIntersectionView: return OpenRegisteredView(Windows::kIntersectionView);
    default: return viewCreator_.CreateSDView();
  }
}

void TMainWnd::ReopenViews(const std::vector<KeptView>& views) {
  // Windows still open did not go with the map.
  if (views.empty() || std::any_of(views.begin(), views.end(), [](const KeptView& view) { return view.window; }))
    return;
  QMdiSubWindow* active = nullptr;
  for (const KeptView& open : views) {
    CDocViewBase* view = OpenViewOfKind(open.kind);
    auto* window = dynamic_cast<QWidget*>(view);
    auto* child = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!child) continue;
    // The record first: a window sizes itself to the page it shows, the user's place is the last word.
    // A window the user never gave a size of its own keeps the one it came up with.
    if (open.record) view->ShowRecordAgain(*open.record);
    if (open.maximised) {
      child->showMaximized();
    } else {
      child->showNormal();
      if (!open.geometry.isEmpty()) child->setGeometry(open.geometry);
    }
    if (open.active) active = child;
  }
  if (active) mdiArea_->setActiveSubWindow(active);
}

void TMainWnd::Import(int mode) {
  // The windows open on the map: the import reopens the map, which closes them.
  const std::vector<KeptView> open = mode == Windows::kImportIntoMap ? OpenViews() : std::vector<KeptView>{};
  const std::optional<bool> confirmed = windows_.Open(Windows::kImport, static_cast<QWidget*>(this), mode);
  if (!confirmed || !*confirmed) return;
  // A new map is made by the dialog itself.
  if (mode == Windows::kImportNewMap && !documents_.IsDocumentOpen()) return;
  Document->Map.ClearCache();
  Document->Map.UpdateExtent(false);
  ReopenViews(open);
  if (mode == Windows::kImportNewMap) QCoreApplication::processEvents();
  // A map view is there to show the map; the window the user is in stays active.
  if (std::none_of(documents_.Views.begin(), documents_.Views.end(),
                   [](const CDocViewBase* view) { return view->ViewKind == CDocViewBase::kMapView; })) {
    setFocus();
    OpenNewMapView();
  }
  for (CDocViewBase* view : std::vector<CDocViewBase*>(documents_.Views))
    if (view->ViewKind == CDocViewBase::kMapView)
      if (auto* commands = view->MapCommands()) commands->ShowWholeMap();
}

void TMainWnd::BatchImport() {
  const std::string folder = documents_.IsDocumentOpen() ? Document->Path : std::string();
  const std::vector<KeptView> open = OpenViews();
  windows_.Open(Windows::kBatchImport, static_cast<QWidget*>(this), documents_);
  // A map the batch could not close is open still, with its windows.
  if (folder.empty() || documents_.IsDocumentOpen() || !OpenMapDocument(folder)) return;
  ReopenViews(open);
}

void TMainWnd::Export() {
  MapViewCommands* view = ActiveOrNewMapCommands();
  if (!view) return;
  // An export of the selection carries the chains of its polygons.
  if (!view->Selection().Empty()) view->AddChainsOfSelectedPolygons();
  windows_.Open(Windows::kExport, static_cast<QWidget*>(this), view->Selection(),
                Windows::PickWindow([this](TUWindow& window) { return PickExportWindow(window); }));
}

void TMainWnd::PrintMap() {
  windows_.Open(Windows::kMapPrint, static_cast<QWidget*>(this), *Document,
                Windows::PickWindow([this](TUWindow& window) { return PickPrintWindow(window); }),
                Windows::PickWindow([this](TUWindow& window) { return PickPrintOrigin(window); }));
}

bool TMainWnd::PickExportWindow(TUWindow& window) {
  MapViewCommands* view = ActiveOrNewMapCommands();
  return view && view->InputWindow(kExportPrompt, window);
}

bool TMainWnd::PickPrintWindow(TUWindow& window) {
  MapViewCommands* view = ActiveOrNewMapCommands();
  return view && view->InputWindow(kPrintWindowPrompt, window);
}

bool TMainWnd::PickPrintOrigin(TUWindow& window) {
  MapViewCommands* view = ActiveOrNewMapCommands();
  if (!view) return false;
  const double width = window.XMax, height = window.YMax;
  const std::optional<TUPoint> origin = view->InputFixedWindow(kPrintOriginPrompt, width, height);
  if (!origin) return false;
  window = {origin->x, origin->y, origin->x + width, origin->y + height};
  return true;
}

void TMainWnd::RunReport(std::size_t report) {
  KeptReport& kept = ReportDialogs[report];
  if (!kept.dialog) {
    auto* owner = static_cast<QWidget*>(this);
    auto made = report == kCardReport ? windows_.Open(Windows::kCardReport, owner, *Document)
                                      : windows_.Open(Windows::kSketchReport, owner, kSketchModes[report], *Document);
    if (!made || !*made) return;
    kept.dialog = std::move(*made);
  }
  const ReportAction& action = kReportActions[report];
  MapViewCommands* view = kept.dialog->Execute(0) == action.pickResult ? ActiveOrNewMapCommands() : nullptr;
  if (!view) {
    kept = {};
    return;
  }
  kept.token = ++reportToken_;
  // The tool calls back while its input still runs: the dialog runs again once that has ended.
  view->StartRepMapTool(action.kind, action.subkind, action.prompt, [this, report, token = kept.token] {
    QMetaObject::invokeMethod(
        this, [this, report, token] { ReportPicked(report, token); }, Qt::QueuedConnection);
  });
}

void TMainWnd::ReportPicked(std::size_t report, int token) {
  // A dialog released or made anew meanwhile is not the one that asked.
  const KeptReport& kept = ReportDialogs[report];
  if (!kept.dialog || kept.token != token) return;
  RunCommand([this, report] { RunReport(report); });
}
