// The base map view: set-up, navigation, painting with its stop, the redaction frame, activation,
// highlighting and the input services.
#include "app/gui/views/base_map_view_wnd.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_theme_filter.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/filtered_select_tool.h"
#include "app/gui/views/fixed_wsel_locator.h"
#include "app/gui/views/goto_view_coord_dlg.h"
#include "app/gui/views/gs_vis_pnts_tool.h"
#include "app/gui/views/input_auxiliaries_tools.h"
#include "app/gui/views/line_points_tool.h"
#include "app/gui/views/map_canvas.h"
#include "app/gui/views/measures_tool.h"
#include "app/gui/views/new_primitive_tool.h"
#include "app/gui/views/parallel_line_input.h"
#include "app/gui/views/prim_edit_tool.h"
#include "app/gui/views/primitive_info_tool.h"
#include "app/gui/views/rep_map_tool.h"
#include "app/gui/views/vect_transform_pts_tool.h"
#include "app/gui/views/view_windows.h"
#include "edkit/edit_frame.h"
#include "edkit/services/selected_area.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/read_scope.h"
#include "shapecore/free_objects_draw.h"
#include "shapecore/map_draw.h"
#include "shapecore/picking.h"
#include "viewkit/bundles.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace vw = view_windows;

namespace {

// The engine's drawings of the checking modes: pure red in line and marker bundle 0.
constexpr std::int32_t kCheckColour = 0x0000FF;
constexpr int kCheckBundle = 0;
// Other workstations' redactions: a solid red outline of the thinnest pen.
constexpr int kSolidPen = 0;
constexpr double kThinnestPen = 0;
// The redaction window of the surveyors' go-to dialog's first showing.
constexpr double kGotoFirstX = 4737296;
constexpr double kGotoFirstY = 9469170;
// Redaction states told by the document.
constexpr int kRedactionBegun = 0;
constexpr int kRedactionApplied = 1;
constexpr int kRedactionCancelled = 2;

// QRect::right() and bottom() name the last pixel inside, so 1 is added to get edges just past it:
// a client area 800 by 600 at the origin has right 799 and bottom 599 and gives {0, 0, 800, 600}.
TDRect ClientRect(TPanelWst& panel) {
  const QRect r = panel.Get_ClientRect();
  return TDRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// A rectangle turned from world to device coordinates may have Top greater than Bottom;
// normalized() swaps such edges so that the result has a positive size.
QRect ToQRect(const TDRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).normalized(); }

// The drawer active on the panel's picture for a scope, when it is not already.
class TDrawingOnPicture {
public:
  // Remembers whether this scope did the activating. Inside a paint the drawer is already active,
  // and then neither the constructor nor the destructor touches it.
  explicit TDrawingOnPicture(TPanelWst& panel) : panel_(panel), here_(!panel.Primitives().Active()) {
    if (here_) panel_.Primitives().Activate(panel_.GetDC());
  }
  // Undoes the constructor in reverse order: the drawer lets go of the device context before the
  // panel takes it back.
  ~TDrawingOnPicture() {
    if (!here_) return;
    panel_.Primitives().Deactivate();
    panel_.ReleaseDC();
  }
  // A copy would deactivate the drawer and release the context a second time.
  TDrawingOnPicture(const TDrawingOnPicture&) = delete;
  TDrawingOnPicture& operator=(const TDrawingOnPicture&) = delete;

private:
  TPanelWst& panel_;
  bool here_;
};

// The box of a chain's or a formed polygon's own points; the stored box of a row is rounded out to
// whole units.
TUWindow ExactExtent(TPrimitive& primitive) {
  const TUPoint* points = nullptr;
  int count = 0;
  if (primitive.Get_PrimitiveType() == prim_kind::Polygon) {
    auto& polygon = static_cast<TPrimitivePG&>(primitive);
    count = polygon.Get_PolygonPointsCount();
    if (count > 0) points = polygon.Get_PolygonPointsPtr();
  } else if (primitive.Get_PrimitiveType() == prim_kind::Chain) {
    auto& chain = static_cast<TPrimitiveCH&>(primitive);
    count = chain.Get_PointsCount();
    if (count > 0) points = chain.Get_PointsPtr();
  }
  // Other kinds, and chains or polygons without points, fall back on the stored box.
  if (count == 0 || !points) return primitive.Get_Window();
  // Starts from the first point and not from zeros, which would stretch the box to the origin.
  // Points (5, 2) and (3, 9) give XMin 3, YMin 2, XMax 5, YMax 9.
  TUWindow box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    box.XMin = std::min(box.XMin, points[i].x);
    box.YMin = std::min(box.YMin, points[i].y);
    box.XMax = std::max(box.XMax, points[i].x);
    box.YMax = std::max(box.YMax, points[i].y);
  }
  return box;
}

}  // namespace

// Only the menus are made here. Whatever needs the panel waits for InitView, so Panel-dependent
// methods have to allow for its absence until then.
TBaseMapViewWnd::TBaseMapViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager)
    : QWidget(owner), CDocViewBase(document, kMapView), Manager(manager), selection_(this) {
  comps_ = std::make_unique<TBaseMapViewComps>(this, *this);
}

TBaseMapViewWnd::~TBaseMapViewWnd() {
  // Comes first because deactivation still needs the canvas and the document's map, to detach the
  // one from the other and to put back the visibility of the own layer.
  if (active_) DeactivateView();
  // The tools go in the order they came.
  primitiveInfoTool_.reset();
  newPrimitiveTool_.reset();
  repMapTool_.reset();
  inputAids_.reset();
  measuresTool_.reset();
  primEditTool_.reset();
  for (auto& tool : linePointsTools_) tool.reset();
  parallelLineTool_.reset();
  gsVisPntsTool_.reset();
  filteredSelectTool_.reset();
  vectTransformTool_.reset();
  redactionFrame_.reset();
}

