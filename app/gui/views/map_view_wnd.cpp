// The application map view: its form, actions, scales, keys, mouse and close query.
#include "app/gui/views/map_view_wnd.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/core/base/config/config.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/copy_to_layer.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/core/mapops/selection_edits.h"
#include "app/gui/shell/cfg_dlg.h"
#include "app/gui/shell/menu_merge.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/filtered_select_tool.h"
#include "app/gui/views/gs_vis_pnts_tool.h"
#include "app/gui/views/line_points_tool.h"
#include "app/gui/views/measures_tool.h"
#include "app/gui/views/new_primitive_tool.h"
#include "app/gui/views/parallel_line_input.h"
#include "app/gui/views/prim_edit_tool.h"
#include "app/gui/views/primitive_info_tool.h"
#include "app/gui/views/rep_map_tool.h"
#include "app/gui/views/scale_dlg.h"
#include "app/gui/views/semantic_data_tools.h"
#include "app/gui/views/vect_transform_pts_tool.h"
#include "app/gui/views/view_windows.h"
#include "edkit/tool_windows/last_selected_primitive.h"
#include "formkit/progress_mngr_form.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "utils/assertion.h"
#include "utils/errors.h"
#include "utils/message_box.h"
#include "utils/message_box_prompts.h"
#include "utils/nx_errors.h"
#include "viewkit/action_icons.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

// Two settings of the drawer that put every point on the same pixel: a fit of a window fitted
// already moves it by rounding only.
bool SamePicture(const TUWindow& a, const TDRect& ra, const TUWindow& b, const TDRect& rb) {
  if (ra.Left != rb.Left || ra.Top != rb.Top || ra.Right != rb.Right || ra.Bottom != rb.Bottom) return false;
  const double pixel = (a.XMax - a.XMin) / std::max(1, ra.Right - ra.Left), half = pixel / 2;
  return std::abs(a.XMin - b.XMin) < half && std::abs(a.YMin - b.YMin) < half && std::abs(a.XMax - b.XMax) < half &&
         std::abs(a.YMax - b.YMax) < half;
}

