// TBaseMapViewWnd: the base of every graphic map window (view kind 0). It holds the canvas panel
// that the concrete view supplies, the history of shown windows and the navigation over it, the
// painting of the map into the panel's picture with a stop the user can give, the redaction frame,
// the selection, the input aids and the input services other code calls on a map view, and the
// editing and selection commands every map view offers.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/document/doc_view_base.h"
#include "app/core/mapops/theme_filter.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/edit_commands.h"
#include "edkit/services/view_stack.h"
#include "shapecore/selected_prims.h"
#include "utils/pulse.h"

namespace db {
class ReadScope;
}

class CDocManager;
class CFilteredSelectTool;
class CGSVisPntsTool;
class CInputAuxiliariesTools;
class CLinePointsTool;
class CMeasuresTool;
class CNewPrimitiveTool;
class CParallelLineInput;
class CPolygonFormer;
class CPrimEditTool;
class CPrimitiveInfoTool;
class CRepMapTool;
class CVectTransformPtsTool;
class ILastSelectedPrimitive;
class QMenu;
class TBaseMapViewComps;
class TLayer;
class TLocator;
class TMapCanvas;
class TPanelWst;
class TPrimitive;
class TPrimitivePG;
class TPrimitives;
class TSelectedArea;

// The user stopped the painting of a map view.
class EStopPainting : public EUserBreak {
public:
  EStopPainting() { SetMessage("Принудително спиране на изчретаването."); }
};

