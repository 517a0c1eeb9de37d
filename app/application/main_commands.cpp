// The commands of the main window: each action's handler. Windows that other libraries build come
// from the registry; a command whose window is missing says so.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QTimer>

#include <string>

#include "app/application/main_wnd.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/shell/wait_cursor.h"
#include "layerstore/layer.h"
#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

// Binds the main window's actions and combos to handlers and holds most of those handlers. A
// triggered command passes through RunWhenDrawn, which waits until no view is painting, then
// through RunCommand, which reports an exception and refreshes the enabling. Handlers work on
// Document or open a window through a registry slot, whose optional result is empty when there is
// no answer to act on. Many use Document and its CurrentLayer unchecked, so their actions must be
// enabled only while these exist. Redaction commands share the layer's DirectWrite flag, set at
// the start and reset once the redaction has ended.
constexpr const char* kAttention = "Внимание";

}  // namespace

// Needs the actions, the MDI area and both combos built first: Action gives null for an unknown
// name, and a null sender connects nothing.
void TMainWnd::ConnectCommands() {
  using Command = void (TMainWnd::*)();
  const std::pair<const char*, Command> commands[] = {
      {"acNewMap", &TMainWnd::NewMap},
      {"acOpenMap", &TMainWnd::OpenMapFromList},
      {"acCloseMap", &TMainWnd::CloseMap},
      {"acMapAttr", &TMainWnd::EditMapAttributes},
      {"acArchive", &TMainWnd::ArchiveMap},
      {"acArchiveNewMap", &TMainWnd::NewMapFromArchive},
      {"acAbout", &TMainWnd::ShowAbout},
      {"acConfig", &TMainWnd::ShowConfiguration},
      {"acClearLayer", &TMainWnd::ClearLayer},
      {"acBeginRedaction", &TMainWnd::BeginRedaction},
      {"acWorldRedaction", &TMainWnd::BeginWorldRedaction},
      {"acWorldRedactNoUndo", &TMainWnd::BeginWorldRedactionWithoutUndo},
      {"acEndRedaction", &TMainWnd::EndRedaction},
      {"acSaveRedaction", &TMainWnd::SaveRedaction},
      {"acCancelRedaction", &TMainWnd::CancelRedaction},
      {"acUndo", &TMainWnd::Undo},
      {"acFilterSettings", &TMainWnd::EditFilterSettings},
      {"acFiltersManage", &TMainWnd::ManageFilters},
      {"acGroupUO", &TMainWnd::GroupUserObjects},
  };
  // The command is captured by value because the connections outlive this function and its tables.
  // Closing and arranging windows are connected without this wrapper; closeEvent does its own
  // waiting for a paint.
  auto run = [this](std::function<void()> command) { return [this, command] { RunWhenDrawn(command); }; };
  for (const auto& [name, command] : commands)
    connect(Action(name), &QAction::triggered, this, run([this, command = command] { (this->*command)(); }));

  const std::pair<const char*, const Windows::CommandSlot*> windowCommands[] = {
      {"acDXFImport", &Windows::kDxfImport},
      {"acDXFExport", &Windows::kDxfExport},
      {"acSpravki", &Windows::kRegisterQueries},
  };
  for (const auto& [name, slot] : windowCommands)
    connect(Action(name), &QAction::triggered, this,
            run([this, slot = slot] { windows_.Open(*slot, static_cast<QWidget*>(this), documents_); }));

  using ViewSlot = WindowSlot<QWidget*(CMapDocument&)>;
  const std::pair<const char*, const ViewSlot*> viewCommands[] = {
      {"acNewRasterView", &Windows::kRasterView},
      {"acNewIntersectView", &Windows::kIntersectionView},
  };
  for (const auto& [name, slot] : viewCommands)
    connect(Action(name), &QAction::triggered, this, run([this, slot = slot] { OpenRegisteredView(*slot); }));
  // The registry is asked first, so that a missing map view gives a message instead of a command
  // that seems to do nothing.
  connect(Action("acNewMapView"), &QAction::triggered, this, run([this] {
            if (!windows_.Has(Windows::kMapView)) return ShellWindows::TellMissing(Windows::kMapView.name);
            OpenNewMapView();
          }));
  connect(Action("acNewSDView"), &QAction::triggered, this, run([this] { NewSDView(); }));
  connect(Action("acImport"), &QAction::triggered, this, run([this] { Import(Windows::kImportIntoMap); }));
  connect(Action("acImportNewMap"), &QAction::triggered, this, run([this] { Import(Windows::kImportNewMap); }));
  connect(Action("acBatchImport"), &QAction::triggered, this, run([this] { BatchImport(); }));
  connect(Action("acExport"), &QAction::triggered, this, run([this] { Export(); }));
  connect(Action("acPrintMap"), &QAction::triggered, this, run([this] { PrintMap(); }));
  const char* reports[] = {"acRepSkicaImot", "acRepSkicaSgrada", "acRepRepKarnet"};
  // The position in the array is the report number RunReport gets: acRepSkicaImot is 0,
  // acRepRepKarnet is 2. Reordering the names changes which report runs.
  for (std::size_t i = 0; i < std::size(reports); ++i)
    connect(Action(reports[i]), &QAction::triggered, this, run([this, i] { RunReport(i); }));

  connect(Action("acThemeFilter"), &QAction::triggered, this, run([this] { ThemeFilter(0); }));
  connect(Action("acSelectThemeFilter"), &QAction::triggered, this, run([this] { ThemeFilter(1); }));
  connect(Action("acDBundles"), &QAction::triggered, this, run([this] { EditBundles(false); }));
  connect(Action("acPBundles"), &QAction::triggered, this, run([this] { EditBundles(true); }));
  connect(Action("acExitApp"), &QAction::triggered, this, [this] { close(); });
  connect(Action("acWindowCascade"), &QAction::triggered, mdiArea_, &QMdiArea::cascadeSubWindows);
  connect(Action("acWindowTileHorizontal"), &QAction::triggered, this, [this] { ArrangeChildWindows(Qt::Horizontal); });
  connect(Action("acWindowTileVertical"), &QAction::triggered, this, [this] { ArrangeChildWindows(Qt::Vertical); });

  // The activated signal comes only from the user's choice, not from setCurrentIndex, so handlers
  // can move the combos without calling themselves again.
  connect(layersList_, &QComboBox::activated, this, run([this] { LayerChosen(layersList_->currentIndex()); }));
  connect(filtersList_, &QComboBox::activated, this, run([this] { FilterChosen(filtersList_->currentIndex()); }));
}