// The operations ask and tell the user through the program's message boxes.
UserPrompts& BoxPrompts() {
  static MessageBoxPrompts<> prompts;
  return prompts;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString ScaleText(int scale) { return QStringLiteral("1:%1").arg(scale); }

// Group indexes of the view's menu among the main window's.
constexpr int kShowMenuIndex = 20;
constexpr int kToolsMenuIndex = 31;
constexpr int kScalesIndex = 33;
constexpr int kToolbarSwitchesIndex = 40;
// The radio group of the scale items and the tag of "Друг...".
constexpr int kOtherScaleTag = -1;
constexpr int kHelpMinimumWidth = 650;
constexpr int kHelpSeparator = 12;
constexpr const char* kSelectPrompt = "Посочете примитиви за избор";
constexpr const char* kCopyQuestion = "Посочете слой, на който да бъдат копирани избраните примитиви.";
constexpr const char* kMovePrompt = "[Преместване]Посочете крайна точка";
constexpr const char* kHintSeparator = " | ";
constexpr const char* kNoCurrentLayer = "Няма зададен текущ слой!";
// The tools that step to the next candidate on Space say so on the help bar's last line.
constexpr const char* kNextBySpace = " Следващ - Space";

// The new-object actions: the kind and sub-type the new-primitive tool enters.
struct NewObjectAction {
  const char* name;
  short kind;
  TNewPrimSubType subType;
};
constexpr NewObjectAction kNewObjectActions[] = {
    {"acNewChain", prim_kind::Chain, nstPlain},       {"acNewArc", prim_kind::Chain, nstArc},
    {"acNewCircle", prim_kind::Chain, nstCircle},     {"acNewMarker", prim_kind::Polygon, nstPlain},
    {"acNewSymbol", prim_kind::Symbol, nstPlain},     {"acNewText", prim_kind::Text, nstPlain},
    {"acNewGeoPoint", prim_kind::GeoPoint, nstPlain},
};

// The toolbars of the top dock in dock order with their buttons, then the help toolbar.
struct ToolbarInfo {
  const char* name;
  const char* caption;
  const char* switchAction;
  std::initializer_list<const char*> buttons;
  int row;  // of the main window's top dock while the view is active
};
const ToolbarInfo kToolbars[] = {
    {"TBVisibility",
     "Видимост",
     "acTBVisibility",
     {"acZoomWindow", "acWholeMap", "acZoomIn", "acZoomOut", "acZoomRedaction", "acPan", "acPrevWindow", "acNextWindow",
      "acRedrawMap", "acUpdateCache"},
     1},
    {"TBNewObjects",
     "Създаване на нов обект",
     "acTBNewObjects",
     {"acNewChain", "acParalelLine", "acNewMarker", "acNewSymbol", "acNewText", "acNewGeoPoint", "acNewArc",
      "acNewCircle"},
     1},
    {"TBCommon",
     "Общи",
     "acTBCommon",
     {"acPrimEdit", "acDelete", "acDeleteQuad", "acGenLabels", "acMeasuring", "acInfo", "acSemanticData"},
     1},
    {"TBChainTools",
     "Редактиране на линия",
     "acTBChainTools",
     {"acCHSplit", "acCHMovePoint", "acCHRemovePoint", "acCHReverse", "acCHLengthen", "acNDJoin", "acNDJoinQuad",
      "acCHPointNumbers", "acCHWinPointNumbers", "acDetailChain"},
     2},
    {"TBPolygonTools",
     "Редактиране на полигон",
     "acTBPolygonTools",
     {"acPGForm", "acPGFormQuad", "acPGFree", "acPGFreeQuad", "acPGNested"},
     2},
    {"TBGeosetTools",
     "Геодезични точки",
     "acTBGeosetTools",
     {"acGSAttractLines", "acGSAttractLinesQuad", "acGSVisPnts"},
     2},
    {"TBMapDrawOptions",
     "Опции при изчертаване",
     "acTBMapDrawOptions",
     {"acInvertMode", "acThickMode", "acRasterVisibility", "acDrawFreeChains", "acDrawFreePolygons"},
     2},
    {"TBSelectTools",
     "Маркиране",
     "acTBSelection",
     {"acPointSelectPrims", "acWindowSelectPrims", "acPolygonSelect", "acCopyToLayer", "acDeleteSelected",
      "acMoveSelected"},
     2},
};

// The primitive-properties window remembers the classes chosen last in the configuration.
class TConfigLastSelected : public ILastSelectedPrimitive {
public:
  explicit TConfigLastSelected(CConfig::CPrimPropsLast& last) : last_(last) {}
  int GetLastGroup(short kind) override { return last_.GetLastGroup(kind); }
  int GetLastUserIndex(short kind) override { return last_.GetLastUserIndex(kind); }
  void SetLast(short kind, short group, int userIndex) override { last_.SetLast(kind, {group, userIndex}); }

private:
  CConfig::CPrimPropsLast& last_;
};

// A toolbar that stays hidden while its switch is off, also when a dock shows it again.
class TViewToolbar : public QToolBar {
public:
  TViewToolbar(const QString& caption, QWidget* parent) : QToolBar(caption, parent) {}
  void setVisible(bool visible) override { QToolBar::setVisible(visible && (!shown || shown->isChecked())); }
  QAction* shown = nullptr;
};

// The help bar's text in a box of its own, which takes the bar's free width: the label's relayout at
// every change of its text stops at the box, which asks the bar for room only when the text takes
// another count of lines (a line is as high as none).
class THelpBox : public QWidget {
public:
  explicit THelpBox(QLabel* label) : label_(label) {
    label->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(kHelpMinimumWidth);
  }
  void SetText(const QString& text) {
    if (text == label_->text()) return;
    const bool taller = Lines(text) != Lines(label_->text());
    label_->setText(text);
    if (taller) updateGeometry();
  }
  QSize sizeHint() const override {
    return {kHelpMinimumWidth,
            label_->fontMetrics().size(0, QStringList(Lines(label_->text()), "Ag").join('\n')).height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void resizeEvent(QResizeEvent*) override { label_->setGeometry(rect()); }

private:
  static int Lines(const QString& text) { return static_cast<int>(std::max<qsizetype>(1, text.count('\n') + 1)); }
  QLabel* label_;
};

}  // namespace

void TMapViewWnd::SetHelpText(const QString& text) {
  if (slHelp) static_cast<THelpBox*>(slHelp->parentWidget())->SetText(text);
}

int TMapViewWnd::FindViewScale(int scale) {
  for (std::size_t i = 0; i < kFixedScales.size(); ++i)
    if (kFixedScales[i] == scale) return static_cast<int>(i);
  return -1;
}

std::pair<QString, QString> TMapViewWnd::CollectMenuHints(const QMenu* menu) {
  QString first, second;
  for (const QAction* item : menu->actions()) {
    if (!item->isVisible() || item->isSeparator()) continue;
    if (const QMenu* sub = item->menu()) {
      const auto [subFirst, subSecond] = CollectMenuHints(sub);
      second += subFirst;
      if (!subSecond.isEmpty()) second += kHintSeparator + subSecond;
    } else if (!item->statusTip().isEmpty()) {
      first += item->statusTip() + kHintSeparator;
    }
  }
  return {first, second};
}

TMapViewWnd::TMapViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager, CConfig* config)
    : TBaseMapViewWnd(owner, document, manager),
      config_(config),
      lastSelected_(config ? std::make_unique<TConfigLastSelected>(config->LastSelected) : nullptr),
      dockHost_(new QMainWindow(this)),
      topDock_(dockHost_, Qt::TopToolBarArea),
      bottomDock_(dockHost_, Qt::BottomToolBarArea) {
  setObjectName(QStringLiteral("MapViewWnd"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setMinimumHeight(kRefusedHeight + 1);
  // The docks live on the form but show their toolbars only in the main window.
  dockHost_->setObjectName(QStringLiteral("Docks"));
  dockHost_->hide();
  BuildActions();
  BuildToolbars();
  BuildMenu();
  ConnectActions();
  OnPolygonFormed = [this](TPrimitive* polygon) {
    UpdatePolygonArea(*Document, BoxPrompts(), static_cast<TPrimitivePG*>(polygon));
  };
  // The enabling runs whenever the application has nothing left to do, as the main window's.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (!suspended_ && !closing_) AcListUpdate();
    });
}

TMapViewWnd::~TMapViewWnd() {
  // The base's tools end their locators as they go, and the panel reports every change: nothing of
  // it may reach this part of the view, which is gone by then. No input arrives meanwhile.
  if (Panel) {
    Panel->OnChangeLocator = nullptr;
    Panel->OnKeyDown = nullptr;
    Panel->OnMouseDown = nullptr;
    Panel->OnMouseMove = nullptr;
    Panel->OnMouseUp = nullptr;
  }
  if (!closing_) Manager.RemoveView(this);
  cadImotTool_.reset();
  semanticDataTool_.reset();
}

QAction* TMapViewWnd::Action(std::string_view name) const {
  const auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

QToolBar* TMapViewWnd::Toolbar(std::string_view name) const {
  const auto found = toolbars_.find(name);
  return found == toolbars_.end() ? nullptr : found->second;
}

// --- the form ------------------------------------------------------------------------------------

void TMapViewWnd::BuildActions() {
  for (const MapViewActionInfo& info : MapViewActions()) {
    auto* action = new QAction(Text(info.caption), this);
    action->setObjectName(Text(info.name));
    action->setToolTip(info.tip.empty() ? action->text().remove('&') : Text(info.tip));
    action->setStatusTip(Text(info.status));
    action->setProperty("category", Text(info.category));
    if (!info.shortcut.empty()) action->setShortcut(QKeySequence(Text(info.shortcut)));
    // The view's keys act while the view is the active child, wherever its toolbars stand.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setCheckable(info.checkable);
    action->setChecked(info.checked);
    addAction(action);
    actions_.emplace(std::string(info.name), action);
  }
  // acLock shows whether the view is locked.
  Action("acLock")->setCheckable(true);
}

void TMapViewWnd::BuildToolbars() {
  for (const ToolbarInfo& info : kToolbars) {
    auto* toolbar = new TViewToolbar(QString::fromUtf8(info.caption), dockHost_);
    toolbar->setObjectName(QString::fromUtf8(info.name));
    toolbar->shown = Action(info.switchAction);
    for (const char* button : info.buttons) toolbar->addAction(Action(button));
    SetToolbarIcons(*toolbar);
    toolbar->setProperty(kToolbarRowProperty, info.row);
    toolbar->setFloatable(false);
    dockHost_->addToolBar(Qt::TopToolBarArea, toolbar);
    toolbars_.emplace(info.name, toolbar);
  }
  cbViewscale = new QComboBox;
  cbViewscale->setObjectName(QStringLiteral("cbViewscale"));
  // Editable only to show a free scale: the text cannot be typed.
  cbViewscale->setEditable(true);
  cbViewscale->lineEdit()->setReadOnly(true);
  for (int scale : kFixedScales) cbViewscale->addItem(ScaleText(scale));
  Toolbar("TBVisibility")->addWidget(cbViewscale);
  // The semantic-data button shows its caption beside its icon.
  if (auto* button = qobject_cast<QToolButton*>(Toolbar("TBCommon")->widgetForAction(Action("acSemanticData"))))
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  auto* help = new TViewToolbar(QStringLiteral("Помощ"), dockHost_);
  help->setObjectName(QStringLiteral("TBHelp"));
  help->shown = Action("acTBHelp");
  help->setFloatable(false);
  slHelp = new QLabel;
  slHelp->setObjectName(QStringLiteral("slHelp"));
  help->addWidget(new THelpBox(slHelp));
  auto* gap = new QWidget;
  gap->setFixedWidth(kHelpSeparator);
  help->addWidget(gap);
  help->addAction(Action("acLock"));
  dockHost_->addToolBar(Qt::BottomToolBarArea, help);
  toolbars_.emplace("TBHelp", help);
}

void TMapViewWnd::BuildMenu() {
  MapViewMnu = new QMenuBar(dockHost_);
  MapViewMnu->setObjectName(QStringLiteral("MapViewMnu"));
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (*name == '\0') {
        menu->addSeparator();
      } else {
        menu->addAction(Action(name));
      }
    }
  };
  QMenu* show = MapViewMnu->addMenu(QStringLiteral("Визуализация"));
  SetGroupIndex(show->menuAction(), kShowMenuIndex);
  add(show, {"acZoomWindow", "acWholeMap", "acZoomIn", "acZoomOut", "acZoomRedaction", "acPan", "acGotoViewCoord", "",
             "acPrevWindow", "acNextWindow", "", "acRedrawMap", "acUpdateCache"});
  miViewscales = show->addMenu(QStringLiteral("Мащаб на визуализация"));
  miViewscales->setObjectName(QStringLiteral("miViewscales"));
  SetGroupIndex(miViewscales->menuAction(), kScalesIndex);
  auto* radio = new QActionGroup(miViewscales);
  miOtherViewscale = miViewscales->addAction(QStringLiteral("Друг..."));
  miOtherViewscale->setObjectName(QStringLiteral("miOtherViewscale"));
  miOtherViewscale->setData(kOtherScaleTag);
  miOtherViewscale->setCheckable(true);
  radio->addAction(miOtherViewscale);
  for (int scale : kFixedScales) {
    QAction* item = new QAction(ScaleText(scale), miViewscales);
    item->setData(scale);
    item->setCheckable(true);
    radio->addAction(item);
    // Each goes in at position 1, so the larger scales come first.
    const QList<QAction*> items = miViewscales->actions();
    miViewscales->insertAction(items.size() > 1 ? items[1] : nullptr, item);
    connect(item, &QAction::triggered, this, [this, item] { miFixedViewScaleClick(item); });
  }
  connect(miOtherViewscale, &QAction::triggered, this, [this] { miOtherViewscaleClick(); });
  connect(miViewscales, &QMenu::aboutToShow, this, [this] { miViewscalesClick(); });
  SetGroupIndex(show->addSeparator(), kScalesIndex);
  QMenu* switches = show->addMenu(QStringLiteral("Инструменти"));
  SetGroupIndex(switches->menuAction(), kToolbarSwitchesIndex);
  add(switches, {"acTBVisibility", "acTBNewObjects", "acTBCommon", "acTBChainTools", "acTBPolygonTools",
                 "acTBGeosetTools", "acTBMapDrawOptions", "acTBHelp", "acTBSelection"});

  QMenu* tools = MapViewMnu->addMenu(QStringLiteral("Инструменти"));
  SetGroupIndex(tools->menuAction(), kToolsMenuIndex);
  QMenu* common = tools->addMenu(QStringLiteral("Общи"));
  add(common, {"acPrimEdit", "", "acDelete", "acDeleteQuad", ""});
  QAction* labels = common->addAction(QStringLiteral("Опресняване на етикети"));
  labels->setObjectName(QStringLiteral("miGenLabels"));
  labels->setStatusTip(Action("acGenLabels")->statusTip());
  connect(labels, &QAction::triggered, this, [this] { Action("acGenLabels")->trigger(); });
  add(common, {"", "acInfo", "acMeasuring", "", "acSemanticData", "", "acVectorTransform"});
  add(tools->addMenu(QStringLiteral("Нов обект")),
      {"acNewChain", "acNewMarker", "acNewSymbol", "acNewText", "acNewGeoPoint", "acNewArc", "acNewCircle"});
  tools->addSeparator();
  add(tools->addMenu(QStringLiteral("Линия")),
      {"acCHSplit", "acCHRemovePoint", "acCHMovePoint", "acCHReverse", "acCHLengthen", "acNDJoin", "acNDJoinQuad",
       "acCHPointNumbers", "acCHWinPointNumbers", "acCrossLinesWnd", "acDetailChain"});
  QMenu* polygon = tools->addMenu(QStringLiteral("Полигон"));
  add(polygon, {"acPGForm", "acPGFormQuad", "acPGFree", "acPGFreeQuad", "acPGNested", "", "acMakeAreaPolygon"});
  QAction* marker = polygon->addAction(Action("acPGMove")->text());
  marker->setObjectName(QStringLiteral("miPGMove"));
  marker->setStatusTip(QStringLiteral("Преместване на маркер чрез посочване"));
  connect(marker, &QAction::triggered, this, [this] { Action("acPGMove")->trigger(); });
  add(tools->addMenu(QStringLiteral("Геодезични точки")), {"acGSAttractLines", "acGSAttractLinesQuad"});
  add(tools->addMenu(QStringLiteral("Етикети")),
      {"acPrimUpdateLabels", "acGenLabels", "acPrimGenLabels", "acQuadGenLabels"});
  tools->addSeparator();
  add(tools->addMenu(QStringLiteral("Избор на примитиви")),
      {"acPointSelectPrims", "acWindowSelectPrims", "acWindowSelectFiltered"});
  add(tools, {"acCopyToLayer"});
}