QWidget* TBaseMapViewWnd::MainWindow() const {
  // A cross-cast from the frame interface to its widget. It gives null both without a frame and
  // for a frame that is no widget, and the view's own top-level window then serves.
  if (auto* frame = dynamic_cast<QWidget*>(Manager.Frame)) return frame;
  return window();
}

// Empty when no map view is active or the active one is not of this class, so a caller can tell
// "no view" from any scale value.
std::optional<int> TBaseMapViewWnd::ActiveViewScale() const {
  auto* active = dynamic_cast<TBaseMapViewWnd*>(Manager.GetActiveMapView());
  if (!active) return std::nullopt;
  return active->ViewScale;
}

// The document's current layer, not OwnLayer: a layer set through SetCurrentLayer does not change
// what the picking, redaction and input methods work on.
TLayer* TBaseMapViewWnd::CurrentLayer() const { return Document ? Document->CurrentLayer : nullptr; }

CIATools* TBaseMapViewWnd::CoordinateAids() const { return inputAids_.get(); }
QMenu* TBaseMapViewWnd::EndMenu() const { return comps_->pmEnd; }
QMenu* TBaseMapViewWnd::InputPointsMenu() const { return comps_->pmInputPoints; }

// --- set-up ----------------------------------------------------------------------------------------

void TBaseMapViewWnd::InitView() {
  // The steps below depend on their order: panel, handlers, canvas, tools, activation,
  // transformation, redaction frame. Without a panel the set-up stops here and the base class's
  // InitView is not reached.
  InitPanel();
  if (!Panel) return;
  Panel->OnDraw = [this](TPrimitives& drawer, const TUWindow* window) { PaintMap(drawer, window); };
  Panel->OnResize = [this] { PanelResized(); };
  Panel->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { PanelMouseMove(x, y); };
  Panel->OnHint = [this](TLocator& locator) { PanelHint(locator); };
  InstallPanelInput();
  canvas_ = std::make_unique<TMapCanvas>(*Panel);
  // A view made while a long run lasts (the run's own, or one a paint of it let through) waits for
  // its end as the others do.
  if (Manager.InLongRun()) LongRunChanged(true);
  primitiveInfoTool_ = std::make_unique<CPrimitiveInfoTool>(this);
  newPrimitiveTool_ = std::make_unique<CNewPrimitiveTool>(this);
  repMapTool_ = std::make_unique<CRepMapTool>(this);
  inputAids_ = std::make_unique<CInputAuxiliariesTools>(this);
  measuresTool_ = std::make_unique<CMeasuresTool>(this);
  primEditTool_ = std::make_unique<CPrimEditTool>(this);
  // The mode is both the tool's argument and its index in linePointsTools_.
  for (std::uint8_t mode : {0, 1}) linePointsTools_[mode] = std::make_unique<CLinePointsTool>(this, mode);
  parallelLineTool_ = std::make_unique<CParallelLineInput>(this);
  gsVisPntsTool_ = std::make_unique<CGSVisPntsTool>(this);
  filteredSelectTool_ = std::make_unique<CFilteredSelectTool>(this);
  vectTransformTool_ = std::make_unique<CVectTransformPtsTool>(this);
  // After the canvas is made, since ActivateView attaches it to the map only if it exists.
  ActivateView();
  // The whole map becomes the first entry of the view history, so stepping back can return to it.
  const TUWindow whole = vw::Showable(Document->Map.Get_Extent());
  history_.SetWind(whole);
  TPrimitives& drawer = Panel->Primitives();
  drawer.Set_ViewScale(Document->ViewScale);
  if (TBundles* bundles = Document->DisplayBundles.get()) {
    drawer.PenTool()->Set_Shapes(static_cast<const std::uint8_t*>(bundles->ShapeBuffer.Memory()));
    drawer.SymbolTool()->Set_SymbolFace(bundles->SymbolFont.c_str());
  }
  // The window is set directly rather than through Show, which would also ask for a redraw in the
  // middle of the set-up.
  drawer.SetTransformation(&whole, ClientRect(*Panel));
  ShownWindowChanged();
  // Made after the transformation is set, because PlaceRedactionFrame converts the redaction's
  // quad to device coordinates with it. A redaction already open in the current layer is framed at
  // once; later ones arrive through RedactionChanged.
  redactionFrame_ = std::make_unique<TSelectedArea>(Panel);
  TLayer* layer = CurrentLayer();
  if (layer && layer->Get_InRedaction()) {
    PlaceRedactionFrame();
    redactionFrame_->Set_Visible(true);
  }
  CDocViewBase::InitView();
}

void TBaseMapViewWnd::InstallPanelInput() {
  // The key is passed by reference and set to 0 only when a menu item was triggered by it; in the
  // other cases it is left unchanged.
  Panel->OnKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
    // Nothing is interrupted on the spot: the flag is seen by the next PaintStep, which ends the
    // drawing. The test stands before the one that leaves Escape to the locator, which would
    // otherwise return first.
    if (key == Qt::Key_Escape && Painting) {
      StopRequested = true;
      return;
    }
    // The locator acts on these keys itself.
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) return;
    // Menu keys are plain keys, so Shift+C or Ctrl+C is left alone. The keypad flag is let
    // through, as it only tells where the key sits.
    if (modifiers & ~Qt::KeypadModifier) return;
    // Only while a locator runs, and only against the menu the panel has at that moment, so the
    // same key can do different things in pmEnd and pmInputPoints.
    if (Panel->Locator && TBaseMapViewComps::TriggerShortcut(Panel->PopupMenu, key)) key = 0;
  };
  Panel->OnMouseWheel = [this](Qt::KeyboardModifiers, int delta, const QPoint& pos, bool& handled) {
    if (delta == 0) return;
    // WheelZoom takes a screen point and maps it back to the panel itself, hence the conversion
    // here.
    WheelZoom(delta > 0, Panel->mapToGlobal(pos));
    handled = true;
  };
  Panel->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    // A middle-button drag only notes its start here. The map does not follow the pointer: DragPan
    // moves it once, on release.
    if (button != Qt::MiddleButton) return;
    dragFrom_ = QPoint(x, y);
    dragging_ = true;
  };
  Panel->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    // A release without a noted press is ignored, as there is no start point to measure from.
    if (button != Qt::MiddleButton || !dragging_) return;
    dragging_ = false;
    DragPan(dragFrom_, QPoint(x, y));
  };
}

