// The main window: its actions, menus, toolbars and status bar, the frame hooks, the combos of the
// current layer and the display filter, progress and closing. The commands are in main_commands.cpp.
#include "app/application/main_wnd.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/application/app_map_document.h"
#include "app/application/app_startup.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_version.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/shell/menu_merge.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/shell/view_menus.h"
#include "layerstore/layer.h"
#include "utils/message_box.h"
#include "viewkit/action_icons.h"

namespace {

constexpr int kCoordsPanelWidth = 200;
constexpr int kGaugeWidth = 80;
constexpr int kStopButtonWidth = 20;
constexpr int kSelectedPanelWidth = 80;
constexpr int kStatusPanelWidth = 300;
constexpr int kLayersComboWidth = 180;
constexpr int kFiltersComboWidth = 150;
constexpr int kGaugeStep = 10;
constexpr int kGaugeMaximum = 100;

// Holds the status text at the stretch of the bar. A label of a fixed size asks for no relayout when
// its text changes; the host keeps it over all the room the bar gives it.
class StatusTextHost : public QWidget {
public:
  StatusTextHost(QLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
    label_->setParent(this);
    setMinimumWidth(kStatusPanelWidth);
    setFixedHeight(label_->sizeHint().height());
  }

protected:
  void resizeEvent(QResizeEvent*) override { label_->setFixedSize(size()); }

private:
  QLabel* label_;
};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The four docks of a view, in the order of the frame hooks' arguments.
constexpr std::array<Qt::ToolBarArea, 4> kDockAreas = {Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                                       Qt::BottomToolBarArea};

std::array<const TToolbarDock*, 4> DocksOf(ViewMenus& view) {
  std::array<const TToolbarDock*, 4> docks{};
  for (std::size_t i = 0; i < docks.size(); ++i) docks[i] = view.ViewDock(kDockAreas[i]);
  return docks;
}

// The views toolbar item of a view: "n. caption".
QString ViewItemText(const QString& number, const CDocViewBase* view) {
  const auto* window = dynamic_cast<const QWidget*>(view);
  return number + ". " + (window ? window->windowTitle() : QString());
}

}  // namespace

TMainWnd::TMainWnd(CDocManager& documents, CConfig& config, ShellWindows& windows, std::filesystem::path scratchFolder)
    : documents_(documents),
      config_(config),
      windows_(windows),
      viewCreator_(documents, windows, [this](QWidget* window) { return PlaceView(window); }),
      scratchFolder_(std::move(scratchFolder)) {
  setObjectName("MainWnd");
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName("MdiArea");
  // A window opened or activated beside a maximised view comes up over it and leaves it maximised.
  mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  setCentralWidget(mdiArea_);
  BuildActions();
  BuildMenus();
  BuildToolbars();
  BuildStatusBar();
  ConnectCommands();
  documents_.SetFrame(this);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
    // A frame that loses the focus to a dialog keeps the view's menus and toolbars.
    if (!child) return;
    auto* view = dynamic_cast<CDocViewBase*>(child->widget());
    ViewActivated(view);
    // The views' items show which window is active, however it became so.
    CheckViewMenuItem(view);
  });
  // The enabling runs whenever the application has nothing left to do.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainWnd::UpdateActions);
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

TMainWnd::~TMainWnd() {
  documents_.CloseDocument(true);
  documents_.SetFrame(nullptr);
  // Toolbars of others go home: the frame must not delete them with itself.
  ReturnSDToolbar();
  LeaveMergedView();
  for (auto it = BorrowedToolbars.rbegin(); it != BorrowedToolbars.rend(); ++it)
    if (it->toolbar) it->home.Take(it->toolbar);
  BorrowedToolbars.clear();
  DeleteFolder(scratchFolder_);
}

bool TMainWnd::Start() {
  SetDocument(nullptr, true);
  if (!PrepareStartUp(config_, scratchFolder_)) return false;
  VersionText = GetProgramVersion();
  ProductName = kProductName;
  // The caption is the application's title too: a display name of the application would be added
  // to every caption by the window system and name the product twice.
  UpdateCaption();
  return true;
}

// --- building -----------------------------------------------------------------------------------

void TMainWnd::BuildActions() {
  for (const MainActionInfo& info : MainActions()) {
    auto* action = new QAction(Text(info.caption), this);
    action->setObjectName(Text(info.name));
    const QString tip = Text(HintShortPart(info.hint));
    action->setToolTip(tip.isEmpty() ? action->text() : tip);
    action->setStatusTip(Text(HintLongPart(info.hint)));
    if (info.caption.empty()) action->setIconText(tip);
    if (!info.shortcut.empty()) action->setShortcut(QKeySequence(Text(info.shortcut)));
    actions_.emplace(std::string(info.name), action);
    addAction(action);  // shortcuts work whatever menu or toolbar shows the action
  }
}