void TMapViewWnd::Execute(const std::function<void()>& handler) const {
  if (suspended_) return;
  try {
    handler();
  } catch (const EUserBreak&) {
    // The user stopped it, or the silent abort after the box that asked the program to end: it
    // ends where it stood.
  } catch (const std::exception& e) {
    Nxerrors::NxMessageBoxEx(e, 0);
  }
}

void TMapViewWnd::ConnectActions() {
  auto beforeDelete = [this] {
    return TBeforeDelete([this](TPrimitive* p) { OnBeforeDelete(*Document, BoxPrompts(), p); });
  };
  auto redrawAll = [this] { Manager.UpdateMapViews(); };
  // The tools that step through their candidates with Space say so on the help bar.
  auto nextBySpace = [this](std::function<void()> start) {
    return [this, start] {
      start();
      SetHelpText(slHelp->text() + '\n' + QString::fromUtf8(kNextBySpace));
    };
  };
  std::map<std::string_view, std::function<void()>> handlers = {
      {"acZoomWindow", [this] { ZoomWindow(); }},
      {"acWholeMap", [this] { TBaseMapViewWnd::ShowWholeMap(); }},
      {"acZoomIn", [this] { ZoomByPoint(true); }},
      {"acZoomOut", [this] { ZoomByPoint(false); }},
      {"acZoomRedaction", [this] { ZoomToRedaction(); }},
      {"acPan", [this] { Pan(); }},
      {"acPrevWindow", [this] { StepViewHistory(true); }},
      {"acNextWindow", [this] { StepViewHistory(false); }},
      {"acRedrawMap", redrawAll},
      {"acUpdateCache", [this] { UpdateCache(); }},
      {"acGotoViewCoord", [this] { GotoCoordinates(); }},
      {"acLock", [this] { ViewLocked = !ViewLocked; }},
      {"acDelete",
       [this, beforeDelete] {
         DeletePicked(
             beforeDelete(),
             [this](TPrimitive* p) { HighlightPrimitive(p, view_windows::kNeverShow, 0x0064FF, false); },
             [this](TPrimitive* p, QString& text) { text = QString::fromStdString(OnPrimitiveName(*Document, p)); });
       }},
      // The views draw what the delete changed, and nothing after one that deleted nothing.
      {"acDeleteQuad", [this, beforeDelete] { DeleteInWindow(beforeDelete()); }},
      {"acPointSelectPrims", [this] { SelectByPoint(QString::fromUtf8(kSelectPrompt), kSelectColour); }},
      {"acWindowSelectPrims", [this] { SelectByWindow(QString::fromUtf8(kSelectPrompt), kSelectColour); }},
      {"acPolygonSelect", [this] { SelectByPolygon(QString::fromUtf8(kSelectPrompt), kSelectColour); }},
      {"acCopyToLayer", [this] { CopySelectionToLayer(); }},
      {"acDeleteSelected", [this] { DeleteSelectedNow(); }},
      {"acMoveSelected", [this] { MoveSelection(); }},
      {"acVectorTransform",
       [this] {
         // Enabled without a current layer too, where there is nothing it could transform.
         if (!CurrentLayer()) {
           MessageBoxes::Show(kNoCurrentLayer, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
           return;
         }
         VectTransformTool().Start();
       }},
      {"acWindowSelectFiltered", [this] { FilteredSelectTool().Start(); }},
      {"acCHPointNumbers", [this] { LinePointsTool(0).Start(); }},
      {"acCHWinPointNumbers", [this] { LinePointsTool(1).Start(); }},
      {"acParalelLine", [this] { ParallelLineTool().Start(); }},
      {"acGSVisPnts", [this] { GSVisPntsTool().Start(); }},
      {"acSemanticData", [this] { semanticDataTool_->Start(); }},
      {"acCHSplit", [this] { SplitChain(); }},
      {"acCHReverse", [this] { ReverseChain(); }},
      {"acCHRemovePoint", [this] { RemoveChainPoint(); }},
      {"acCHMovePoint", [this] { MoveChainPoint(); }},
      {"acCHLengthen", [this] { LengthenChain(); }},
      {"acCrossLinesWnd", [this] { CrossLinesInWindow(); }},
      {"acDetailChain", [this] { DetailChain(); }},
      {"acNDJoin", [this] { JoinNodes(); }},
      {"acNDJoinQuad", [this] { JoinNodesInWindow(); }},
      {"acPGForm", [this] { FormPolygon(); }},
      {"acPGFormQuad", [this] { FormPolygonsInWindow(); }},
      {"acPGFree", [this] { FreePolygon(); }},
      {"acPGFreeQuad", [this] { FreePolygonsInWindow(); }},
      {"acPGNested", [this] { FindNestedPolygons(); }},
      {"acPGMove", [this] { MovePolygonMarker(); }},
      {"acGSAttractLines", [this] { AttractLines(); }},
      {"acGSAttractLinesQuad", [this] { AttractLinesInWindow(); }},
      {"acPrimUpdateLabels", [this] { UpdateLabels(); }},
      {"acGenLabels",
       [this] {
         if (GenLabels(Manager, BoxPrompts())) RefreshMapViews();
       }},
      {"acPrimGenLabels", [this] { GenerateLabels(); }},
      {"acQuadGenLabels",
       [this] {
         if (QuadGenLabels(Manager, BoxPrompts())) RefreshMapViews();
       }},
      {"acRasterVisibility", [this] { SetRasterVisible(Action("acRasterVisibility")->isChecked()); }},
      {"acPrimEdit", nextBySpace([this] { PrimEditTool().Start(); })},
      {"acInfo", nextBySpace([this] { PrimitiveInfoTool().Start(); })},
      {"acMeasuring", [this] { MeasuresTool().Start(); }},
      {"acMakeAreaPolygon", [this] { ProjectPolygonByArea(); }},
  };
  for (const NewObjectAction& a : kNewObjectActions)
    handlers.emplace(a.name, [this, a] { StartNewObject(a.kind, a.subType); });
  for (const MapViewActionInfo& info : MapViewActions()) {
    QAction* action = Action(info.name);
    const std::string name(info.name);
    std::function<void()> handler;
    if (const auto found = handlers.find(info.name); found != handlers.end()) {
      handler = found->second;
    } else if (name.rfind("acTB", 0) == 0) {
      const std::string toolbar = name == "acTBSelection" ? "TBSelectTools" : "TB" + name.substr(4);
      handler = [this, action, toolbar] {
        if (QToolBar* bar = Toolbar(toolbar)) bar->setVisible(action->isChecked());
      };
    } else if (info.category == "MapDrawOptions") {
      bool TBaseMapViewWnd::*mode = name == "acInvertMode"       ? &TBaseMapViewWnd::ContrastMode
                                    : name == "acThickMode"      ? &TBaseMapViewWnd::ThickMode
                                    : name == "acDrawFreeChains" ? &TBaseMapViewWnd::FreeChainsMode
                                                                 : &TBaseMapViewWnd::FreePolygonsMode;
      handler = [this, action, mode] {
        this->*mode = action->isChecked();
        RedrawPanel();
      };
    } else {
      // The scale combo answers itself; every other action has its handler above.
      NX_ASSERT(name == "acViewscale");
    }
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { Execute(handler); });
  }
  connect(cbViewscale, &QComboBox::currentIndexChanged, this, [this](int index) { cbViewscaleChange(index); });
}

