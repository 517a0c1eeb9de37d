// TMainWnd: the main window of the program, the frame in which every view of the open map opens
// as a child window. It keeps the commands (one action each, enabled by the state of the map when
// the application goes idle), the menus and toolbars with the combos of the current layer and the
// display filter, and the status bar with the coordinates, the count of selected objects, the
// progress gauge with its stop button and the status text. The document manager and the views
// reach it through its frame hooks; the layer database reports its sweeps to it through pulses.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application/app_view_creator.h"
#include "app/application/main_actions.h"
#include "app/application/main_progress.h"
#include "app/core/document/doc_frame_base.h"
#include "app/gui/shell/report_dialogs.h"
#include "app/gui/shell/toolbar_dock.h"
#include "utils/progress_scope.h"
#include "utils/pulse.h"

class CConfig;
class CDocManager;
class MapViewCommands;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class ShellWindows;
template <typename Signature>
struct WindowSlot;

class TMainWnd : public QMainWindow, public CDocFrameBase, public TPulseReceiver, public ProgressGaugeSite {
public:
  // Registers itself as the frame of the documents.
  TMainWnd(CDocManager& documents, CConfig& config, ShellWindows& windows, std::filesystem::path scratchFolder);
  ~TMainWnd() override;

  // The start of the shown window: the configuration (the user may take the defaults), the scratch
  // folder and the caption. False when the program must end.
  bool Start();