QAction* TMainWnd::AddMenuAction(QMenu* menu, std::string_view name, int groupIndex) {
  QAction* action = Action(name);
  menu->addAction(action);
  SetGroupIndex(action, groupIndex);
  return action;
}

void TMainWnd::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMnu");
  auto addMenu = [bar](const char* title, const char* name, int groupIndex) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(title));
    menu->setObjectName(name);
    SetGroupIndex(menu->menuAction(), groupIndex);
    return menu;
  };
  constexpr int kMapItems = 50;
  QMenu* map = addMenu("Карта", "mnuMap", 10);
  AddMenuAction(map, "acNewMap", 0);
  for (const char* name : {"acImportNewMap", "acArchiveNewMap", "acOpenMap", "acCloseMap"})
    AddMenuAction(map, name, kMapItems);
  map->addSeparator();
  AddMenuAction(map, "acClearLayer", kMapItems);
  map->addSeparator();
  AddMenuAction(map, "acMapAttr", kMapItems);
  map->addSeparator();
  for (const char* name : {"acImport", "acDXFImport", "acBatchImport", "acExport", "acDXFExport", "acArchive"})
    AddMenuAction(map, name, kMapItems);
  map->addSeparator();
  AddMenuAction(map, "acExitApp", kMapItems);

  QMenu* show = addMenu("Визуализация", "mnuView", 20);
  AddMenuAction(show, "acFiltersManage", 30);
  AddMenuAction(show, "acThemeFilter", 31);
  AddMenuAction(show, "acSelectThemeFilter", 32);
  SetGroupIndex(show->addSeparator(), 33);
  QMenu* toolbars = show->addMenu("Инструменти");
  toolbars->setObjectName("ViewToolbarsMnu");
  SetGroupIndex(toolbars->menuAction(), 40);
  const std::pair<const char*, const char*> toolbarItems[] = {
      {"miTBVStandard", "Стандартни"}, {"miTBVCurrentLayer", "Текущ слой"}, {"miTBVFilters", "Филтри"}};
  int tag = 1;
  for (const auto& [name, caption] : toolbarItems) {
    QAction* item = toolbars->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    item->setCheckable(true);
    item->setChecked(true);
    item->setProperty("tag", tag++);
  }

  QMenu* redaction = addMenu("Редакция", "mnuRedaction", 30);
  for (const char* name :
       {"acBeginRedaction", "acWorldRedaction", "acWorldRedactNoUndo", "acEndRedaction", "acCancelRedaction"})
    AddMenuAction(redaction, name, 0);
  redaction->addSeparator();
  AddMenuAction(redaction, "acUndo", 0);

  reportsMenu_ = addMenu("Документи", "mnuReports", 40);
  QMenu* generic = reportsMenu_->addMenu("Вътрешно генерирани");
  generic->setObjectName("miRepsGeneric");
  SetGroupIndex(generic->menuAction(), 2);
  generic->menuAction()->setVisible(false);
  AddMenuAction(generic, "acRepSkicaImot", 0);
  AddMenuAction(generic, "acRepSkicaSgrada", 1);
  AddMenuAction(generic, "acRepRepKarnet", 2);
  QMenu* word = reportsMenu_->addMenu("Генерирани в MS Word");
  word->setObjectName("miRepsWord");
  SetGroupIndex(word->menuAction(), 2);
  wordMenu_ = word;
  connect(reportsMenu_, &QMenu::aboutToShow, this, [this] { RunCommand([this] { FillWordMenu(); }); });
  AddMenuAction(reportsMenu_, "acPrintMap", 3);
  AddMenuAction(reportsMenu_, "acSpravki", 4);

  QMenu* settings = addMenu("Настройки", "mnuSettings", 50);
  AddMenuAction(settings, "acConfig", 0);
  settings->addSeparator();
  for (const char* name : {"acGroupUO", "acDBundles", "acPBundles"}) AddMenuAction(settings, name, 0);

  windowMenu_ = addMenu("Изгледи", "miWindow", 60);
  for (const char* name : {"acNewMapView", "acNewSDView", "acNewRasterView", "acNewIntersectView"})
    AddMenuAction(windowMenu_, name, 0);
  windowMenu_->addSeparator();
  for (const char* name : {"acWindowCascade", "acWindowTileHorizontal", "acWindowTileVertical"})
    AddMenuAction(windowMenu_, name, 0);
  windowListSeparator_ = windowMenu_->addSeparator();
  connect(windowMenu_, &QMenu::aboutToShow, this, &TMainWnd::RefillWindowMenu);

  QMenu* help = addMenu("Помощ", "NHelp", 70);
  AddMenuAction(help, "acAbout", 0);
}