// --- view hooks ----------------------------------------------------------------------------------

void TMapViewWnd::InitPanel() {
  auto* panel = new TPanelWst(this);
  panel->setObjectName(QStringLiteral("WstPanel"));
  panel->BevelOuter = TPaintPanel::TBevel::Lowered;
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  panel->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
  panel->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(panel);
  Panel = panel;
  ApplyConfiguration();
}

// The configuration's panel settings and drawing limits: objects under PixMin pixels and texts in a
// window wider than MinDx metres are left out, so that a whole settlement does not draw every text.
void TMapViewWnd::ApplyConfiguration() {
  if (!config_ || !Panel) return;
  Panel->Color = TCfgDlg::PaintedColor(config_->PanelColor);
  Panel->ShowHint = config_->LocatorHint;
  Panel->ShowCoords = config_->LocatorCoords;
  Panel->Primitives().MinObjectSize = config_->PixMin;
  Panel->Primitives().DetailWidthLimit = config_->MinDx;
}

void TMapViewWnd::UpdateView() {
  ApplyConfiguration();
  TBaseMapViewWnd::UpdateView();
}

void TMapViewWnd::InitView() {
  TBaseMapViewWnd::InitView();
  if (!Panel) return;
  semanticDataTool_ = std::make_unique<CPrimSemanticDataTool>(this);
  cadImotTool_ = std::make_unique<CInputCadImotTool>(this);
  Panel->OnChangeLocator = [this] { UpdateHelpBar(); };
  InstallPanelMouse();
  auto baseKeys = Panel->OnKeyDown;
  Panel->OnKeyDown = [this, baseKeys](int& key, Qt::KeyboardModifiers modifiers) {
    const bool painting = Painting;
    if (baseKeys) baseKeys(key, modifiers);
    // Escape during a paint only asks it to stop; the base did.
    if (key == Qt::Key_Escape && painting) return;
    if (key == Qt::Key_Escape || key == Qt::Key_Space) FormKeyPress(key);
  };
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    child->setWindowState(Qt::WindowMaximized);
    // The active view is the one the map's edits redraw and whose selection the frame counts; the
    // frame itself merges the menus of the active view.
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      const bool was = before.testFlag(Qt::WindowActive), is = now.testFlag(Qt::WindowActive);
      if (is && !was) ActivateView();
      if (was && !is && !closing_) DeactivateView();
    });
  }
  // The panel has its size only once the frame has shown the view: the window the history holds
  // is fitted then, whole and in the middle. That is the whole map, or the window a caller gave the
  // new view before.
  QTimer::singleShot(0, this, [this] {
    // A view closed before it got this far may have lost its document already.
    if (closing_) return;
    const QRect r = Panel->Get_ClientRect();
    const TUWindow shown = view_windows::FittedAround(History().Entries()[History().Position()], r.width(), r.height());
    TPrimitives& drawer = Panel->Primitives();
    const bool wasSet = drawer.Get_IsSetTransformation();
    const TUWindow before = wasSet ? drawer.Get_WorldWind() : TUWindow{};
    const TDRect beforeRect = wasSet ? drawer.Get_DeviceRect() : TDRect{};
    drawer.SetTransformation(&shown, TDRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    ShownWindowChanged();
    // A caller that showed a window at once (the import shows the whole map) has drawn it, or is
    // drawing it, at this very size: a second drawing of the same picture is not needed.
    const bool pictured = Panel->Drawing() || !Panel->BmpCache().Invalid();
    const TUWindow after = drawer.Get_WorldWind();
    const TDRect afterRect = drawer.Get_DeviceRect();
    if (pictured && wasSet && SamePicture(before, beforeRect, after, afterRect)) return;
    RedrawPanel();
  });
}