void TMainWnd::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  // Reached after success and after a caught exception alike, since a command that failed halfway
  // may still have changed what is enabled.
  UpdateActions();
}

// A drawing lets the events through: a command given meanwhile stops it and runs once its paint has
// unwound, since the command may close the view that draws.
void TMainWnd::RunWhenDrawn(const std::function<void()>& command) {
  if (!documents_.StopPainting()) return RunCommand(command);
  // A zero timer fires from the event loop, after the current call stack has returned. The check
  // is then repeated, as another paint may have begun; the command is copied because the reference
  // would be gone by then.
  QTimer::singleShot(0, this, [this, command] { RunWhenDrawn(command); });
}

// A false result means either that the old map declined to close and stays, or that it closed and
// the new one failed to open.
bool TMainWnd::OpenMap(const std::string& folder) {
  if (!documents_.CloseDocument(false)) return false;
  QCoreApplication::processEvents();
  if (!OpenMapDocument(folder)) return false;
  OpenNewMapView();
  return true;
}

bool TMainWnd::OpenMapDocument(const std::string& folder) {
  try {
    // Local to the try block, so it is destroyed before the handler below shows its box.
    WaitCursor hourglass;
    CMapDocument* document = documents_.NewDocument();
    document->Open(folder);
    // Comes after Open because the frame fills its filter and layer lists from the document's map.
    SetDocument(document, true);
  } catch (const std::exception& e) {
    // The half-opened document is closed before the box appears, so nothing handled while the box
    // waits can work on it.
    documents_.CloseDocument(true);
    ShowErrorBox(e, kSeverityError);
    return false;
  }
  return true;
}

void TMainWnd::CloseMap() {
  if (BenchmarkCardOpen()) return;
  // Must precede the closing: ClearDrawingsLayer does nothing once no document is open.
  ClearDrawingsLayer();
  documents_.CloseDocument(false);
}

