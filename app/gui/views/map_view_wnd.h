// TMapViewWnd: the application's graphic map view, the window a user works in. Over the base view
// it adds the toolbars and the menu that the main window shows while the view is active, the
// actions with their enabling, the fixed and free view scales, the keys and the middle-button
// pan, the close query and the help bar that lists the choices of the running command.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/core/mapops/map_view_actions.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/shell/view_menus.h"
#include "app/gui/views/base_map_view_wnd.h"

class CConfig;
class CInputCadImotTool;
class CPrimSemanticDataTool;
enum TNewPrimSubType : std::uint8_t;
class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenuBar;
class QToolBar;

class TMapViewWnd : public TBaseMapViewWnd, public MapViewCommands, public ViewMenus {
public:
  static constexpr std::array<int, 5> kFixedScales = {500, 1000, 2000, 5000, 10000};
  // A height at or under this is refused.
  static constexpr int kRefusedHeight = 60;
  static constexpr const char* kCaption = "Графичен изглед";
  static constexpr const char* kNextCandidate = " Следващ - Space";
  // Highlight colour of the selection commands.
  static constexpr COLORREF kSelectColour = 0x00FFFF;

  // The index of the denominator among the fixed scales, or -1.
  static int FindViewScale(int scale);
  // The hints of a popup's items: plain items on the first line, each sub-menu's own walk on the
  // second, each hint followed by " | ".
  static std::pair<QString, QString> CollectMenuHints(const QMenu* menu);

  // The configuration sets the panel up; none leaves its defaults.
  TMapViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager, CConfig* config);
  ~TMapViewWnd() override;

  // --- CDocViewBase ---------------------------------------------------------------------------
  void InitView() override;
  void DisableControls() override;
  void EnableControls() override;
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;
  void StopLocators() override;

  // --- TBaseMapViewWnd ------------------------------------------------------------------------
  void InitPanel() override;
  // A change of the configuration reaches the view when the main window asks it to draw anew.
  void UpdateView() override;
  void CopySemanticData(int kind, int sourceLid, int newInfo, int targetLid, int sourceInfo) override;
  void SetViewScale(int scale) override;
  void BeginLongOperation() override;
  void EndLongOperation() override;
  void UpdateHelpBar() override;
  ILastSelectedPrimitive* LastSelectedPrimitive() override { return lastSelected_.get(); }

  // --- ViewMenus ------------------------------------------------------------------------------
  QWidget* ViewMenu() override;
  const TToolbarDock* ViewDock(Qt::ToolBarArea area) override;

  // --- MapViewCommands ------------------------------------------------------------------------
  MapViewCommands* MapCommands() override { return this; }
  void BeginRedactionInWindow() override { TBaseMapViewWnd::BeginRedactionInWindow(); }
  bool InputWindow(const std::string& prompt, TUWindow& window) override;
  std::optional<TUPoint> InputFixedWindow(const std::string& prompt, double width, double height) override;
  std::optional<int> InputPrimitive(int kind, int polygonType, const std::string& prompt) override;
  void StartRepMapTool(int kind, int subkind, const std::string& prompt, std::function<void()> picked) override;
  CSelectedPrims& Selection() override { return TBaseMapViewWnd::Selection(); }
  void AddChainsOfSelectedPolygons() override { TBaseMapViewWnd::AddChainsOfSelectedPolygons(); }
  void ShowWholeMap() override { TBaseMapViewWnd::ShowWholeMap(); }
  void ShowWhole(const TUWindow& window) override { TBaseMapViewWnd::ShowWhole(window); }
  void RedrawMapPanel() override { RedrawPanel(); }
  std::optional<TUWindow> ShownWindow() const override;

  // The user points at a property polygon of the cadastre layer; the sheet that asked gets its Info.
  // A property polygon of the cadastre layer with that LID, or of the current layer for none.
  void InputCadImot(std::function<void(int info)> picked, int cadastreLid = -1) override;
  CPrimSemanticDataTool& SemanticDataTool() const { return *semanticDataTool_; }
  CInputCadImotTool& CadImotTool() const { return *cadImotTool_; }

  // The state the enabling reads, and the enabling itself (the action list's update).
  MapViewState State() const;
  void AcListUpdate();
  QAction* Action(std::string_view name) const;
  QToolBar* Toolbar(std::string_view name) const;
  bool ListSuspended() const { return suspended_; }

  bool Busy = false;
  QComboBox* cbViewscale = nullptr;
  QMenu* miViewscales = nullptr;
  QAction* miOtherViewscale = nullptr;
  QLabel* slHelp = nullptr;
  QMenuBar* MapViewMnu = nullptr;

  void cbViewscaleChange(int index);
  void miViewscalesClick();
  void miFixedViewScaleClick(QAction* item);
  void miOtherViewscaleClick();

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The scale box follows the zoom.
  void ShownWindowChanged() override;

private:
  void BuildActions();
  void BuildToolbars();
  // The help bar's text; the bar asks for room only when the text's count of lines changes.
  void SetHelpText(const QString& text);
  void BuildMenu();
  void ConnectActions();
  void ApplyConfiguration();
  // The handler runs unless the list is suspended; a failure is shown, a stop ends it quietly.
  void Execute(const std::function<void()>& handler) const;
  // The view's own keys: Escape stops a paint or else clears the selection, Space steps.
  void FormKeyPress(int key);
  void InstallPanelMouse();
  void UpdateCache();
  void DeleteSelectedNow();
  void CopySelectionToLayer();
  void MoveSelection();
  // The new-primitive tool for the kind; the current layer's database gives a new object its data.
  void StartNewObject(short kind, TNewPrimSubType subType);
  // The box reads the scale the map is shown at: a fixed one as its entry, another as its text.
  void ShowScale(int scale);

  CConfig* config_;
  // The configuration's memory of the classes chosen last; none without a configuration.
  std::unique_ptr<ILastSelectedPrimitive> lastSelected_;
  QMainWindow* dockHost_;
  TToolbarDock topDock_;
  TToolbarDock bottomDock_;
  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<std::string, QToolBar*, std::less<>> toolbars_;
  bool suspended_ = false;
  bool closing_ = false;
  bool dragging_ = false;
  QPoint lastDrag_;
  // A delete of the selection asked for while painting runs once the paint has stopped.
  bool deleteAfterPaint_ = false;
  std::unique_ptr<CPrimSemanticDataTool> semanticDataTool_;
  std::unique_ptr<CInputCadImotTool> cadImotTool_;
};