void TMainWnd::BuildToolbars() {
  auto addToolbar = [this](const char* name, const char* title, int tag) {
    QToolBar* bar = addToolBar(QString::fromUtf8(title));
    bar->setObjectName(name);
    bar->setProperty("tag", tag);
    return bar;
  };
  QToolBar* standard = addToolbar("TBStandard", "Карта", 1);
  for (const char* name : {"acNewMap", "acOpenMap", "acMapAttr"}) standard->addAction(Action(name));

  QToolBar* layer = addToolbar("TBCurrentLayer", "Текущ слой", 2);
  for (const char* name :
       {"acBeginRedaction", "acWorldRedaction", "acEndRedaction", "acSaveRedaction", "acCancelRedaction"})
    layer->addAction(Action(name));
  layersList_ = new QComboBox(layer);
  layersList_->setObjectName("cbLayersList");
  layersList_->setToolTip("Активен слой");
  layersList_->setMinimumWidth(kLayersComboWidth);
  layersList_->setEnabled(false);
  layer->addWidget(layersList_);
  layer->addSeparator();
  layer->addAction(Action("acUndo"));

  QToolBar* filters = addToolbar("TBFilters", "Филтри", 3);
  filtersToolbar_ = filters;
  filtersList_ = new QComboBox(filters);
  filtersList_->setObjectName("cbFiltersList");
  filtersList_->setToolTip("Активен филтър");
  filtersList_->setMinimumWidth(kFiltersComboWidth);
  filtersList_->setEnabled(false);
  filters->addWidget(filtersList_);
  Action("acFilterSettings")->setToolTip("Редактиране на текущия филтър");
  filters->addAction(Action("acFilterSettings"));

  for (QToolBar* bar : {standard, layer, filters}) SetToolbarIcons(*bar);
  // The toolbars' menu items follow them, and show or hide them.
  for (QToolBar* bar : {standard, layer, filters}) {
    const int tag = bar->property("tag").toInt();
    for (QAction* item : findChild<QMenu*>("ViewToolbarsMnu")->actions()) {
      if (item->property("tag").toInt() != tag) continue;
      connect(item, &QAction::toggled, bar, &QToolBar::setVisible);
      connect(bar, &QToolBar::visibilityChanged, item, [this, item, bar](bool visible) {
        // A window being hidden hides its toolbars too; only a toolbar closed by itself unchecks.
        if (isVisible() && !visible) item->setChecked(bar->isVisible());
      });
    }
  }

  // The views' items stand in the first row, beside the frame's own toolbars. The two rows the views'
  // toolbars join keep the height of a row of buttons and lists whichever window is active, with
  // toolbars or without: the work area does not move under the user's pointer.
  viewsToolbar_ = addToolbar("TBViews", "Изгледи", 0);
  viewsToolbar_->setFloatable(false);
  viewItems_ = new QActionGroup(this);
  viewItems_->setExclusive(true);
  // The bottom row, where the map view's help bar joins, is kept the same way: with one line of help
  // or two, or no map view active, the work area keeps its height and a maximised view its size.
  const int rowHeight = layer->sizeHint().height();
  const auto reserveRow = [&](const char* name) {
    QToolBar* empty = addToolbar(name, "", 0);
    empty->setFloatable(false);
    empty->setMovable(false);
    empty->setMinimumHeight(rowHeight);
    return empty;
  };
  for (const char* name : {"TBToolWindow1", "TBToolWindow2"}) {
    addToolBarBreak();
    reserveRow(name);
  }
  addToolBar(Qt::BottomToolBarArea, reserveRow("TBToolWindowBottom"));
}

void TMainWnd::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  auto panel = [bar](const char* name, const char* text, int width) {
    auto* label = new QLabel(QString::fromUtf8(text), bar);
    label->setObjectName(name);
    label->setFixedSize(width, label->sizeHint().height());
    return label;
  };
  coordsPanel_ = panel("StatusPanel0", "Координати:", kCoordsPanelWidth);
  bar->addWidget(coordsPanel_);
  progressBar_ = new QProgressBar(bar);
  progressBar_->setObjectName("ProgressBar");
  progressBar_->setFixedWidth(kGaugeWidth);
  progressBar_->setRange(0, kGaugeMaximum);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  bar->addWidget(progressBar_);
  stopButton_ = new QToolButton(bar);
  stopButton_->setObjectName("btnStop");
  stopButton_->setToolTip("Спиране на текущия процес");
  stopButton_->setText("■");
  stopButton_->setFixedWidth(kStopButtonWidth);
  connect(stopButton_, &QToolButton::clicked, this, [this] { StopRequested = true; });
  bar->addWidget(stopButton_);
  selectedPanel_ = panel("StatusPanel3", "Избрани:", kSelectedPanelWidth);
  selectedPanel_->setVisible(false);
  bar->addWidget(selectedPanel_);
  statusPanel_ = new QLabel(" ");
  statusPanel_->setObjectName("StatusPanel4");
  bar->addWidget(new StatusTextHost(statusPanel_, bar), 1);
  statusPanel_->clear();
}