void TMainWnd::ClearLayer() {
  const std::optional<int> lid = windows_.Open(
      Windows::kLayerChooser, static_cast<QWidget*>(this),
      std::string("Внимание! Тази команда унищожава безвъзвратно всички данни от слоя! Изберете слой за изтриване:"));
  if (!lid || *lid < 0) return;
  // CloseMap and closeEvent, which also clear the drawings layer, stop at the same check; other
  // layers can be cleared with the card open.
  if (*lid == kDrawingsLid && BenchmarkCardOpen()) return;
  const int row = GetLayerKindIndex(*lid);
  // A lid without a row in the kind table is named by its number: lid 77 with row -1 is shown as
  // "77".
  const std::string name = row < 0 ? std::to_string(*lid) : LayerKindTable[row].name;
  if (Show("Потвърдете изтриването на целият слой " + name, kAttention, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  try {
    Document->ClearLayer(*lid);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

// Tells the user itself when a command is active, so callers just return on false.
bool TMainWnd::NoCommandRunning() const {
  if (!documents_.IsCommandActive()) return true;
  ShellWindows::TellFinishActiveCommands();
  return false;
}

void TMainWnd::BeginRedaction() {
  CDocViewBase* view = ActiveOrNewMapView();
  if (MapViewCommands* mapView = view ? view->MapCommands() : nullptr) {
    mapView->BeginRedactionInWindow();
    return;
  }
  // The window of the redaction is marked on a map view.
  ShellWindows::TellMissing(Windows::kMapView.name);
}

void TMainWnd::BeginWorldRedaction() {
  ActiveOrNewMapView();
  // Runs even if no map view could be had, since a whole layer needs no window marked on a view.
  Document->BeginWholeLayerRedaction();
}

void TMainWnd::BeginWorldRedactionWithoutUndo() {
  if (Show("Сигурни ли сте, че желаете да започнете редакция без Undo?\nВсички промени ще се записват директно в "
           "базата данни.",
           "Редакция без Undo", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  ActiveOrNewMapView();
  // Only a redaction that began writes without undo: a failed begin leaves the layer as it was.
  if (Document->BeginWholeLayerRedaction()) Document->CurrentLayer->DirectWrite = 1;
}

void TMainWnd::EndRedaction() {
  if (!NoCommandRunning()) return;
  Document->ApplyRedaction();
  WriteWithUndoAfterRedaction();
}

// The redaction goes on afterwards, so DirectWrite keeps its value here.
void TMainWnd::SaveRedaction() {
  if (!NoCommandRunning()) return;
  Document->ApplyAndContinueRedaction();
}

void TMainWnd::CancelRedaction() {
  if (!NoCommandRunning()) return;
  // Read before cancelling, because WriteWithUndoAfterRedaction resets the flag: with DirectWrite
  // 1, direct stays true for the message below while the layer returns to 0.
  const bool direct = Document->CurrentLayer && Document->CurrentLayer->DirectWrite != 0;
  if (!Document->CancelRedaction()) return;
  WriteWithUndoAfterRedaction();
  // Nothing of a redaction without undo can be taken back: its changes are in the database.
  if (direct)
    Show("Редакцията беше без Undo: промените, записани директно в базата данни, остават.", kAttention,
         MB_OK | MB_ICONINFORMATION);
}

void TMainWnd::WriteWithUndoAfterRedaction() {
  // A redaction that failed to end stays open as it was: its changes go on being written the same way.
  TLayer* layer = Document->CurrentLayer;
  // The layer's own state decides, as EndRedaction gets no result to pass on.
  if (layer && !layer->Get_InRedaction()) layer->DirectWrite = 0;
}

void TMainWnd::Undo() {
  CDocViewBase* view = ActiveOrNewMapView();
  if (!view) return ShellWindows::TellMissing(Windows::kMapView.name);
  windows_.Open(Windows::kUndo, *view, *Document->CurrentLayer);
}

void TMainWnd::EditFilterSettings() {
  const std::optional<bool> confirmed = windows_.Open(Windows::kFilterEditor, static_cast<QWidget*>(this),
                                                      Document->Map, layersList_->currentText().toStdString());
  if (!confirmed || !*confirmed) return;
  if (InRedaction()) {
    TLayerItem* item = Document->Map.GetLayer(Document->CurrentLayer);
    if (item && !item->Visible) {
      Show("Текущият слой не може да се скрива, докато има редакция.", kAttention, MB_OK | MB_ICONWARNING);
      // Must be restored before SelectActiveFilter refills the layers combo, which lists only
      // visible, selectable layers. Left hidden, the layer would be missing there and entry 0
      // would be selected in the middle of a redaction.
      item->Visible = 1;
    }
  }
  Document->Map.UpdateExtent(true);
  SelectActiveFilter(true);
}

void TMainWnd::ManageFilters() {
  const QString remembered = filtersList_->currentText();
  if (!windows_.Open(Windows::kFilterList, static_cast<QWidget*>(this), Document->Map)) return;
  FillFiltersList();
  if (filtersList_->count() > 0) {
    // The filter may have been renamed or deleted in the window: findText then gives -1, and max
    // turns it into 0, the first filter.
    const int entry = std::max(filtersList_->findText(remembered), 0);
    filtersList_->setCurrentIndex(entry);
    ApplyFilter(entry, true);
    return;
  }
  // With no filters left the name is cleared, and the layers combo is filled without one.
  Document->ActiveFilter.clear();
  SelectFirstListedLayer();
}

void TMainWnd::ThemeFilter(int mode) {
  const std::optional<bool> confirmed =
      windows_.Open(Windows::kThemeFilter, static_cast<QWidget*>(this), mode, *Document);
  if (confirmed && *confirmed) documents_.UpdateMapViews();
}

void TMainWnd::GroupUserObjects() {
  if (!Document->CurrentLayer) return;
  const std::optional<int> result =
      windows_.Open(Windows::kUserObjectGroups, static_cast<QWidget*>(this), *Document->CurrentLayer);
  // An empty optional is unequal to any number, so a missing result ends here just like a
  // different one.
  if (result != Windows::kGroupsMadeDefault) return;
  try {
    Document->SaveUOTemplateOfCurrentLayer();
  } catch (const std::exception& e) {
    Show(e.what(), kAttention, MB_OK | MB_ICONWARNING);
  }
}

void TMainWnd::EditBundles(bool print) {
  // Bound by reference, so the window gets the document's own bundles, not a copy.
  TBundles& bundles = print ? *Document->PrintBundles : *Document->DisplayBundles;
  windows_.Open(Windows::kBundleEditor, static_cast<QWidget*>(this), bundles, *Document->CurrentLayer);
}