// Returns the earlier own layer so that the caller can put it back. Visibility is not touched
// here: ActivateView and DeactivateView apply KeepOwnLayerVisible. A null layer leaves the window
// title as it was.
TLayer* TBaseMapViewWnd::SetCurrentLayer(TLayer* layer, bool flag, bool keepVisible) {
  TLayer* previous = OwnLayer;
  OwnLayer = layer;
  OwnLayerFlag = flag;
  KeepOwnLayerVisible = keepVisible;
  if (layer) setWindowTitle(QString::fromStdString("Слой " + Document->Map.GetLayerName(layer)));
  return previous;
}

void TBaseMapViewWnd::SetViewScale(int scale) {
  // An unchanged scale costs no redraw.
  if (scale == ViewScale) return;
  ViewScale = scale;
  ViewScaleChanged();
}

void TBaseMapViewWnd::ViewScaleChanged() {
  if (!Panel) return;
  Panel->Primitives().Set_ViewScale(ViewScale);
  RedrawPanel();
}

// --- notifications -------------------------------------------------------------------------------

void TBaseMapViewWnd::CurrentLayerChanged() { selection_.Clear(); }

void TBaseMapViewWnd::UpdateView() {
  if (Initialised) RedrawPanel();
}

void TBaseMapViewWnd::RedactionChanged(int state) {
  // Notifications can arrive before InitView has made the frame.
  if (!redactionFrame_) return;
  if (state == kRedactionBegun) {
    // The frame is moved only while hidden, here as in PaintMap. States other than the three named
    // ones change nothing.
    redactionFrame_->Set_Visible(false);
    PlaceRedactionFrame();
    redactionFrame_->Set_Visible(true);
  } else if (state == kRedactionApplied || state == kRedactionCancelled) {
    redactionFrame_->Set_Visible(false);
    RedrawPanel();
  }
}

void TBaseMapViewWnd::LongRunChanged(bool running) {
  // Repeated notifications of the same state are dropped, so each Hold of the panel is matched by
  // one Release.
  if (!Panel || running == heldByRun_) return;
  // Set before the panel is held or released: the release draws, a paint lets events through, and
  // a notification arriving then must already see the new state.
  heldByRun_ = running;
  if (running) {
    Panel->Hold();
  } else {
    // The release draws the map as it is: an edit's redraw still posted has nothing left to do.
    layerRedrawPosted_ = false;
    Panel->Release();
  }
}

bool TBaseMapViewWnd::IsCommandActive() const { return Panel && Panel->Locator; }

// Wider than the Painting flag, which covers only the map drawing: the panel still counts as
// drawing while the overlays are added and the picture is brought to the screen.
bool TBaseMapViewWnd::InPaint() const { return Panel && Panel->Drawing(); }

bool TBaseMapViewWnd::StopPainting() {
  // Only asks for the stop. A true result means the paint is still unwinding, so the caller has to
  // wait for it before doing what the paint stands in the way of.
  if (Painting) StopRequested = true;
  // The paint lets events through after its drawing too, until the panel has it on screen.
  return Panel && Panel->Drawing();
}

// The frame is kept in device coordinates, so it has to be placed again after a change of the
// shown window; PaintMap does this for a visible frame. The callers see to it that redactionFrame_
// exists.
void TBaseMapViewWnd::PlaceRedactionFrame() {
  TLayer* layer = CurrentLayer();
  if (!layer || !Panel) return;
  TDRect r{};
  Panel->Primitives().WorldToDeviceWind(TLayer::QuadToWind(layer->Get_RedactionQuad()), r);
  redactionFrame_->Set_SelectedArea(ToQRect(r));
}

void TBaseMapViewWnd::DrawChanges() {
  // Clearing the flag lets the next edit post a new drawing. If LongRunChanged has cleared it
  // already, this posted call finds nothing to do.
  if (!std::exchange(layerRedrawPosted_, false) || !Panel) return;
  // The panel cannot be drawn from within its own paint. The request is kept as a full redraw,
  // which PaintMap posts when it finishes.
  if (Panel->Drawing()) {
    redrawPending_ = true;
    return;
  }
  Panel->UpdateInvalid();
}

void TBaseMapViewWnd::RefreshMapViews() {
  // Walks a copy of the list: redrawing a view lets events through, and a view opened or closed
  // among them would change Manager.Views under the loop.
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Manager.Views))
    if (view != this && view->ViewKind == kMapView) view->UpdateView();
  if (!Panel) return;
  // With invalid areas noted and no paint running, only those are drawn. Otherwise the whole panel
  // is redrawn, and RedrawPanel puts that off if a paint is running.
  if (Panel->HasInvalid() && !Panel->Drawing())
    Panel->UpdateInvalid();
  else
    RedrawPanel();
}

void TBaseMapViewWnd::RedrawPanel() {
  if (!Panel) return;
  // Requests made during a paint collapse into one flag, so however many arrive, one redraw
  // follows.
  if (Panel->Drawing()) {
    redrawPending_ = true;
    return;
  }
  Panel->Redraw();
}

void TBaseMapViewWnd::ShowSelectedCount(int count) {
  if (Manager.Frame) Manager.Frame->ShowSelectedCount(count);
}

// --- view window ---------------------------------------------------------------------------------

TUWindow TBaseMapViewWnd::ViewWindow() const { return Panel->Primitives().Get_WorldWind(); }