void TMainWnd::RefillWindowMenu() {
  const QList<QAction*> items = windowMenu_->actions();
  for (qsizetype i = items.indexOf(windowListSeparator_) + 1; i < items.size(); ++i) delete items[i];
  const QList<QMdiSubWindow*> children = mdiArea_->subWindowList();
  windowListSeparator_->setVisible(!children.isEmpty());
  int number = 0;
  for (QMdiSubWindow* child : children) {
    QAction* item = windowMenu_->addAction(QString::number(++number) + " " + child->windowTitle());
    item->setCheckable(true);
    item->setChecked(child == mdiArea_->activeSubWindow());
    connect(item, &QAction::triggered, mdiArea_, [this, child] { mdiArea_->setActiveSubWindow(child); });
  }
}

void TMainWnd::ArrangeChildWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : mdiArea_->subWindowList())
    if (!child->isMinimized()) children.append(child);
  if (children.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    children[i]->showNormal();
    if (orientation == Qt::Horizontal) {
      const int h = area.height() / count;
      children[i]->setGeometry(0, i * h, area.width(), h);
    } else {
      const int w = area.width() / count;
      children[i]->setGeometry(i * w, 0, w, area.height());
    }
  }
}

QAction* TMainWnd::Action(std::string_view name) const {
  const auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

// --- enabling ---------------------------------------------------------------------------------

MainWindowState TMainWnd::CurrentState() const {
  MainWindowState state;
  state.suspended = suspended_;
  state.hasChildWindows = !mdiArea_->subWindowList().isEmpty();
  CMapDocument* document = Document;
  state.mapOpen = document && document->Opened();
  if (!state.mapOpen || !document->CurrentLayer) return state;
  state.hasCurrentLayer = true;
  state.inRedaction = document->CurrentLayer->Get_InRedaction();
  try {
    state.cadastreLayer = document->GetCurrentSD()->Kind == CSDBase::kCadastre;
  } catch (const std::exception&) {
    state.cadastreLayer = false;  // a current layer without a semantic database is no cadastre
  }
  return state;
}

void TMainWnd::UpdateActions() {
  const MainWindowState state = CurrentState();
  for (const MainActionInfo& info : MainActions()) {
    QAction* action = Action(info.name);
    const bool enabled = IsEnabled(info.rule, state);
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
  }
  reportsMenu_->menuAction()->setEnabled(IsEnabled(EnableRule::kMapWithLayer, state));
}

void TMainWnd::UpdateCaption() {
  QString caption = Text(ProductName);
  if (Document && Document->Opened()) {
    char text[512];
    std::snprintf(text, sizeof text, "%s - %s (%d)", ProductName.c_str(), Document->Name.c_str(), Document->EKNM);
    caption = QString::fromUtf8(text);
  }
  setWindowTitle(caption);
}

// --- frame hooks ----------------------------------------------------------------------------------

bool TMainWnd::SetDocument(CMapDocument* document, bool force) {
  if (Document && !force && !Document->EndRedactionBeforeClose()) return false;
  if (Document) Document->Map.SetPulseHandle(nullptr);
  if (document != Document) {
    ReturnSDToolbar();
    SDToolbar = nullptr;
    SDToolbarHomeDock = {};
    // A dialog waiting for a pick works on the document it was made for.
    ReportDialogs = {};
  }
  CDocFrameBase::SetDocument(document, force);
  if (auto* program = dynamic_cast<_CAppMapDocument*>(document))
    program->SetCadastreWindows(windows_.Has(Windows::kCadastreWindows) ? *windows_.Open(Windows::kCadastreWindows)
                                                                        : nullptr);
  if (auto* program = dynamic_cast<_CAppMapDocument*>(document))
    program->SetRegulationWindows(
        windows_.Has(Windows::kRegulationWindows) ? *windows_.Open(Windows::kRegulationWindows) : nullptr);
  if (auto* program = dynamic_cast<_CAppMapDocument*>(document))
    program->SetLesoWindows(windows_.Has(Windows::kLesoWindows) ? *windows_.Open(Windows::kLesoWindows) : nullptr);
  if (auto* program = dynamic_cast<_CAppMapDocument*>(document))
    program->SetFloorsDialogs(windows_.Has(Windows::kFloorsDialogs) ? *windows_.Open(Windows::kFloorsDialogs)
                                                                    : nullptr);
  if (document) {
    document->Map.SetPulseHandle(this);
    FillFiltersList();
    SelectActiveFilter(true);
  } else {
    ClearCombo(layersList_);
    ClearCombo(filtersList_);
  }
  UpdateActions();
  UpdateCaption();
  ShowWorldCoords(0, 0, true);
  return true;
}

void TMainWnd::ShowWorldCoords(double x, double y, bool clear) {
  char text[96] = "";
  if (!clear) std::snprintf(text, sizeof text, "x: %9.3f  y: %9.3f", x, y);
  coordsPanel_->setText(QString::fromUtf8(text));
}

void TMainWnd::ShowDeviceCoords(int x, int y, bool clear) {
  char text[64] = "";
  if (!clear) std::snprintf(text, sizeof text, "x: %d  y: %d", x, y);
  coordsPanel_->setText(QString::fromUtf8(text));
}

void TMainWnd::ShowSelectedCount(int count) {
  selectedPanel_->setText(QString("Избрани: %1").arg(count));
  selectedPanel_->setVisible(count != 0);
}

void TMainWnd::SetProgress(int position) {
  progressBar_->setValue(position);
  if (position != progressBar_->maximum()) return;
  QCoreApplication::processEvents();
  progressBar_->setValue(progressBar_->minimum());
}

void TMainWnd::SetProgressRange(int minimum, int maximum) { progressBar_->setRange(minimum, maximum); }

bool TMainWnd::TakeStopRequest() {
  if (!StopRequested) return false;
  StopRequested = false;
  ShowStatusText({});
  return true;
}

void TMainWnd::StepProgress() {
  const int maximum = std::max(progressBar_->maximum(), 1);
  progressBar_->setValue((progressBar_->value() + kGaugeStep) % maximum);
  QCoreApplication::processEvents();
}

void TMainWnd::ShowStatusText(const std::string& text) { statusPanel_->setText(Text(text)); }

// A view's own long operation gives the frame's commands back only when no operation holds them.
void TMainWnd::EnableFrameActions(bool enable) {
  enable = enable && controlsHeld_ == 0;
  suspended_ = !enable;
  UpdateActions();
  SettleCombo(layersList_);
  SettleCombo(filtersList_);
  if (SDToolbar) SDToolbar->setEnabled(enable);
}

// Operations nest (a sweep inside an import, a progress inside a long run): the controls come back
// when the outermost ends.
void TMainWnd::EnableControls(bool enable) {
  if (enable) {
    if (controlsHeld_ == 0 || --controlsHeld_ > 0) return;
  } else if (controlsHeld_++ > 0) {
    return;
  }
  for (CDocViewBase* view : std::vector<CDocViewBase*>(documents_.Views)) {
    if (enable) {
      view->EnableControls();
    } else {
      view->DisableControls();
    }
  }
  EnableFrameActions(enable);
}

void TMainWnd::AddViewMenuItem(CDocViewBase* view, int) {
  auto* item = new QAction(ViewItemText(QString::number(documents_.Views.size()), view), this);
  item->setCheckable(true);
  SetGroupIndex(item, 1);
  viewItems_->addAction(item);
  viewsToolbar_->addAction(item);
  item->setChecked(true);
  // The item goes with its view, so the view outlives every click on it.
  connect(item, &QAction::triggered, this, [item, view] {
    // The number stays; the caption follows the view's.
    const qsizetype dot = item->text().indexOf('.');
    if (dot >= 0) item->setText(ViewItemText(item->text().left(dot), view));
    item->setChecked(true);
    view->Activate();
  });
}

void TMainWnd::RemoveViewMenuItem(CDocViewBase* view, int index) {
  if (view == mergedView_) LeaveMergedView();
  const QList<QAction*> items = viewsToolbar_->actions();
  if (index < 0 || index >= items.size()) return;
  delete items[index];
}

void TMainWnd::DestroyViewWindows() {
  // One document at a time: every view window of the area is of the document that goes.
  std::vector<QPointer<QMdiSubWindow>> doomed;
  for (QMdiSubWindow* child : mdiArea_->findChildren<QMdiSubWindow*>())
    if (child->mdiArea() == mdiArea_ && dynamic_cast<CDocViewBase*>(child->widget())) doomed.emplace_back(child);
  for (const QPointer<QMdiSubWindow>& child : doomed) {
    if (!child) continue;
    // A paint that let the close through still draws into its window: the window goes after it.
    if (auto* view = dynamic_cast<CDocViewBase*>(child->widget()); view->InPaint()) {
      view->Initialised = false;  // it draws no more
      child->hide();
      // Out of the area, which the next document's views fill; still owned, hidden.
      mdiArea_->removeSubWindow(child.data());
      child->setParent(this);
      closedPainting_.emplace_back(child.data());
      continue;
    }
    delete child.data();
  }
}

bool TMainWnd::FreeClosedWindows() {
  std::erase_if(closedPainting_, [](const QPointer<QWidget>& child) {
    if (!child) return true;
    auto* sub = qobject_cast<QMdiSubWindow*>(child.data());
    const auto* view = dynamic_cast<const CDocViewBase*>(sub ? sub->widget() : child.data());
    if (view && view->InPaint()) return false;
    delete child.data();
    return true;
  });
  return closedPainting_.empty();
}

void TMainWnd::ScheduleFreeClosed() {
  QTimer::singleShot(0, this, [this] { documents_.FreeClosed(); });
}

void TMainWnd::CheckViewMenuItem(CDocViewBase* view) {
  const auto& views = documents_.Views;
  const auto found = std::find(views.begin(), views.end(), view);
  const QList<QAction*> items = viewsToolbar_->actions();
  const auto index = found - views.begin();
  if (found != views.end() && index < items.size()) items[index]->setChecked(true);
}

std::intptr_t TMainWnd::Pulse(TPulseInfo* info, int state) {
  // The sweep holds the views from its start, before the events it lets through draw anything.
  if (state == psStart && sweeps_++ == 0) sweepProgress_.emplace();
  // The events run at a sweep's start and end, when its figure moves, and every few steps while it
  // stays, so that a stop is heard soon; a step of every object would turn them thousands of times.
  const bool moved = info && info->Percent != progressBar_->value();
  if (state != psProgress || moved || ++quietPulses_ >= kQuietPulses) {
    quietPulses_ = 0;
    QCoreApplication::processEvents();
  }
  if (info) {
    SetProgress(info->Percent);
    if (StopRequested) {
      StopRequested = false;
      SetProgress(0);
      info->Stop = 1;
    }
  }
  if (state == psStart) EnableControls(false);
  if (state == psEnd) {
    SetProgress(kGaugeMaximum);
    EnableControls(true);
    if (sweeps_ > 0 && --sweeps_ == 0) sweepProgress_.reset();
  }
  if (!info && state == psProgress) StepProgress();
  return 0;
}

// --- the combos of the current layer and the display filter ---------------------------------------

void TMainWnd::ClearCombo(QComboBox* combo) {
  combo->clear();
  SettleCombo(combo);
}

void TMainWnd::SettleCombo(QComboBox* combo) {
  if (combo->count() == 0) combo->setCurrentIndex(-1);
  combo->setEnabled(!suspended_ && combo->count() > 0);
}

void TMainWnd::FillFiltersList() {
  filtersList_->clear();
  std::vector<std::string> names;
  Document->Map.Get_FiltersList(names);
  for (const std::string& name : names) filtersList_->addItem(Text(name));
  SettleCombo(filtersList_);
}

void TMainWnd::FillLayersList() {
  layersList_->clear();
  const TLayers& layers = *Document->Map.Layers;
  for (int i = 0; i < layers.Count(); ++i) {
    const TLayerItem* item = layers.Item(i);
    if (item->Visible && item->Selectable) layersList_->addItem(Text(layers.Name(i)), item->LID);
  }
  SettleCombo(layersList_);
}

int TMainWnd::LayerEntryOf(int lid) const { return layersList_->findData(lid); }

bool TMainWnd::InRedaction() const {
  return Document && Document->CurrentLayer && Document->CurrentLayer->Get_InRedaction();
}

bool TMainWnd::SelectLayerAt(int index, bool quiet) {
  int lid = 0;
  if (index < 0) {
    quiet = true;
  } else {
    lid = layersList_->itemData(index).toInt();
  }
  if (!Document->SetCurrentLayer(lid, quiet)) return false;
  TakeSDToolbarOfCurrentLayer();
  return true;
}

void TMainWnd::ReturnSDToolbar() {
  if (SDToolbar && SDToolbarHomeDock.IsSet()) SDToolbarHomeDock.Take(SDToolbar);
}

void TMainWnd::TakeSDToolbarOfCurrentLayer() {
  ReturnSDToolbar();
  SDToolbar = nullptr;
  SDToolbarHomeDock = {};
  QToolBar* toolbar = nullptr;
  try {
    toolbar = Document->GetCurrentSD()->GetToolbar();
  } catch (const std::exception&) {
    return;  // a layer without a semantic database has no toolbar of its own
  }
  if (!toolbar) return;
  SDToolbar = toolbar;
  SDToolbarHomeDock = TToolbarDock::Of(toolbar);
  TToolbarDock(this, Qt::TopToolBarArea).Take(toolbar, filtersToolbar_);
  toolbar->setEnabled(!suspended_);
}

bool TMainWnd::SelectLayer(int lid) {
  if (InRedaction()) return false;
  const int index = LayerEntryOf(lid);
  if (index < 0) return false;
  layersList_->setCurrentIndex(index);
  return SelectLayerAt(index, false);
}

void TMainWnd::ApplyFilter(int index, bool notify) {
  try {
    Document->Map.Set_FilterName(filtersList_->itemText(index).toStdString());
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityWarning);
  }
  const int lid = Document->CurrentLID();
  FillLayersList();
  if (layersList_->count() > 0) {
    const int entry = LayerEntryOf(lid);
    layersList_->setCurrentIndex(entry < 0 ? 0 : entry);
    SelectLayerAt(entry < 0 ? 0 : entry, entry < 0);
  } else {
    SelectLayerAt(-1, false);
  }
  Document->ActiveFilter = filtersList_->currentText().toStdString();
  if (notify) documents_.UpdateViews();
}