void TMapViewWnd::InstallPanelMouse() {
  Panel->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::MiddleButton) return;
    dragging_ = true;
    lastDrag_ = QPoint(x, y);
    Panel->setCursor(Qt::SizeAllCursor);
  };
  Panel->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) {
    PanelMouseMove(x, y);
    if (!dragging_ || Panel->Drawing()) return;
    DragPan(lastDrag_, QPoint(x, y));
    lastDrag_ = QPoint(x, y);
  };
  Panel->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::MiddleButton || !dragging_) return;
    dragging_ = false;
    DragPan(lastDrag_, QPoint(x, y));
    Panel->unsetCursor();
  };
}

void TMapViewWnd::FormKeyPress(int key) {
  if (key == Qt::Key_Space) return DispatchSpaceKey(' ');
  if (Painting) {
    StopRequested = true;
  } else if (!Panel || !Panel->Locator) {
    ClearSelection();
  }
}

void TMapViewWnd::keyPressEvent(QKeyEvent* event) {
  // The form sees the keys that its panel did not take.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
    FormKeyPress(event->key());
    event->accept();
    return;
  }
  TBaseMapViewWnd::keyPressEvent(event);
}

void TMapViewWnd::DisableControls() {
  suspended_ = true;
  ControlsEnabled = false;
}