// Shows a window without recording it. Stepping through the history and the unrecorded wheel steps
// rely on that; commands that should be undoable by stepping back go through ShowWindow.
void TBaseMapViewWnd::Show(const TUWindow& window) {
  Panel->Primitives().SetTransformation(&window, ClientRect(*Panel));
  ShownWindowChanged();
  RedrawPanel();
}

// The scale's denominator, or 0 when it cannot be told, which ShowAtScale takes as a reason to do
// nothing.
double TBaseMapViewWnd::CurrentScale() const {
  if (!Panel || !Panel->Primitives().Get_IsSetTransformation()) return 0;
  // From the screen's resolution: its size in whole millimetres would change the scale with the
  // panel's height.
  const TPrimitives& drawer = Panel->Primitives();
  const TDRect device = drawer.Get_DeviceRect();
  const int pixels = device.Bottom - device.Top;
  if (pixels <= 0 || Panel->physicalDpiY() <= 0) return 0;
  constexpr double kMillimetresPerInch = 25.4, kMillimetresPerMetre = 1000;
  // World height per pixel in millimetres, divided by the height of a pixel on the screen. With
  // 254 m over 960 pixels at 96 dpi the pixels take 10 inches, or 254 mm, and 254000 / 254 gives
  // 1000.
  return vw::Height(drawer.Get_WorldWind()) / pixels * kMillimetresPerMetre * Panel->physicalDpiY() /
         kMillimetresPerInch;
}

void TBaseMapViewWnd::ShowAtScale(double scale) {
  const double current = CurrentScale();
  // Written as negated comparisons so that a NaN is turned away along with zero and negative
  // scales.
  if (!(current > 0) || !(scale > 0)) return;
  const TUWindow shown = ViewWindow();
  // The scale grows in step with the window's height, so the ratio is the zoom factor: going from
  // 1000 to 500 gives 0.5, half the height about the same centre.
  ShowWindow(vw::ZoomedAt(shown, vw::Centre(shown), scale / current));
}

void TBaseMapViewWnd::ShowWindow(const TUWindow& window) {
  const TUWindow shown = vw::Showable(window);
  // The history gets the adjusted window, the same one that is shown, so stepping back brings up
  // exactly what was seen.
  history_.SetWind(shown);
  Show(shown);
}

void TBaseMapViewWnd::ShowWholeMap() { ShowWhole(Document->Map.Get_Extent()); }

void TBaseMapViewWnd::ShowWhole(const TUWindow& window) {
  const TUWindow shown = vw::Showable(window);
  if (!Panel) return ShowWindow(shown);
  const TDRect r = ClientRect(*Panel);
  // The panel's size in pixels goes along so that the window can be fitted to its proportions.
  // Whole-map views and primitives brought into view both come through here.
  ShowWindow(vw::FittedAround(shown, r.Right - r.Left, r.Bottom - r.Top));
}

void TBaseMapViewWnd::SetViewWindow(const TUWindow& window) { ShowWindow(window); }

bool TBaseMapViewWnd::InputPoint(TUPoint& point, QMenu* menu, const QString& prompt) {
  if (!Panel) return false;
  // Only lcEnd counts as a point. Any other outcome gives false, and callers must not then rely on
  // the point.
  return Locatorinput::InputPoint(Panel, menu, prompt, enCrossLines, nullptr, point) == lcEnd;
}

void TBaseMapViewWnd::ZoomByPoint(bool zoomIn) {
  const QString prompt = zoomIn ? QStringLiteral("Увеличение") : QStringLiteral("Намаление");
  const double factor = zoomIn ? vw::kZoomInFactor : vw::kZoomOutFactor;
  // Repeats until the input ends without a point. ViewWindow is read again on each pass, so the
  // zooms build on one another: two points apply the factor twice.
  for (TUPoint point{}; InputPoint(point, EndMenu(), prompt);) ShowWindow(vw::ZoomedAt(ViewWindow(), point, factor));
}

void TBaseMapViewWnd::ZoomWindow() {
  TUWindow window{};
  if (!Panel) return;
  if (Locatorinput::InputWindow(Panel, EndMenu(), QStringLiteral("Прозорец"), enRubberBox, nullptr, false, window) !=
      lcEnd)
    return;
  ShowWindow(window);
}

void TBaseMapViewWnd::Pan() {
  if (!Panel) return;
  for (;;) {
    // Each pass asks for a fresh pair of points, and the command goes on until the input is ended
    // or gives fewer than two.
    TUPoint points[2]{};
    // Goes in as the number of points wanted and is read afterwards as the number given.
    int count = 2;
    if (Locatorinput::InputPoints(Panel, EndMenu(), QStringLiteral("Преместване"), enRubberBand, nullptr, false,
                                  nullptr, count, points, 1) != lcEnd ||
        count < 2)
      return;
    // First point minus second: moving from x = 100 to x = 130 shifts the window by -30, which
    // brings the ground at 100 to where 130 was shown.
    ShowWindow(vw::Shifted(ViewWindow(), points[0].x - points[1].x, points[0].y - points[1].y));
  }
}

void TBaseMapViewWnd::ZoomToRedaction() {
  TLayer* layer = CurrentLayer();
  if (!layer || !layer->Get_InRedaction()) return;
  ShowWindow(vw::RedactionView(TLayer::QuadToWind(layer->Get_RedactionQuad())));
}

void TBaseMapViewWnd::GotoCoordinates() {
  TGotoViewCoordDlg dialog(this);
  dialog.X = kGotoFirstX;
  dialog.Y = kGotoFirstY;
  if (dialog.exec() != QDialog::Accepted) return;
  // The typed values are in the surveyors' convention and are converted before they serve as the
  // new centre.
  ShowWindow(vw::CentredOn(ViewWindow(), vw::FromSurveyors(dialog.X, dialog.Y)));
}

