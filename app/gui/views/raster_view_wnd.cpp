// The raster image view: its form, actions, navigation, image loading and drawing.
#include "app/gui/views/raster_view_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>

#include <cmath>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/mapops/raster_loaders.h"
#include "app/gui/shell/mdi_child.h"
#include "app/gui/shell/menu_merge.h"
#include "app/gui/views/collect_transf_pts_tool.h"
#include "app/gui/views/raster_rotate_dlg.h"
#include "app/gui/views/view_windows.h"
#include "rasterkit/dibitmap.h"
#include "utils/message_box.h"
#include "utils/pulse.h"
#include "viewkit/action_icons.h"
#include "viewkit/locator.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace vw = view_windows;

namespace {

constexpr int kShowMenuIndex = 20;
constexpr int kRasterMenuIndex = 31;
constexpr int kToolbarSwitchesIndex = 40;

struct RasterAction {
  const char* name;
  const char* caption;
  const char* hint;
  const char* shortcut;
  bool needsImage;
};
const RasterAction kActions[] = {
    {"acWholeImage", "Цяло изображение", "Цяло изображение", "F4", true},
    {"acZoomWindow", "Прозорец", "Увеличение в прозорец", "F3", true},
    {"acZoomIn", "Увеличение", "Увеличение", "F6", true},
    {"acZoomOut", "Намалявяне", "Намалявяне", "F7", true},
    {"acPan", "Преместване", "Преместване", "F8", true},
    {"acPrevWindow", "Предишен изглед", "Предишен изглед", "", true},
    {"acNextWindow", "Следващ изглед", "Следващ изглед", "", true},
    {"acTBVisibility", "Визуализация", "", "", false},
    {"acOpenRaster", "Отвори растерен файл...", "Зарежда растерен файл в текущия прозорец", "", false},
    {"acTransferToMap", "Афинна трансформация...", "Трансформация и прехвърляне в текущия слой на картата", "", true},
    {"acApplyCommand", "Край", "Изпълнение на зададената команда", "", false},
    {"acCancelCommand", "Отказ", "Прекратяване на текущата команда", "", false},
    {"acRotate", "Завъртане", "Завъртане на растерното изображение", "", true},
};

// The toolbars' and the menus' items in their order, "" a separator.
const char* const kVisibilityBar[] = {"acZoomWindow", "acWholeImage", "acZoomIn", "acZoomOut", "acPan", "",
                                      "acPrevWindow", "acNextWindow"};
const char* const kRasterBar[] = {"acOpenRaster", "acRotate", "acTransferToMap"};
const char* const kShowMenu[] = {"acZoomWindow", "acWholeImage", "acZoomIn", "acZoomOut", "acPan", "",
                                 "acPrevWindow", "acNextWindow", ""};
const char* const kRasterMenu[] = {"acOpenRaster", "", "acTransferToMap"};

template <typename Items>
void AddRasterItems(QWidget* to, const Items& names, const TRasterViewWnd& view) {
  for (const char* name : names) {
    if (*name == '\0') {
      auto* separator = new QAction(to);
      separator->setSeparator(true);
      to->addAction(separator);
    } else {
      to->addAction(view.Action(name));
    }
  }
}

TDRect ClientRect(TPanelWst& panel) {
  const QRect r = panel.Get_ClientRect();
  return TDRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

}  // namespace

TRasterViewWnd::TRasterViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager)
    : QMainWindow(owner), CDocViewBase(document, kRasterView), manager_(manager), topDock_(this, Qt::TopToolBarArea) {
  setupUi(this);
  BuildActions();
  ConnectPanel();
  BuildMenus();
  transferTool_ = std::make_unique<CCollectTransfPtsTool>(*this);
  EnableImageActions(false);
}

TRasterViewWnd::~TRasterViewWnd() {
  if (!closing_) manager_.RemoveView(this);
}

TPulseReceiver* TRasterViewWnd::ProgressReceiver() const { return dynamic_cast<TPulseReceiver*>(manager_.Frame); }