void TMainWnd::SelectActiveFilter(bool notify) {
  if (!Document) return;
  const int entry = Document->ActiveFilter.empty() ? -1 : filtersList_->findText(Text(Document->ActiveFilter));
  if (entry >= 0) {
    filtersList_->setCurrentIndex(entry);
    ApplyFilter(entry, notify);
  } else if (filtersList_->count() > 0) {
    filtersList_->setCurrentIndex(0);
    ApplyFilter(0, notify);
  } else {
    SelectFirstListedLayer();
  }
}

void TMainWnd::SelectFirstListedLayer() {
  FillLayersList();
  if (layersList_->count() > 0) {
    layersList_->setCurrentIndex(0);
    SelectLayerAt(0, true);
  } else {
    SelectLayerAt(-1, false);
  }
}

void TMainWnd::LayerChosen(int index) {
  using namespace MessageBoxes;
  if (InRedaction()) {
    Show("Трябва да завършите текущата редакция преди да промените текущия слой", "Внимание", MB_OK | MB_ICONWARNING);
    layersList_->setCurrentIndex(LayerEntryOf(Document->CurrentLID()));
    return;
  }
  if (SelectLayerAt(index, false)) {
    lastLayerIndex_ = index;
  } else {
    layersList_->setCurrentIndex(lastLayerIndex_);
  }
  UpdateActions();
}