class TBaseMapViewWnd : public QWidget,
                        public CDocViewBase,
                        public ISelectionOwner,
                        public IMapViewSelection,
                        public MapViewSite {
public:
  static constexpr int kInitialViewScale = 1000;
  // Screen copies of a paint under way come at most this often.
  static constexpr int kScreenCopyMs = 100;
  // Events are let through at most this often while painting: a turn of the event loop for every
  // record drawn would cost more than the drawing itself, and a stop still comes at once.
  static constexpr int kEventPumpMs = 10;

  TBaseMapViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager);
  ~TBaseMapViewWnd() override;

  // --- document notifications -----------------------------------------------------------------
  void InitView() override;
  void CurrentLayerChanged() override;
  void UpdateView() override;
  void RedactionChanged(int state) override;
  void ViewScaleChanged() override;
  // While a long run lasts the panel keeps its picture; the run's end draws the map once.
  void LongRunChanged(bool running) override;
  bool IsCommandActive() const override;
  bool StopPainting() override;
  bool InPaint() const override;
  MapViewSite* MapSite() override { return this; }

  // --- what the concrete view supplies --------------------------------------------------------
  // Assigns Panel and configures it.
  virtual void InitPanel() = 0;
  virtual void CopySemanticData(int kind, int sourceLid, int newInfo, int targetLid, int sourceInfo) = 0;
  // The previous own layer; the caption names a layer given.
  TLayer* SetCurrentLayer(TLayer* layer, bool flag, bool keepVisible) override;
  void SetViewScale(int scale) override;
  int ShownScale() const override { return ViewScale; }
  virtual void BeginLongOperation() {}
  virtual void EndLongOperation() {}
  void UpdateHelpBar() override {}
  // None here.
  ILastSelectedPrimitive* LastSelectedPrimitive() override { return nullptr; }

  // --- view window ----------------------------------------------------------------------------
  void ShowWholeMap();
  // The window whole in the middle of the view, its spare room shared by both sides, as the whole
  // map is shown.
  void ShowWhole(const TUWindow& window);
  void SetViewWindow(const TUWindow& window) override;
  void ZoomByPoint(bool zoomIn);
  void ZoomWindow();
  void Pan();
  void ZoomToRedaction();
  void GotoCoordinates();
  void StepViewHistory(bool previous);
  bool HasViewHistory(bool previous) const;
  // A wheel step at a screen (global) point, and a drag between two panel points.
  void WheelZoom(bool up, const QPoint& screenPoint);
  void DragPan(const QPoint& from, const QPoint& to);
  // The world window the panel shows.
  TUWindow ViewWindow() const override;
  // The scale denominator the panel shows the map at on its screen; 0 before the view shows any.
  double CurrentScale() const;
  // The map at that scale, about the middle of the view.
  void ShowAtScale(double scale);

  // --- painting and panel events --------------------------------------------------------------
  void PaintMap(TPrimitives& drawer, const TUWindow* window);
  // Between the drawing steps of the engine: lets events through, copies the picture to the
  // screen now and then, and raises EStopPainting when a stop was asked for.
  void PaintStep();
  // The paint's reads between two turns of the events: one read transaction of each visible layer,
  // where each row's geometry on its own would take and drop the table file's locks again.
  void BeginPaintReads();
  void PanelResized();
  void PanelMouseMove(int x, int y);
  void PanelHint(TLocator& locator);
  // Draws the panel again, now, or once the paint under way ends.
  void RedrawPanel() override;
  // After a command changed the map: this view draws again what the changes invalidated (the
  // whole when their windows are not known), the other map views all of theirs.
  void RefreshMapViews();

  void ActivateView();
  void DeactivateView();

  // --- services -------------------------------------------------------------------------------
  void ShowPrimitive(int lid, int kind, int info, int mode, COLORREF colour, bool keep) override;
  TPrimitive* HighlightPrimitive(TPrimitive*& primitive, int mode, COLORREF colour, bool keep) override;
  void MarkPrimitive(int lid, int kind, int info, int mode, COLORREF colour) override;
  void ClearSelection() override;
  // The transformation shows exactly the window in the panel; nothing is redrawn.
  void SetTransformation(const TUWindow& window) override;
  void AddChainsOfSelectedPolygons();
  bool InputPrimitive(int kind, int pgType, const QString& prompt, TPrimitive*& result);
  bool InputWindow(TUWindow& window, const QString& prompt) override;
  bool InputFixedWindow(TUPoint size, const QString& prompt, TUPoint& position, const TUPoint* anchor, bool endMenu);
  void BeginRedactionInWindow();
  void BeginWholeLayerRedaction();
  void DispatchSpaceKey(char key);

  // --- commands -------------------------------------------------------------------------------
  void DeletePicked(const TBeforeDelete& beforeDelete, const TPrimitiveNotify& onSelect,
                    const TPrimitiveNumber& numberText);
  int SplitChain();
  int DetailChain();
  int ReverseChain();
  int RemoveChainPoint();
  int MoveChainPoint();
  int LengthenChain();
  int JoinNodes();
  void JoinNodesInWindow();
  int FormPolygon();
  int FreePolygon();
  int MovePolygonMarker();
  void AttractLines();
  void AttractLinesInWindow();
  void GenerateLabels();
  void UpdateLabels();
  void DeleteInWindow(const TBeforeDelete& beforeDelete);
  void DeleteSelected(const TBeforeDelete& beforeDelete);
  void CrossLinesInWindow();
  void FormPolygonsInWindow();
  void FindNestedPolygons();
  void FreePolygonsInWindow();
  // Picks a formed polygon of the current layer and cuts a part of a given area off it.
  void ProjectPolygonByArea();
  bool SelectByPoint(const QString& prompt, COLORREF colour);
  bool SelectByWindow(const QString& prompt, COLORREF colour);
  bool SelectByPolygon(const QString& prompt, COLORREF colour);
  void SetRasterVisible(bool visible);
  bool IsRasterVisible();
  // Draws the intersection of the two polygons over the picture, bringing it into view; the drawing
  // stays until the next redraw.
  void ShowPolygonIntersection(int lid1, int info1, int lid2, int info2, COLORREF colour) override;

  // --- ISelectionOwner, IMapViewSelection -----------------------------------------------------
  void Redraw() override { RedrawPanel(); }
  void ShowSelectedCount(int count) override;
  CSelectedPrims& Selection() override { return selection_; }

  // --- MapViewSite ---------------------------------------------------------------------------
  QWidget& ViewWidget() override { return *this; }
  TPanelWst* ViewPanel() const override { return Panel; }
  CMapDocument* ViewDocument() const override { return Document; }
  CIATools* CoordinateAids() const override;
  const std::function<void(TPrimitive*)>& PolygonFormedHandler() const override { return OnPolygonFormed; }
  void SetSpaceKeyHandler(std::function<void(TBaseMapViewWnd& view, char key)> handler) override {
    OnSpaceKey = std::move(handler);
  }

  // The document's current layer, which the commands work on.
  TLayer* CurrentLayer() const override;
  // The tools, made by InitView.
  CPrimitiveInfoTool& PrimitiveInfoTool() const { return *primitiveInfoTool_; }
  CNewPrimitiveTool& NewPrimitiveTool() const { return *newPrimitiveTool_; }
  CRepMapTool& RepMapTool() const { return *repMapTool_; }
  CMeasuresTool& MeasuresTool() const { return *measuresTool_; }
  CPrimEditTool& PrimEditTool() const { return *primEditTool_; }
  // mode 0: one chain, 1: the chains of a window.
  CLinePointsTool& LinePointsTool(int mode) const { return *linePointsTools_[mode != 0]; }
  CParallelLineInput& ParallelLineTool() const { return *parallelLineTool_; }
  CGSVisPntsTool& GSVisPntsTool() const { return *gsVisPntsTool_; }
  CFilteredSelectTool& FilteredSelectTool() const { return *filteredSelectTool_; }
  CVectTransformPtsTool& VectTransformTool() const { return *vectTransformTool_; }
  QWidget* MainWindow() const override;
  std::optional<int> ActiveViewScale() const override;
  QMenu* EndMenu() const override;
  QMenu* InputPointsMenu() const override;
  TBaseMapViewComps& Comps() const override { return *comps_; }
  TSelectedArea* RedactionFrame() const { return redactionFrame_.get(); }
  const TViewStack& History() const { return history_; }
  // The number of wheel steps since the history was last written by one, shared by all views.
  static int WheelSteps() { return wheelSteps_; }
  static void ResetWheelSteps() { wheelSteps_ = 0; }

  TPanelWst* Panel = nullptr;
  int ViewScale = kInitialViewScale;
  TLayer* OwnLayer = nullptr;
  bool OwnLayerFlag = false;
  bool KeepOwnLayerVisible = false;
  std::uint8_t SavedVisibility = 0;
  bool ViewLocked = false;
  bool ControlsEnabled = true;
  bool ContrastMode = false;
  bool ThickMode = false;
  bool FreeChainsMode = false;
  bool FreePolygonsMode = false;
  bool Painting = false;
  bool StopRequested = false;
  std::function<void(TPrimitive*)> OnPolygonFormed;
  std::function<void(TBaseMapViewWnd& view, char key)> OnSpaceKey;