void TBaseMapViewWnd::StepViewHistory(bool previous) {
  // Without a window to step to, the history gives an empty one: nothing is shown.
  if (!HasViewHistory(previous)) return;
  // Uses Show, not ShowWindow: recording the window again would add to the history that is being
  // stepped through.
  Show(previous ? history_.GetPrevWind() : history_.GetNextWind());
}

bool TBaseMapViewWnd::HasViewHistory(bool previous) const {
  return previous ? history_.HavePrev() : history_.HaveNext();
}

// A turn of the wheel comes as many small steps, and recording each would flood the history. Only
// the step that brings the count to kWheelStepsPerHistoryEntry is recorded, and the count then
// starts over; the steps between are shown without a trace in the history.
void TBaseMapViewWnd::WheelZoom(bool up, const QPoint& screenPoint) {
  ++wheelSteps_;
  const bool record = wheelSteps_ >= vw::kWheelStepsPerHistoryEntry;
  if (record) wheelSteps_ = 0;
  // Steps arriving during a paint, or while the controls are disabled, are dropped rather than
  // saved up, so the view does not go on zooming afterwards.
  if (!Panel || Panel->Drawing() || !ControlsEnabled) return;
  const QPoint at = Panel->mapFromGlobal(screenPoint);
  const TDPoint device{at.x(), at.y()};
  TUPoint world{};
  Panel->DeviceToWorldPnts(&device, 1, &world);
  // Scaled about the world point under the pointer, not about the centre, so the user zooms at the
  // place pointed to.
  const TUWindow window = vw::ScaledAbout(ViewWindow(), world, up ? vw::kWheelUpFactor : vw::kWheelDownFactor);
  if (record)
    ShowWindow(window);
  else
    Show(window);
}

void TBaseMapViewWnd::DragPan(const QPoint& from, const QPoint& to) {
  if (!Panel || Panel->Drawing() || !ControlsEnabled) return;
  const TDPoint device[2] = {{from.x(), from.y()}, {to.x(), to.y()}};
  TUPoint world[2]{};
  // Both ends are converted with the transformation still in force, before ShowWindow replaces it.
  // The shift is press minus release, as in Pan, and the result is recorded in the history.
  Panel->DeviceToWorldPnts(device, 2, world);
  ShowWindow(vw::Shifted(ViewWindow(), world[0].x - world[1].x, world[0].y - world[1].y));
}

// --- painting ------------------------------------------------------------------------------------

void TBaseMapViewWnd::PaintMap(TPrimitives& drawer, const TUWindow* window) {
  // The order of a paint: the redaction frame is hidden, waiting events are heard, the map is
  // drawn, then the aids, the services' drawings and the used quads go over it, and last the frame
  // comes back at its new place.
  if (!Initialised) return;
  // The paint lets events through: a close by force among them frees neither this window nor the
  // document it draws until the paint has unwound.
  Manager.PaintBegins();
  // A destructor does the closing, so PaintBegins is matched on the early return and on an
  // exception too. The status text is cleared only once the manager counts no paint, since the
  // events let through can start a paint in another view.
  struct TPaintRuns {
    CDocManager& manager;
    ~TPaintRuns() {
      manager.PaintEnds();
      // The status says so only while a map is drawn.
      if (!manager.InPaint() && manager.Frame) manager.Frame->ShowStatusText({});
    }
  } runs{Manager};
  const bool frameVisible = redactionFrame_ && redactionFrame_->Visible();
  if (frameVisible) redactionFrame_->Set_Visible(false);
  if (Manager.Frame) Manager.Frame->ShowStatusText("Рисуване на карта");
  // Set before the events are let through: the key handler takes Escape as a stop only while this
  // flag is up.
  Painting = true;
  // The drawing lets the events through as it starts, the status showing its text meanwhile: an
  // Escape already waiting stops it, a close or an import waiting is heard before the first object.
  QApplication::processEvents();
  if (!Initialised) {  // a close came through: the window waits only for this paint
    Painting = false;
    return;
  }
  // The first step of every paint lets events through, so that an Escape already waiting stops it.
  lastEventPump_ = 0;
  // Comes after the early return above, so that EndLongOperation is not owed on that path.
  BeginLongOperation();
  {
    // Lowers the flag even if the drawing throws. Declared before the guard of the reads, it is
    // destroyed after it, so the read scopes are gone by the time Painting is false.
    struct TPaintEnd {
      TBaseMapViewWnd& view;
      ~TPaintEnd() { view.Painting = false; }
    } end{*this};
    const auto reads = qScopeGuard([this] {
      paintReading_ = false;
      paintReads_.clear();
    });
    // Raised before the scopes are opened and lowered before they are dropped: PaintStep opens the
    // reads again after its events only while this flag is up.
    paintReading_ = true;
    BeginPaintReads();
    DrawMapOnly(drawer, window);
    // The engine ends a stopped drawing quietly: what was drawn stays in the picture.
    StopRequested = false;
  }
  // Outside the block above, so a stopped map still gets its overlays, and an Escape during them
  // is no longer taken as a stop of the paint.
  if (inputAids_) inputAids_->Paint();
  Manager.FireServicesPaint();
  DrawUsedQuads();
  if (frameVisible) {
    PlaceRedactionFrame();
    redactionFrame_->Set_Visible(true);
  }
  EndLongOperation();
  // Posted rather than called: the panel is still drawing here, and a direct RedrawPanel would
  // only raise the flag again. With this view as the context object, the call is dropped if the
  // view is destroyed first.
  if (redrawPending_) {
    redrawPending_ = false;
    QMetaObject::invokeMethod(
        this, [this] { RedrawPanel(); }, Qt::QueuedConnection);
  }
}