void TMainWnd::FilterChosen(int index) {
  using namespace MessageBoxes;
  if (InRedaction()) {
    Show("Трябва да завършите текущата редакция преди да промените активния филтър", "Внимание",
         MB_OK | MB_ICONWARNING);
    filtersList_->setCurrentIndex(filtersList_->findText(Text(Document->ActiveFilter)));
    return;
  }
  ApplyFilter(index, true);
  UpdateActions();
}

// --- the menus and toolbars of the active view ------------------------------------------------------

void TMainWnd::MergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left,
                              const TToolbarDock* right, const TToolbarDock* bottom) {
  if (menu && menu != mergedMenu_) {
    MergeMenuItems(menuBar(), menu);
    mergedMenu_ = menu;
  }
  const std::array<const TToolbarDock*, 4> docks = {top, left, right, bottom};
  for (std::size_t i = 0; i < docks.size(); ++i) {
    if (!docks[i] || *docks[i] == mergedDocks_[i]) continue;
    DockViewToolbars(kDockAreas[i], *docks[i]);
    mergedDocks_[i] = *docks[i];
  }
}

void TMainWnd::UnmergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left,
                                const TToolbarDock* right, const TToolbarDock* bottom) {
  if (menu) UnmergeMenuItems(menuBar(), menu);
  for (const TToolbarDock* dock : {top, left, right, bottom})
    if (dock) UndockViewToolbars(*dock);
  mergedMenu_ = nullptr;
  mergedDocks_ = {};
}