void TMapViewWnd::EnableControls() {
  ControlsEnabled = true;
  suspended_ = false;
}

void TMapViewWnd::BeginLongOperation() {
  Busy = true;
  suspended_ = true;
  cbViewscale->setEnabled(false);
  if (Manager.Frame) Manager.Frame->EnableFrameActions(false);
}

void TMapViewWnd::EndLongOperation() {
  Busy = false;
  // A paint that ends while the frame holds the controls leaves the commands held.
  suspended_ = !ControlsEnabled;
  cbViewscale->setEnabled(true);
  if (Manager.Frame) Manager.Frame->EnableFrameActions(true);
  if (deleteAfterPaint_) {
    deleteAfterPaint_ = false;
    QMetaObject::invokeMethod(
        this, [this] { Execute([this] { DeleteSelectedNow(); }); }, Qt::QueuedConnection);
  }
}

void TMapViewWnd::CopySemanticData(int, int, int, int, int) {
  // The copy to another layer carries its own copy of the registers (copy_to_layer), which owns
  // the dictionaries it fills; nothing else copies primitives between layers of this view.
}

void TMapViewWnd::SetViewScale(int scale) {
  TBaseMapViewWnd::SetViewScale(scale);
  // A free scale is checked in the menu as "Друг...".
  if (FindViewScale(ViewScale) < 0) miOtherViewscale->setChecked(true);
}