  // --- frame hooks ------------------------------------------------------------------------------
  // Without force, an open redaction is saved, dropped or kept as the user answers; false when it
  // stays open (the user cancelled or its save failed).
  bool SetDocument(CMapDocument* document, bool force) override;
  void MergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left, const TToolbarDock* right,
                      const TToolbarDock* bottom) override;
  void UnmergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left, const TToolbarDock* right,
                        const TToolbarDock* bottom) override;
  void SelectActiveFilter(bool notify) override;
  bool SelectLayer(int lid) override;
  void ShowWorldCoords(double x, double y, bool clear) override;
  void ShowDeviceCoords(int x, int y, bool clear) override;
  void ShowSelectedCount(int count) override;
  void SetProgress(int position) override;
  void SetProgressRange(int minimum, int maximum) override;
  bool TakeStopRequest() override;
  void StepProgress() override;
  void ShowStatusText(const std::string& text) override;
  TProgressMngrBase* GetProgress() override { return &ProgressImpl; }
  void EnableFrameActions(bool enable) override;
  void EnableControls(bool enable) override;
  void AddViewMenuItem(CDocViewBase* view, int number) override;
  void RemoveViewMenuItem(CDocViewBase* view, int index) override;
  void DestroyViewWindows() override;
  bool FreeClosedWindows() override;
  void ScheduleFreeClosed() override;
  void CheckViewMenuItem(CDocViewBase* view) override;

  // The layer database's sweeps: the gauge follows, the stop button answers once.
  std::intptr_t Pulse(TPulseInfo* info, int state) override;

  // --- shared by the commands ---------------------------------------------------------------------
  // Closes the open map (the user may refuse) and opens the one in the folder; false when it was
  // refused or failed (the failure was shown and no map is open).
  bool OpenMap(const std::string& folder);
  // The map of the folder opened with no window on it; false when it failed (the failure was shown).
  bool OpenMapDocument(const std::string& folder);
  // A new map view of the document, placed and announced; null when map views are not built yet
  // (the status text says so).
  CDocViewBase* OpenNewMapView() override;
  CDocViewBase* ActiveOrNewMapView() override;
  CDocViewBase* OpenSDView() override;

  // --- call-backs lent to dialogs: the user gives a window on the active (or a new) map view -----
  bool PickExportWindow(TUWindow& window);
  bool PickPrintWindow(TUWindow& window);
  // The window comes with the wanted width and height in its second corner and goes back placed.
  bool PickPrintOrigin(TUWindow& window);

  // The state the enabling reads, and the enabling itself (run when the application goes idle).
  MainWindowState CurrentState() const;
  void UpdateActions();
  void UpdateCaption();
  QAction* Action(std::string_view name) const;

  // A view's toolbar shown in the frame, with the view's dock it goes back to.
  struct BorrowedToolbar {
    QPointer<QToolBar> toolbar;
    TToolbarDock home;
  };

  CMainFormProgressImpl ProgressImpl{*this};
  std::vector<BorrowedToolbar> BorrowedToolbars;
  // The current layer's semantic-database toolbar, shown after the current layer's toolbar while
  // its layer is current; the window does not own it.
  QPointer<QToolBar> SDToolbar;
  TToolbarDock SDToolbarHomeDock;
  bool StopRequested = false;
  // A report dialog kept while the user picks on the map for it; the pick names it by its token.
  struct KeptReport {
    std::unique_ptr<ReportDialog> dialog;
    int token = 0;
  };
  // The sketch of a land property, of a building and the benchmark card, in this order.
  std::array<KeptReport, 3> ReportDialogs;
  // The Word benchmark card while it is open: the map cannot be closed meanwhile. While it works
  // on the map, the layers' Visible and Selectable flags (two per layer, in list order) and the
  // layer that was current before it are kept for its close.
  std::unique_ptr<ReportDialog> RepKarnetWordDlg;
  std::vector<bool> SavedLayerFlags;
  int SavedLID = -1;
  std::string VersionText;
  std::string ProductName;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // A dialog or a box of the program that goes gives the keys back to the window the user was in.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildActions();
  void BuildMenus();
  void BuildToolbars();
  void BuildStatusBar();
  void ConnectCommands();
  // Runs a command; its failure is shown, nothing escapes into the event loop.
  void RunCommand(const std::function<void()>& command);
  void RunWhenDrawn(const std::function<void()>& command);
  QAction* AddMenuAction(QMenu* menu, std::string_view name, int groupIndex);
  void RefillWindowMenu();
  // A view became the active child window: the menus and toolbars of the one left go home, its own
  // come in.
  void ViewActivated(CDocViewBase* view);
  void LeaveMergedView();
  void DockViewToolbars(Qt::ToolBarArea frameArea, const TToolbarDock& viewDock);
  void UndockViewToolbars(const TToolbarDock& viewDock);
  // The semantic-database toolbar back where it came from.
  void ReturnSDToolbar();
  void TakeSDToolbarOfCurrentLayer();
  void ArrangeChildWindows(Qt::Orientation orientation);

  // The combos of the current layer and the display filter.
  void FillFiltersList();
  void FillLayersList();
  bool SelectLayerAt(int index, bool quiet);
  void ApplyFilter(int index, bool notify);
  // The layers listed anew and the first made current, or layer 0 when none is listed.
  void SelectFirstListedLayer();
  void LayerChosen(int index);
  void FilterChosen(int index);
  void ClearCombo(QComboBox* combo);
  // Enabled while it lists something and no long operation runs; an empty one selects nothing.
  void SettleCombo(QComboBox* combo);
  int LayerEntryOf(int lid) const;
  bool InRedaction() const;
  // Places a child window the registry made; null when it is not a view.
  CDocViewBase* PlaceView(QWidget* window);
  CDocViewBase* OpenView(int slotIndex);
  // The benchmark card holds the map; tells the user so.
  bool BenchmarkCardOpen() const;
  // The drawings layer serves the benchmark card only: its content does not outlive the map.
  void ClearDrawingsLayer();
  bool NoCommandRunning() const;
  // The main window active again, the keys in its active child window, once no dialog is up.
  void ReturnKeys();

  // --- commands ---------------------------------------------------------------------------------
  void NewMap();
  void OpenMapFromList();
  void CloseMap();
  void EditMapAttributes();
  void ArchiveMap();
  void NewMapFromArchive();
  void ShowAbout();
  void ShowConfiguration();
  void ClearLayer();
  void BeginRedaction();
  void BeginWorldRedaction();
  void BeginWorldRedactionWithoutUndo();
  void EndRedaction();
  void SaveRedaction();
  void CancelRedaction();
  // A redaction without undo that ended: the layer's next redaction keeps undo records again.
  void WriteWithUndoAfterRedaction();
  void Undo();
  void EditFilterSettings();
  void ManageFilters();
  void ThemeFilter(int mode);
  void GroupUserObjects();
  void EditBundles(bool print);
  void NewSDView();
  void Import(int mode);
  // Every map of the batch is made and closed in turn: the user's map and its windows come back after.
  void BatchImport();
  // A child window the user had open, as an import that reopens the map finds it.
  struct KeptView {
    int kind = 0;
    QPointer<QWidget> window;
    QRect geometry;
    bool maximised = false, active = false;
    std::optional<std::int32_t> record;
  };
  std::vector<KeptView> OpenViews() const;
  // Opens the windows again that went with the map, each in its place, the active one last.
  void ReopenViews(const std::vector<KeptView>& views);
  // A new window of a view kind that the program registers; null when it has none.
  CDocViewBase* OpenViewOfKind(int kind);
  // The view of the registry's slot, placed; a kind that has one window gives the one already open,
  // activated.
  CDocViewBase* OpenRegisteredView(const WindowSlot<QWidget*(CMapDocument&)>& slot);
  void Export();
  void PrintMap();
  // The map view's commands of the view; null when it has none (the user was told).
  MapViewCommands* MapCommands(CDocViewBase* view);
  MapViewCommands* ActiveOrNewMapCommands();
  void RedrawActiveMapView();
  // The report of ReportDialogs[report]; run again when the user has picked its object.
  void RunReport(std::size_t report);
  void ReportPicked(std::size_t report, int token);
  // The Word reports: the submenu of the templates that fit the current layer, and one's run.
  void FillWordMenu();
  void RunWordReport(std::size_t templateIndex);
  void RunPolygonReport(ReportDialog& dialog, const WordTemplate& wordTemplate);
  void RunWindowReport(ReportDialog& dialog, const WordTemplate& wordTemplate);
  void RunBenchmarkCard(std::size_t templateIndex);
  void CloseBenchmarkCard();
  // The card's layer alone shown, current and in redaction; an error undoes what was done.
  void PrepareMapForBenchmarkCard();

  CDocManager& documents_;
  CConfig& config_;
  ShellWindows& windows_;
  _CAppViewCreator viewCreator_;
  std::filesystem::path scratchFolder_;

  std::map<std::string, QAction*, std::less<>> actions_;
  QMdiArea* mdiArea_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QAction* windowListSeparator_ = nullptr;
  QMenu* reportsMenu_ = nullptr;
  QMenu* wordMenu_ = nullptr;
  std::vector<WordTemplate> wordTemplates_;
  int reportToken_ = 0;
  QToolBar* viewsToolbar_ = nullptr;
  QToolBar* filtersToolbar_ = nullptr;
  // View windows of a closed document whose paint was on the stack when it closed.
  std::vector<QPointer<QWidget>> closedPainting_;
  // What was merged last, and the view it came from.
  QPointer<QWidget> mergedMenu_;
  std::array<TToolbarDock, 4> mergedDocks_;
  CDocViewBase* mergedView_ = nullptr;
  QActionGroup* viewItems_ = nullptr;
  QComboBox* layersList_ = nullptr;
  QComboBox* filtersList_ = nullptr;
  QLabel* coordsPanel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QToolButton* stopButton_ = nullptr;
  QLabel* selectedPanel_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  bool suspended_ = false;
  // The operations under way that hold the controls (EnableControls(false) not yet given back).
  int controlsHeld_ = 0;
  // The sweeps reported from their start to their end (they nest), and the progress they show.
  int sweeps_ = 0;
  // The steps of a sweep since the events last ran, and how many may go by before they run.
  static constexpr int kQuietPulses = 16;
  int quietPulses_ = 0;
  std::optional<TProgressScope> sweepProgress_;
  int lastLayerIndex_ = 0;
};