QAction* TRasterViewWnd::Action(std::string_view name) const {
  const auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void TRasterViewWnd::BuildActions() {
  for (const RasterAction& info : kActions) {
    auto* action = new QAction(QString::fromUtf8(info.caption), this);
    action->setObjectName(QString::fromUtf8(info.name));
    action->setToolTip(QString::fromUtf8(*info.hint ? info.hint : info.caption));
    action->setStatusTip(QString::fromUtf8(info.hint));
    if (*info.shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(info.shortcut)));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    actions_.emplace(info.name, action);
  }
  Action("acTBVisibility")->setCheckable(true);
  Action("acTBVisibility")->setChecked(true);
  const auto on = [this](const char* name, std::function<void()> run) {
    connect(Action(name), &QAction::triggered, this, [run] {
      try {
        run();
      } catch (const std::exception& e) {
        MessageBoxes::Show(e.what(), "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
      }
    });
  };
  on("acWholeImage", [this] { ShowWholeImage(); });
  on("acZoomWindow", [this] { ZoomWindow(); });
  on("acZoomIn", [this] { ZoomByPoint(true); });
  on("acZoomOut", [this] { ZoomByPoint(false); });
  on("acPan", [this] { Pan(); });
  on("acPrevWindow", [this] { StepViewHistory(true); });
  on("acNextWindow", [this] { StepViewHistory(false); });
  on("acOpenRaster", [this] { OpenRaster(); });
  on("acApplyCommand", [this] { RunLocatorCommand(true); });
  on("acCancelCommand", [this] { RunLocatorCommand(false); });
  on("acTransferToMap", [this] { StartTransfer(); });
  on("acRotate", [this] { Rotate(); });
}

void TRasterViewWnd::ConnectPanel() {
  connect(Action("acTBVisibility"), &QAction::toggled, TBToolbar1, &QToolBar::setVisible);
  AddRasterItems(TBToolbar1, kVisibilityBar, *this);
  AddRasterItems(TBToolbar2, kRasterBar, *this);
  for (QToolBar* bar : {TBToolbar1, TBToolbar2}) SetToolbarIcons(*bar);

  WstPanel->BevelOuter = TPaintPanel::TBevel::Lowered;
  WstPanel->ShowHint = false;
  WstPanel->ShowCoords = false;
  WstPanel->OnDraw = [this](TPrimitives&, const TUWindow*) { WstPanelDraw(); };
  WstPanel->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { WstPanelMouseMove(x, y); };
  WstPanel->OnResize = [this] {
    if (Initialised && WstPanel->Primitives().Get_IsSetTransformation())
      WstPanel->Primitives().SetTransformation(nullptr, ClientRect(*WstPanel));
  };
  WstPanel->OnHint = [this](TLocator& locator) { setStatusTip(locator.Hint()); };

  OpenDlg = new QFileDialog(this, QString::fromUtf8(kOpenTitle));
  OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
  OpenDlg->setOption(QFileDialog::DontUseNativeDialog);
  OpenDlg->setFileMode(QFileDialog::ExistingFile);
  OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDlg->setDefaultSuffix(QStringLiteral("bmp"));
  OpenDlg->setNameFilters({QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral("JPEG (*.jpg *.jpeg)"),
                           QStringLiteral("TIFF (*.tif *.tiff)")});
}

// The menu bar the main window merges while the view is active; it is never shown in the view.
void TRasterViewWnd::BuildMenus() {
  pmEnd = new QMenu(this);
  pmEnd->setObjectName(QStringLiteral("pmEnd"));
  pmEnd->addAction(Action("acCancelCommand"));

  RasterViewMnu = new QMenuBar(this);
  RasterViewMnu->setObjectName(QStringLiteral("RasterViewMnu"));
  RasterViewMnu->hide();
  QMenu* show = RasterViewMnu->addMenu(QStringLiteral("Визуализация"));
  SetGroupIndex(show->menuAction(), kShowMenuIndex);
  AddRasterItems(show, kShowMenu, *this);
  QMenu* switches = show->addMenu(QStringLiteral("Инструменти"));
  SetGroupIndex(switches->menuAction(), kToolbarSwitchesIndex);
  switches->addAction(Action("acTBVisibility"));
  QMenu* raster = RasterViewMnu->addMenu(QStringLiteral("Растер"));
  SetGroupIndex(raster->menuAction(), kRasterMenuIndex);
  AddRasterItems(raster, kRasterMenu, *this);
}

// --- view hooks ----------------------------------------------------------------------------------

void TRasterViewWnd::InitView() {
  const TUWindow empty{0, 0, kEmptyExtent, kEmptyExtent};
  WstPanel->Primitives().SetTransformation(&empty, ClientRect(*WstPanel));
  CDocViewBase::InitView();
}

void TRasterViewWnd::AppActivate(bool active) { WstPanel->setEnabled(active && IsActive() && image_); }

QWidget* TRasterViewWnd::ViewMenu() { return RasterViewMnu; }

const TToolbarDock* TRasterViewWnd::ViewDock(Qt::ToolBarArea area) {
  return area == Qt::TopToolBarArea ? &topDock_ : nullptr;
}

bool TRasterViewWnd::IsActive() const { return mdi_child::IsActive(this); }

void TRasterViewWnd::Activate() { mdi_child::Activate(this); }

bool TRasterViewWnd::Close() { return mdi_child::Close(this); }

void TRasterViewWnd::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    manager_.RemoveView(this);
  }
  event->accept();
}

// --- the image -----------------------------------------------------------------------------------

void TRasterViewWnd::OpenRaster() {
  if (OpenDlg->exec() != QDialog::Accepted || OpenDlg->selectedFiles().isEmpty()) return;
  LoadImage(OpenDlg->selectedFiles().first());
}

bool TRasterViewWnd::LoadImage(const QString& fileName) {
  CloseImage();
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  const std::string name = fileName.toStdString();
  try {
    if (suffix == QLatin1String("bmp")) {
      image_ = LoadBmp(name);
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
      image_ = LoadJpeg(name);
    } else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
      image_ = LoadTiff(name);
    } else {
      MessageBoxes::Show(kUnknownType, kCaption, MessageBoxes::MB_OK);
      return false;
    }
    ShowWholeImage();
    EnableImageActions(true);
    setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" - ") + fileName);
    return true;
  } catch (const std::exception&) {
    image_.reset();
    EnableImageActions(false);
    MessageBoxes::Show(kOpenFailed, kCaption, MessageBoxes::MB_OK);
    return false;
  }
}