void TBaseMapViewWnd::DrawMapOnly(TPrimitives& drawer, const TUWindow* window) {
  // The engine calls this as it draws. The argument is not used: PaintStep goes by the clock, and
  // its exception is the way out of a drawing.
  const TDrawPulse pulse = [this](std::int32_t) { PaintStep(); };
  TBundles& bundles = *Document->DisplayBundles;
  try {
    // In the free-chains mode the map itself is not drawn, only the free chains of the current
    // layer. The free-polygons mode is separate and adds its drawing over either result.
    if (!FreeChainsMode) {
      const TDrawMapFlags flags{static_cast<std::uint8_t>(ContrastMode), static_cast<std::uint8_t>(ThickMode)};
      IMapThemeFilter* filter = Document->DisplayThemeFilter.get();
      IThemeFilter* drawing = filter ? &filter->Drawing(&Selection()) : nullptr;
      // The filter keeps this view's selection only while the view draws: the view may close after.
      const auto forget = qScopeGuard([filter] {
        if (filter) filter->Drawing(nullptr);
      });
      DrawMap(Document->Map, drawer, pulse, bundles, window, &flags, drawing, OwnLayer);
    } else if (TLayer* layer = CurrentLayer()) {
      DrawFreeChains(*layer->Get_CH(), drawer, pulse, bundles, kCheckColour, kCheckBundle);
    }
    if (FreePolygonsMode)
      if (TLayer* layer = CurrentLayer())
        DrawFreePoligons(*layer->Get_PG(), drawer, pulse, bundles, kCheckColour, kCheckBundle);
  } catch (const EUserBreak&) {
    // A stop that a drawing did not end itself: the picture keeps what was drawn.
  }
}

