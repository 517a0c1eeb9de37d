// TMainWnd: the main window of the program, the frame in which every view of the open map opens
// as a child window. It keeps the commands (one action each, enabled by the state of the map when
// the application goes idle), the menus and toolbars with the combos of the current layer and the
// display filter, and the status bar with the coordinates, the count of selected objects, the
// progress gauge with its stop button and the status text. The document manager and the views
// reach it through its frame hooks; the layer database reports its sweeps to it through pulses.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "app/shell/application/main_actions.h"
#include "app/shell/application/main_progress.h"
#include "app/shell/framework/doc_frame_base.h"
#include "utils/pulse.h"

class CConfig;
class CDocManager;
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

class TMainWnd : public QMainWindow, public CDocFrameBase, public TPulseReceiver {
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
  void SelectActiveFilter(bool notify) override;
  bool SelectLayer(int lid) override;
  void ShowWorldCoords(double x, double y, bool clear) override;
  void ShowDeviceCoords(int x, int y, bool clear) override;
  void ShowSelectedCount(int count) override;
  void SetProgress(int position) override;
  void SetProgressRange(int minimum, int maximum);
  void StepProgress() override;
  void ShowStatusText(const std::string& text) override;
  TProgressMngrBase* GetProgress() override { return &ProgressImpl; }
  void EnableFrameActions(bool enable) override;
  void EnableControls(bool enable) override;
  void AddViewMenuItem(CDocViewBase* view, int number) override;
  void RemoveViewMenuItem(CDocViewBase* view, int index) override;
  void CheckViewMenuItem(CDocViewBase* view) override;

  // The layer database's sweeps: the gauge follows, the stop button answers once.
  std::intptr_t Pulse(TPulseInfo* info, int state) override;

  // --- shared by the commands ---------------------------------------------------------------------
  // Closes the open map (the user may refuse) and opens the one in the folder; false when it was
  // refused or failed (the failure was shown and no map is open).
  bool OpenMap(const std::string& folder);
  // A new map view of the document, placed and announced; null when map views are not built yet
  // (the status text says so).
  CDocViewBase* OpenNewMapView();
  CDocViewBase* ActiveOrNewMapView();

  // The state the enabling reads, and the enabling itself (run when the application goes idle).
  MainWindowState CurrentState() const;
  void UpdateActions();
  void UpdateCaption();
  QAction* Action(std::string_view name) const;

  CMainFormProgressImpl ProgressImpl{*this};
  bool StopRequested = false;
  // The Word benchmark card while it is open: the map cannot be closed meanwhile.
  QPointer<QWidget> RepKarnetWordDlg;
  std::string VersionText;
  std::string ProductName;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

private:
  void BuildActions();
  void BuildMenus();
  void BuildToolbars();
  void BuildStatusBar();
  void ConnectCommands();
  QAction* AddMenuAction(QMenu* menu, std::string_view name, int groupIndex);
  void RefillWindowMenu();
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

  // --- commands ---------------------------------------------------------------------------------
  void NewMap();
  void OpenMapFromList();
  void CloseMap();
  void EditMapAttributes();
  void ClearLayer();
  void BeginRedaction();
  void BeginWorldRedaction();
  void BeginWorldRedactionWithoutUndo();
  void EndRedaction();
  void SaveRedaction();
  void CancelRedaction();
  void Undo();
  void EditFilterSettings();
  void ManageFilters();
  void ThemeFilter(int mode);
  void GroupUserObjects();
  void EditBundles(bool print);

  CDocManager& documents_;
  CConfig& config_;
  ShellWindows& windows_;
  std::filesystem::path scratchFolder_;

  std::map<std::string, QAction*, std::less<>> actions_;
  QMdiArea* mdiArea_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QAction* windowListSeparator_ = nullptr;
  QMenu* reportsMenu_ = nullptr;
  QToolBar* viewsToolbar_ = nullptr;
  QActionGroup* viewItems_ = nullptr;
  QComboBox* layersList_ = nullptr;
  QComboBox* filtersList_ = nullptr;
  QLabel* coordsPanel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QToolButton* stopButton_ = nullptr;
  QLabel* selectedPanel_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  bool suspended_ = false;
  int lastLayerIndex_ = 0;
};