void TRasterViewWnd::CloseImage() {
  if (!image_) return;
  image_.reset();
  EnableImageActions(false);
  setWindowTitle(QString::fromUtf8(kCaption));
  WstPanel->Redraw();
}

void TRasterViewWnd::EnableImageActions(bool on) {
  for (const RasterAction& info : kActions)
    if (info.needsImage) Action(info.name)->setEnabled(on);
  WstPanel->setEnabled(on);
  ActionListUpdate();
}

void TRasterViewWnd::ActionListUpdate() {
  Action("acPrevWindow")->setEnabled(HasViewHistory(true));
  Action("acNextWindow")->setEnabled(HasViewHistory(false));
}

void TRasterViewWnd::WstPanelDraw() {
  if (!Initialised || !image_) return;
  TPrimitives& drawer = WstPanel->Primitives();
  const QRect r = WstPanel->Get_ClientRect();
  image_->DIBdraw(drawer.DC(), drawer.Get_WorldWind(), r.left(), r.top(), r.width(), r.height());
  transferTool_->DrawPoints();
}

void TRasterViewWnd::StartTransfer() {
  if (image_) transferTool_->Start();
}

void TRasterViewWnd::WstPanelMouseMove(int x, int y) {
  if (!Initialised || !image_ || !manager_.Frame) return;
  const TDPoint device{x, y};
  TUPoint world{};
  WstPanel->DeviceToWorldPnts(&device, 1, &world);
  manager_.Frame->ShowDeviceCoords(static_cast<int>(std::lround(world.x)), static_cast<int>(std::lround(world.y)),
                                   false);
}

void TRasterViewWnd::RunLocatorCommand(bool apply) {
  TLocator* locator = WstPanel->Locator;
  if (!locator) return;
  if (apply) {
    locator->Action();
  } else {
    locator->Stop();
  }
}

// --- navigation ----------------------------------------------------------------------------------

TUWindow TRasterViewWnd::ViewWindow() const { return WstPanel->Primitives().Get_WorldWind(); }

void TRasterViewWnd::Show(const TUWindow& window) {
  WstPanel->Primitives().SetTransformation(&window, ClientRect(*WstPanel));
  WstPanel->Redraw();
}

void TRasterViewWnd::ShowWindow(const TUWindow& window) {
  const TUWindow shown = vw::Showable(window);
  history_.SetWind(shown);
  Show(shown);
  ActionListUpdate();
}

void TRasterViewWnd::ShowWholeImage() {
  if (image_) ShowWindow(image_->GetDIBwind());
}

void TRasterViewWnd::ZoomByPoint(bool zoomIn) {
  const QString prompt = zoomIn ? QStringLiteral("Увеличение") : QStringLiteral("Намаление");
  const double factor = zoomIn ? vw::kZoomInFactor : vw::kZoomOutFactor;
  for (TUPoint point{}; Locatorinput::InputPoint(WstPanel, pmEnd, prompt, enCrossLines, nullptr, point) == lcEnd;)
    ShowWindow(vw::ZoomedAt(ViewWindow(), point, factor));
}

void TRasterViewWnd::ZoomWindow() {
  TUWindow window{};
  if (Locatorinput::InputWindow(WstPanel, pmEnd, QStringLiteral("Прозорец"), enRubberBox, nullptr, false, window) ==
      lcEnd)
    ShowWindow(window);
}

void TRasterViewWnd::Pan() {
  for (;;) {
    TUPoint points[2]{};
    int count = 2;
    if (Locatorinput::InputPoints(WstPanel, pmEnd, QStringLiteral("Преместване"), enRubberBand, nullptr, false, nullptr,
                                  count, points, 1) != lcEnd ||
        count < 2)
      return;
    ShowWindow(vw::Shifted(ViewWindow(), points[0].x - points[1].x, points[0].y - points[1].y));
  }
}

void TRasterViewWnd::StepViewHistory(bool previous) {
  if (!HasViewHistory(previous)) return;
  Show(previous ? history_.GetPrevWind() : history_.GetNextWind());
  ActionListUpdate();
}

bool TRasterViewWnd::HasViewHistory(bool previous) const {
  return previous ? history_.HavePrev() : history_.HaveNext();
}

void TRasterViewWnd::Rotate() {
  if (!image_) return;
  TRasterRotateDlg dialog(this);
  if (!dialog.Run(WstPanel, pmEnd)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TCursorBack {
    ~TCursorBack() { QApplication::restoreOverrideCursor(); }
  } back;
  TrMatrix33_cl matrix = RotationAbout({dialog.CentreX, dialog.CentreY}, dialog.Angle, dialog.rbClockwise->isChecked());
  std::unique_ptr<DIBitmap_cl> rotated;
  image_->TransfDIB(matrix, rotated, NxString(), nullptr, 0, 1.0, 1.0);
  image_ = std::move(rotated);
  ShowWholeImage();
}