void TMainWnd::DockViewToolbars(Qt::ToolBarArea frameArea, const TToolbarDock& viewDock) {
  const QList<QToolBar*> toolbars = viewDock.Toolbars();
  const TToolbarDock frameDock(this, frameArea);
  // A toolbar of row 1 or 2 goes into the row of the empty tool window of that row, before it, in
  // the view's order; so the buttons spread over the rows instead of hiding behind one row's end.
  std::map<int, QToolBar*> rowStarts;
  for (auto it = toolbars.rbegin(); it != toolbars.rend(); ++it) {
    QToolBar* before = nullptr;
    const QVariant row = (*it)->property(kToolbarRowProperty);
    if (frameArea == Qt::TopToolBarArea && row.isValid()) {
      QToolBar*& start = rowStarts[row.toInt()];
      if (!start) start = findChild<QToolBar*>(row.toInt() == 1 ? "TBToolWindow1" : "TBToolWindow2");
      before = start;
      start = *it;
    }
    frameDock.Take(*it, before);
    BorrowedToolbars.push_back({*it, viewDock});
  }
}

void TMainWnd::UndockViewToolbars(const TToolbarDock& viewDock) {
  for (std::size_t i = BorrowedToolbars.size(); i-- > 0;) {
    BorrowedToolbar& borrowed = BorrowedToolbars[i];
    if (!(borrowed.home == viewDock)) continue;
    if (borrowed.toolbar) {
      borrowed.toolbar->hide();
      viewDock.Take(borrowed.toolbar);
    }
    BorrowedToolbars.erase(BorrowedToolbars.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TMainWnd::ViewActivated(CDocViewBase* view) {
  if (view == mergedView_) return;
  LeaveMergedView();
  auto* menus = dynamic_cast<ViewMenus*>(view);
  if (!menus) return;
  mergedView_ = view;
  const auto docks = DocksOf(*menus);
  MergeViewMenus(menus->ViewMenu(), docks[0], docks[1], docks[2], docks[3]);
}

void TMainWnd::LeaveMergedView() {
  auto* menus = dynamic_cast<ViewMenus*>(mergedView_);
  mergedView_ = nullptr;
  if (!menus) return;
  const auto docks = DocksOf(*menus);
  UnmergeViewMenus(menus->ViewMenu(), docks[0], docks[1], docks[2], docks[3]);
}

// --- views ------------------------------------------------------------------------------------------

CDocViewBase* TMainWnd::PlaceView(QWidget* window) {
  auto* view = dynamic_cast<CDocViewBase*>(window);
  if (!view) {
    delete window;
    return nullptr;
  }
  // A graphic view opened while the user works maximised comes up maximised as well; a register
  // window comes up over the maximised view and leaves it as it is.
  const QMdiSubWindow* active = mdiArea_->activeSubWindow();
  const bool graphic = view->ViewKind == CDocViewBase::kMapView || view->ViewKind == CDocViewBase::kRasterView ||
                       view->ViewKind == CDocViewBase::kIntersectionView;
  const bool maximised = graphic && active && active->isMaximized();
  QMdiSubWindow* child = mdiArea_->addSubWindow(window);
  child->setAttribute(Qt::WA_DeleteOnClose);
  documents_.AddView(view);
  AddViewMenuItem(view, static_cast<int>(documents_.Views.size()));
  // Made during a run that holds the controls, it waits with the other views.
  if (controlsHeld_ > 0) view->DisableControls();
  view->InitView();
  if (maximised)
    child->showMaximized();
  else
    child->show();
  return view;
}

CDocViewBase* TMainWnd::OpenNewMapView() { return viewCreator_.CreateMapView(); }

CDocViewBase* TMainWnd::ActiveOrNewMapView() {
  if (CDocViewBase* view = documents_.GetActiveMapView()) return view;
  return OpenNewMapView();
}

// --- closing ------------------------------------------------------------------------------------------

bool TMainWnd::BenchmarkCardOpen() const {
  if (!RepKarnetWordDlg) return false;
  MessageBoxes::Show("Първо трябва да затворите реперния карнет", "", MessageBoxes::MB_OK);
  return true;
}

void TMainWnd::ClearDrawingsLayer() {
  if (!documents_.IsDocumentOpen()) return;
  TLayerItem* item = Document->Map.GetLayerItem(kDrawingsLid);
  if (!item || !item->Layer()) return;
  try {
    Document->ClearLayer(kDrawingsLid);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TMainWnd::closeEvent(QCloseEvent* event) {
  if (BenchmarkCardOpen()) {
    event->ignore();
    return;
  }
  if (documents_.StopPainting()) {
    event->ignore();
    QTimer::singleShot(0, this, &TMainWnd::close);
    return;
  }
  ClearDrawingsLayer();
  if (!documents_.CloseDocument(false)) {
    event->ignore();
    return;
  }
  event->accept();
}

bool TMainWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Once the dialog is gone and its modal loop has ended: a box asked from a dialog goes back to it.
    if (dialog && dialog->isWindow()) QTimer::singleShot(0, this, &TMainWnd::ReturnKeys);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWnd::ReturnKeys() {
  if (!isVisible() || isMinimized() || QApplication::activeModalWidget()) return;
  // Another window of the program that the user works in keeps the keys.
  if (QWidget* active = QApplication::activeWindow(); active && active != this) return;
  if (!isActiveWindow()) activateWindow();
  // The widget the user was in, else the active child window's.
  QWidget* target = focusWidget();
  QMdiSubWindow* child = mdiArea_->activeSubWindow();
  if ((!target || !target->isVisible() || target == child) && child && child->widget()) {
    target = child->widget()->focusWidget();
    if (!target || !target->isVisible()) target = child->widget();
  }
  if (target && !target->hasFocus()) target->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainWnd::event(QEvent* event) {
  // Hints of the actions: their long part in the status text.
  if (event->type() == QEvent::StatusTip) {
    statusPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}