void TMapViewWnd::ShownWindowChanged() {
  if (const double scale = CurrentScale(); scale > 0) ShowScale(static_cast<int>(std::lround(scale)));
}

void TMapViewWnd::ShowScale(int scale) {
  const int index = FindViewScale(scale);
  const QSignalBlocker quiet(cbViewscale);
  cbViewscale->setCurrentIndex(index);
  if (index < 0) cbViewscale->setEditText(ScaleText(scale));
}

void TMapViewWnd::UpdateHelpBar() {
  QStringList lines;
  if (Panel && Panel->Locator && Panel->PopupMenu) {
    const auto [first, second] = CollectMenuHints(Panel->PopupMenu);
    lines << first;
    if (!second.isEmpty()) lines << second;
  }
  SetHelpText(lines.join('\n'));
}

// --- the window ----------------------------------------------------------------------------------

QWidget* TMapViewWnd::ViewMenu() { return MapViewMnu; }

const TToolbarDock* TMapViewWnd::ViewDock(Qt::ToolBarArea area) {
  if (area == Qt::TopToolBarArea) return &topDock_;
  if (area == Qt::BottomToolBarArea) return &bottomDock_;
  return nullptr;
}

bool TMapViewWnd::IsActive() const {
  auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
  return child && child->mdiArea() && child->mdiArea()->activeSubWindow() == child;
}

void TMapViewWnd::Activate() {
  auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (child && child->mdiArea()) child->mdiArea()->setActiveSubWindow(child);
}

void TMapViewWnd::StopLocators() {
  if (!Panel) return;
  for (int left = Panel->LocatorCount; left > 0 && Panel->Locator; --left) Panel->Locator->Stop();
}

bool TMapViewWnd::Close() {
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) return child->close();
  return close();
}

void TMapViewWnd::closeEvent(QCloseEvent* event) {
  // The window cannot go while its paint is on the stack: the paint stops, the close follows it.
  if (StopPainting()) {
    QMetaObject::invokeMethod(
        this, [this] { Close(); }, Qt::QueuedConnection);
    return event->ignore();
  }
  if (IsCommandActive()) {
    ShellWindows::TellFinishActiveCommands();
    event->ignore();
    Activate();
    return;
  }
  if (!closing_) {
    closing_ = true;
    DeactivateView();
    Manager.RemoveView(this);
  }
  event->accept();
}

// --- what the main window asks of a map view -----------------------------------------------------

std::optional<TUWindow> TMapViewWnd::ShownWindow() const {
  if (!Panel || !Initialised) return std::nullopt;
  return ViewWindow();
}

bool TMapViewWnd::InputWindow(const std::string& prompt, TUWindow& window) {
  return TBaseMapViewWnd::InputWindow(window, QString::fromStdString(prompt));
}

std::optional<TUPoint> TMapViewWnd::InputFixedWindow(const std::string& prompt, double width, double height) {
  TUPoint position{};
  if (!TBaseMapViewWnd::InputFixedWindow({width, height}, QString::fromStdString(prompt), position, nullptr, true))
    return std::nullopt;
  return position;
}