namespace {

// Milliseconds of a clock that never steps back, so a change of the wall clock cannot hold the
// paint's event pumping and screen copies.
std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Called by the engine in the course of a drawing, and cheap on most calls. Events and screen
// copies each have their own interval, while the stop is checked every time, so an Escape heard in
// this call takes effect at its end.
void TBaseMapViewWnd::PaintStep() {
  std::int64_t now = SteadyMs();
  if (now - lastEventPump_ >= kEventPumpMs) {
    // No read transaction is held while the events run: other workstations' commits wait for it.
    paintReads_.clear();
    QApplication::processEvents();
    if (paintReading_) BeginPaintReads();
    // The clock is read again because handling the events can itself take long. If a pump starts
    // at 1000 ms and ends at 1300, the next interval counts from 1300, which leaves time for
    // drawing in between.
    now = lastEventPump_ = SteadyMs();
  }
  if (now - lastScreenCopy_ > kScreenCopyMs && Panel) {
    // Shows the unfinished picture. repaint() acts at once, whereas update() would wait for the
    // event loop.
    Panel->BitBlt();
    Panel->repaint();
    lastScreenCopy_ = now;
  }
  // The frame's progress display is a second source of a stop, asked only while none is requested,
  // so its answer cannot take back an Escape.
  if (!StopRequested && Manager.Frame)
    if (TProgressMngrBase* progress = Manager.Frame->GetProgress()) StopRequested = progress->IsStopped();
  // Unwinds through the drawing code, so that code has to hold its resources in scopes.
  // DrawMapOnly catches what the engine does not end itself.
  if (StopRequested) throw EStopPainting();
}

void TBaseMapViewWnd::BeginPaintReads() {
  // The old scopes are closed before new ones are opened, so repeated calls do not pile up
  // transactions.
  paintReads_.clear();
  if (!Document || !Document->Map.Layers) return;
  const TLayers& layers = *Document->Map.Layers;
  for (int i = 0; i < layers.Count(); ++i)
    if (const TLayerItem* item = layers.Item(i); item->Visible && item->Layer() && item->Layer()->Get_Database()) {
      try {
        // One read scope for each visible layer that has a database, held in paintReads_ until the
        // next event pump or the end of the drawing. It spares the drawing a transaction for each
        // row read.
        paintReads_.push_back(std::make_unique<db::ReadScope>(*item->Layer()->Get_Database()));
      } catch (const std::exception&) {
        // A layer that cannot be read now is read row by row, and fails as it would, if drawn.
      }
    }
}

// Outlines the quads the current layer reports as used. Runs after the map drawing so that the
// lines lie on top of it.
void TBaseMapViewWnd::DrawUsedQuads() {
  TLayer* layer = CurrentLayer();
  if (!layer || !Panel) return;
  TLocalArray<TQuadWindow, 0> quads;
  layer->Get_UsedQuads(quads);
  // Leaves before the drawer is activated when there is nothing to outline.
  if (quads.Count() == 0) return;
  TDrawingOnPicture drawing(*Panel);
  TPrimitives& drawer = Panel->Primitives();
  for (int i = 0; i < quads.Count(); ++i) {
    TDRect r{};
    drawer.WorldToDeviceWind(TLayer::QuadToWind(quads[i]), r);
    // Four corners need five points: the first is repeated at the end to close the line.
    const QPoint outline[5] = {
        {r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}, {r.Left, r.Bottom}};
    drawer.PenTool()->DrawSimple(drawer.DC(), kSolidPen, kThinnestPen, kCheckColour, 5, outline);
  }
}

void TBaseMapViewWnd::PanelResized() {
  if (!Initialised || !Panel || !Panel->Primitives().Get_IsSetTransformation()) return;
  // A panel squeezed to nothing shows nothing: it keeps its window until it has room again.
  if (Panel->Get_ClientRect().isEmpty()) return;
  // Passes only the new device rectangle and no world window. The window that results may differ
  // from the earlier one, hence the notification below. No redraw is asked for here.
  Panel->Primitives().SetTransformation(nullptr, ClientRect(*Panel));
  ShownWindowChanged();
}

void TBaseMapViewWnd::PanelMouseMove(int x, int y) {
  // Without the Initialised test a move during set-up could be converted before a transformation
  // is set.
  if (!ControlsEnabled || !Initialised || !Manager.Frame) return;
  const TDPoint device{x, y};
  TUPoint world{};
  Panel->DeviceToWorldPnts(&device, 1, &world);
  Manager.Frame->ShowWorldCoords(world.x, world.y, false);
}

void TBaseMapViewWnd::PanelHint(TLocator& locator) {
  setToolTip(locator.Hint());
  setStatusTip(locator.Hint());
  UpdateHelpBar();
}

// --- activation ----------------------------------------------------------------------------------

void TBaseMapViewWnd::ActivateView() {
  if (Manager.Frame) Manager.Frame->CheckViewMenuItem(this);
  if (canvas_) {
    // An edit of the map draws again what it changed of this view once the events run, after a
    // paint under way if need be; the rows an import posts before that are drawn by one drawing.
    canvas_->Attach(Document->Map, [this](const TUWindow* area) {
      if (!Panel) return;
      // An edit that names no area invalidates the whole picture.
      if (area)
        Panel->InvalidateUWindow(*area);
      else
        Panel->InvalidateWhole();
      // The first edit posts the drawing and the following ones only add their areas: 500 rows
      // changed in one go make 500 invalidations and a single DrawChanges.
      if (std::exchange(layerRedrawPosted_, true)) return;
      QMetaObject::invokeMethod(
          this, [this] { DrawChanges(); }, Qt::QueuedConnection);
    });
  }
  if (OwnLayer && KeepOwnLayerVisible)
    if (TLayerItem* item = Document->Map.GetLayer(OwnLayer)) {
      // The visibility belongs to the map's layer item and not to this view, so it is changed only
      // while the view is active. DeactivateView restores it under the same test, and both calls
      // therefore have to see the same OwnLayer and KeepOwnLayerVisible.
      SavedVisibility = item->Visible;
      item->Visible = 1;
    }
  active_ = true;
  ShowSelectedCount(selection_.Count());
}

void TBaseMapViewWnd::DeactivateView() {
  if (canvas_) canvas_->Detach(Document->Map);
  if (OwnLayer && KeepOwnLayerVisible)
    if (TLayerItem* item = Document->Map.GetLayer(OwnLayer)) item->Visible = SavedVisibility;
  // Tells the destructor that nothing is left to undo.
  active_ = false;
  if (Manager.Frame) Manager.Frame->ShowWorldCoords(0, 0, true);
}

// --- highlighting and selection ------------------------------------------------------------------

void TBaseMapViewWnd::ShowPrimitive(int lid, int kind, int info, int mode, COLORREF colour, bool keep) {
  try {
    // A local variable is needed, because HighlightPrimitive takes the pointer by reference and
    // replaces it.
    TPrimitive* primitive = FindPrimitiveByInfo(THilightPrimInfo(lid, kind, info), Document->Map);
    HighlightPrimitive(primitive, mode, colour, keep);
  } catch (const std::exception&) {
    // A primitive that cannot be found or shown is simply not shown.
  }
}

// The pointer is passed by reference because showing the primitive may repaint the map, after
// which the old one must not be used. Both the argument and the result are the primitive as found
// again.
TPrimitive* TBaseMapViewWnd::HighlightPrimitive(TPrimitive*& primitive, int mode, COLORREF colour, bool keep) {
  // Identity and extent are copied out before anything can repaint, since the primitive is only
  // usable until then.
  const int info = primitive->Get_Info();
  const THilightPrimInfo reference(primitive->Layer->LID, primitive->Get_PrimitiveType(), info,
                                   static_cast<std::int32_t>(colour));
  // Brought into the middle of the panel as it stands, as a marked primitive is.
  const TUWindow extent = ExactExtent(*primitive);
  // MovesTo decides from the mode and the two boxes whether the view has to move. A locked view
  // stays where it is, and the primitive is highlighted even if it lies outside.
  if (vw::MovesTo(mode, extent, ViewWindow()) && !ViewLocked) ShowWhole(vw::PrimitiveView(extent));
  if (!keep) selection_.Clear();
  // In the kShowAlways mode the primitive is brought into view but not added to the selection;
  // without keep, the earlier selection has been cleared all the same.
  if (mode != vw::kShowAlways)
    WithLocatorHidden([&] { selection_.Add(reference, static_cast<std::int32_t>(colour), keep); });
  // A paint closes the primitive tables of the layers it draws: the table is found again.
  primitive = FindPrimitiveByInfo(reference, Document->Map);
  return primitive;
}

// Differs from HighlightPrimitive in using Mark instead of Add and in leaving the selection
// uncleared.
void TBaseMapViewWnd::MarkPrimitive(int lid, int kind, int info, int mode, COLORREF colour) {
  const THilightPrimInfo reference(lid, kind, info);
  try {
    // Brought into view in the middle of the panel as it stands.
    const TUWindow extent = ExactExtent(*FindPrimitiveByInfo(reference, Document->Map));
    if (vw::MovesTo(mode, extent, ViewWindow()) && !ViewLocked) ShowWhole(vw::PrimitiveView(extent));
  } catch (const std::exception&) {
    return;  // a primitive that cannot be found is not marked
  }
  // Outside the try, so only a failure to find the primitive or to bring it into view is passed
  // over in silence; one raised by the marking reaches the caller.
  WithLocatorHidden([&] { selection_.Mark(reference, static_cast<std::int32_t>(colour)); });
}

// The running locator's echo is taken off the picture while the change draws, and then put back in
// the state Hide returned. Without a locator the change simply runs.
void TBaseMapViewWnd::WithLocatorHidden(const std::function<void()>& change) {
  TLocator* locator = Panel ? Panel->Locator : nullptr;
  const TEchoType echo = locator ? locator->Hide() : enNone;
  change();
  if (locator) locator->Show(echo);
}

void TBaseMapViewWnd::ClearSelection() { selection_.Clear(); }

// Sets the window without drawing it or recording it in the history; the caller sees to the
// redraw.
void TBaseMapViewWnd::SetTransformation(const TUWindow& window) {
  Panel->Primitives().SetTransformation(&window, ClientRect(*Panel));
  ShownWindowChanged();
}

// What comes back is the layer's own table standing on the record, not a copy. Another lookup of
// the same kind moves it, so the values needed should be read before that. Null without a layer, a
// table or the record.
TPrimitive* TBaseMapViewWnd::Positioned(int kind, int info) const {
  TLayer* layer = CurrentLayer();
  TPrimitive* table = layer ? layer->Get_Prim(kind) : nullptr;
  if (!table || !table->FindRecord(info)) return nullptr;
  return table;
}

std::vector<THilightPrimInfo> TBaseMapViewWnd::BoundaryChains(int polygonInfo) const {
  std::vector<THilightPrimInfo> chains;
  auto* polygon = static_cast<TPrimitivePG*>(Positioned(prim_kind::Polygon, polygonInfo));
  if (!polygon) return chains;
  // The current layer cannot be null here, since Positioned found the polygon in it.
  const int lid = CurrentLayer()->LID;
  // A polygon's chain numbers can be negative, while a reference needs the plain number: -17 and
  // 17 both name chain 17.
  for (int i = 0; i < polygon->Get_ChainsCount(); ++i)
    chains.emplace_back(lid, prim_kind::Chain, std::abs(polygon->Get_Chains(i)));
  return chains;
}

void TBaseMapViewWnd::AddChainsOfSelectedPolygons() {
  TLayer* layer = CurrentLayer();
  if (!layer) return;
  // The chains are gathered first and added afterwards, because adding to selection_ while walking
  // it would change it under the loop.
  std::vector<THilightPrimInfo> chains;
  for (const THilightPrimInfo& entry : selection_) {
    // BoundaryChains looks only in the current layer, so a polygon of another layer would be
    // looked up by its number in the wrong table.
    if (entry.LayerId != layer->LID || entry.Kind != prim_kind::Polygon) continue;
    for (const THilightPrimInfo& chain : BoundaryChains(entry.Info)) chains.push_back(chain);
  }
  // One Add per chain would otherwise redraw each time. A chain shared by two selected polygons is
  // gathered twice, and duplicates are not filtered here.
  selection_.bAutoRedraw = false;
  for (const THilightPrimInfo& chain : chains) selection_.Add(chain, selection_color::kHighlight, true);
  selection_.bAutoRedraw = true;
}

// Worked out from a fixed number of pixels on this panel, so that picking feels the same at any
// zoom.
double TBaseMapViewWnd::PickTolerance() const { return edit_frame::PickTolerance(*Panel, kPickPixels); }

// --- input services ------------------------------------------------------------------------------

bool TBaseMapViewWnd::InputPrimitive(int kind, int pgType, const QString& prompt, TPrimitive*& result) {
  // Cleared first, so that every false return leaves the caller with null.
  result = nullptr;
  TLayer* layer = CurrentLayer();
  TUPoint point{};
  if (!layer || !InputPoint(point, EndMenu(), prompt)) return false;
  TPrimitive* found = nullptr;
  TPrimInfoArr hits;
  if (edit_frame::PickBackward(layer, &point, PickTolerance(), &found, &hits) != 0) return false;
  // The first hit of the wanted kind wins. The type is compared for polygons only, and pgType has
  // no effect for other kinds.
  for (int i = 0; i < hits.Count(); ++i) {
    if (hits[i].Kind != kind) continue;
    TPrimitive* table = Positioned(hits[i].Kind, hits[i].Info);
    if (!table) continue;
    if (kind == prim_kind::Polygon && static_cast<TPrimitivePG*>(table)->Get_PGType() != pgType) continue;
    // This is the layer's table positioned on the hit, so the next lookup of that kind in the
    // layer moves it.
    result = table;
    return true;
  }
  return false;
}

bool TBaseMapViewWnd::InputWindow(TUWindow& window, const QString& prompt) {
  if (!Panel) return false;
  return Locatorinput::InputWindow(Panel, EndMenu(), prompt, enRubberBox, nullptr, false, window) == lcEnd;
}

bool TBaseMapViewWnd::InputFixedWindow(TUPoint size, const QString& prompt, TUPoint& position, const TUPoint* anchor,
                                       bool endMenu) {
  if (!Panel) return false;
  TFixedWSelLocator locator(Panel, anchor, size, prompt, endMenu ? EndMenu() : InputPointsMenu());
  TUPoint points[2]{};
  TDPoint devices[2]{};
  // With an anchor two points are taken: the anchor is fed in as the first, and the user gives the
  // second, which is why the result is read from points[1].
  if (anchor) locator.Count = 2;
  // The locator fills these local arrays while the loop below runs the events, so this method must
  // not return before the locator has stopped.
  locator.Start(devices, points);
  if (anchor) locator.SetNextPoint(*anchor);
  while (locator.Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  position = anchor ? points[1] : points[0];
  // Anything but a cancel is accepted, unlike in InputPoint, which insists on lcEnd. The position
  // is written even after a cancel, so the result has to be checked first.
  return locator.LcResult != lcCancel;
}

void TBaseMapViewWnd::BeginRedactionInWindow() {
  TUWindow window{};
  if (!InputWindow(window, QStringLiteral("[Редакция]"))) return;
  // The view does not show the frame itself: it waits for the document to tell the new state
  // through RedactionChanged.
  Document->BeginRedaction(window);
}

void TBaseMapViewWnd::BeginWholeLayerRedaction() {
  TLayer* layer = CurrentLayer();
  if (!layer) return;
  Document->BeginRedaction(vw::WholeLayerRedaction(layer->Get_Window()));
}

void TBaseMapViewWnd::DispatchSpaceKey(char key) {
  // The handler is optional; without one the key has no effect here.
  if (OnSpaceKey) OnSpaceKey(*this, key);
}