protected:
  // The panel shows another window of the world, or the same at another size.
  virtual void ShownWindowChanged() {}

  CDocManager& Manager;

private:
  // Records the window in the history, shows it and draws the panel.
  void ShowWindow(const TUWindow& window);
  // Shows the window without the history.
  void Show(const TUWindow& window);
  // The locator's echo hidden while the change repaints the selection.
  void WithLocatorHidden(const std::function<void()>& change);
  void DrawMapOnly(TPrimitives& drawer, const TUWindow* window);
  // The posted drawing of the map's changes.
  void DrawChanges();
  void DrawUsedQuads();
  // The device rectangle of the current layer's redaction, shown in the frame.
  void PlaceRedactionFrame();
  // The pick tolerance in world units.
  double PickTolerance() const;
  // The panel's own keys, wheel and middle button: stop a paint with Escape, zoom and pan.
  void InstallPanelInput();
  // Single-point input on the panel; false when the user gave no point.
  bool InputPoint(TUPoint& point, QMenu* menu, const QString& prompt);
  // The current layer's kind table positioned on the record; null when it is gone.
  TPrimitive* Positioned(int kind, int info) const;
  // The boundary chains of the positioned polygon as references of the current layer.
  std::vector<THilightPrimInfo> BoundaryChains(int polygonInfo) const;
  // Forming or nesting in a window the user gives; the user learns how many markers stayed unformed.
  void RunPolygonFormer(const QString& prompt, int (CPolygonFormer::*run)(TPrimitivePG*, const TUWindow&));

  std::unique_ptr<TBaseMapViewComps> comps_;
  CSelectedPrims selection_;
  TViewStack history_;
  std::unique_ptr<TSelectedArea> redactionFrame_;
  std::unique_ptr<CPrimitiveInfoTool> primitiveInfoTool_;
  std::unique_ptr<CNewPrimitiveTool> newPrimitiveTool_;
  std::unique_ptr<CRepMapTool> repMapTool_;
  std::unique_ptr<CInputAuxiliariesTools> inputAids_;
  std::unique_ptr<CMeasuresTool> measuresTool_;
  std::unique_ptr<CPrimEditTool> primEditTool_;
  std::unique_ptr<CLinePointsTool> linePointsTools_[2];
  std::unique_ptr<CParallelLineInput> parallelLineTool_;
  std::unique_ptr<CGSVisPntsTool> gsVisPntsTool_;
  std::unique_ptr<CFilteredSelectTool> filteredSelectTool_;
  std::unique_ptr<CVectTransformPtsTool> vectTransformTool_;
  std::unique_ptr<TMapCanvas> canvas_;
  bool redrawPending_ = false;
  // An edit of the map has posted a redraw that has not run yet.
  bool layerRedrawPosted_ = false;
  bool heldByRun_ = false;
  bool active_ = false;
  QPoint dragFrom_;
  bool dragging_ = false;
  // When the running paint last let events through; reset by each paint.
  std::int64_t lastEventPump_ = 0;
  // The read transactions of the paint under way; none while the events run.
  bool paintReading_ = false;
  std::vector<std::unique_ptr<db::ReadScope>> paintReads_;

  static inline int wheelSteps_ = 0;
  static inline std::int64_t lastScreenCopy_ = 0;
};