std::optional<int> TMapViewWnd::InputPrimitive(int kind, int polygonType, const std::string& prompt) {
  TPrimitive* found = nullptr;
  if (!TBaseMapViewWnd::InputPrimitive(kind, polygonType, QString::fromStdString(prompt), found) || !found)
    return std::nullopt;
  return found->Get_Info();
}

void TMapViewWnd::InputCadImot(std::function<void(int info)> picked, int cadastreLid) {
  cadImotTool_->SetCallback(std::move(picked));
  cadImotTool_->Start(cadastreLid);
}

void TMapViewWnd::StartRepMapTool(int kind, int subkind, const std::string& prompt, std::function<void()> picked) {
  RepMapTool().Start(kind, subkind, std::move(picked), QString::fromStdString(prompt));
}

// --- enabling ------------------------------------------------------------------------------------

MapViewState TMapViewWnd::State() const {
  TLayer* layer = CurrentLayer();
  return MapViewState{ControlsEnabled,
                      layer != nullptr,
                      layer && layer->Get_InRedaction(),
                      Busy,
                      const_cast<TMapViewWnd*>(this)->Selection().Count() > 0,
                      HasViewHistory(true),
                      HasViewHistory(false)};
}

void TMapViewWnd::AcListUpdate() {
  const MapViewState state = State();
  for (const MapViewActionInfo& info : MapViewActions())
    if (const std::optional<bool> enabled = MapViewActionEnabled(info.rule, state))
      Action(info.name)->setEnabled(*enabled);
  // The own updates of three actions run after the list's.
  QAction* scale = Action("acViewscale");
  scale->setEnabled(!Painting);
  cbViewscale->setEnabled(scale->isEnabled() && !Busy);
  if (state.hasCurrentLayer) Action("acRasterVisibility")->setChecked(IsRasterVisible());
  Action("acLock")->setChecked(ViewLocked);
}

// --- scales --------------------------------------------------------------------------------------

void TMapViewWnd::cbViewscaleChange(int index) {
  if (index < 0 || index >= static_cast<int>(kFixedScales.size())) return;
  ShowAtScale(kFixedScales[static_cast<std::size_t>(index)]);
}

void TMapViewWnd::miViewscalesClick() {
  const int tag = FindViewScale(ViewScale) < 0 ? kOtherScaleTag : ViewScale;
  for (QAction* item : miViewscales->actions())
    if (item->data().toInt() == tag) item->setChecked(true);
}

void TMapViewWnd::miFixedViewScaleClick(QAction* item) {
  item->setChecked(true);
  // A selection made here is not reported as the user's: the scale is applied here.
  SetViewScale(item->data().toInt());
}

void TMapViewWnd::miOtherViewscaleClick() {
  TScaleDlg dialog(this);
  dialog.Scale = ViewScale;
  if (dialog.exec() != QDialog::Accepted) return;
  SetViewScale(dialog.Scale);
}

// --- commands ------------------------------------------------------------------------------------

void TMapViewWnd::UpdateCache() {
  Document->Map.ClearCache();
  if (Document->DisplayThemeFilter) Document->DisplayThemeFilter->Rebuild();
  Manager.UpdateMapViews();
}

void TMapViewWnd::DeleteSelectedNow() {
  // Rows are never deleted under a running drawing: the paint stops first, the delete follows.
  if (Painting) {
    StopRequested = true;
    deleteAfterPaint_ = true;
    return;
  }
  DeleteSelected([this](TPrimitive* p) { OnBeforeDelete(*Document, BoxPrompts(), p); });
}

void TMapViewWnd::CopySelectionToLayer() {
  TChooseLayerDlg dialog(this, false, *Document);
  if (!dialog.Execute(QString::fromUtf8(kCopyQuestion))) return;
  const int target = dialog.GetSelectedLayer();
  if (target < 0 || target == Document->CurrentLID()) return;
  const TCopyToLayerOptions options{dialog.CopySemDataCheckBox->isChecked(),
                                    dialog.CopySemDataCheckBox->isChecked() && dialog.ProjectCheckBox->isChecked(),
                                    dialog.cbLineInters->isChecked()};
  CopyToLayer(Manager, BoxPrompts(), Selection(), target, options);
}

void TMapViewWnd::MoveSelection() {
  TMProgressMngr progress(this, true);
  MoveSelected(
      Manager, BoxPrompts(), Selection(),
      [this](const char* prompt, const TUWindow& window) -> std::optional<TUPoint> {
        const TUPoint corner{window.XMin, window.YMin};
        TUPoint placed{};
        if (!TBaseMapViewWnd::InputFixedWindow({window.XMax - window.XMin, window.YMax - window.YMin},
                                               QString::fromUtf8(prompt ? prompt : kMovePrompt), placed, &corner, true))
          return std::nullopt;
        return placed;
      },
      &progress);
}

void TMapViewWnd::StartNewObject(short kind, TNewPrimSubType subType) {
  NewPrimitiveTool().Start(
      kind,
      [this](TPrimitivePropsDlg*, short, TPrimitive* made, bool& accept) {
        accept = OnNewPrimitiveData(*Document, made);
      },
      subType);
}
