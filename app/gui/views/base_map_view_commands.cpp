// The editing and selection commands of the base map view: the thin ones hand the panel, the
// current layer and a popup to an edit command; the others carry their own steps.
#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "app/gui/views/input_auxiliaries_tools.h"
#include "app/gui/views/view_windows.h"
#include "edkit/chain_commands.h"
#include "edkit/edit_commands.h"
#include "edkit/edit_frame.h"
#include "edkit/forming_refusals.h"
#include "edkit/point_moving.h"
#include "edkit/topology_commands.h"
#include "formkit/progress_mngr_form.h"
#include "layerstore/layer.h"
#include "layerstore/layer_plg_search.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "planemath/polygon.h"
#include "shapecore/kind_operations.h"
#include "shapecore/picking.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_queries.h"
#include "utils/message_box.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

// The attraction distance of the attraction commands, in map units.
constexpr double kAttraction = 0.01;
// Crossing lines reserves the whole layer; the lowest quad coordinate is one above the integer's.
constexpr std::int32_t kWholeQuad = 2147483647;
constexpr const char* kCrossCaption = "Пресичане на линии";
// Polygon input takes at most this many points.
constexpr int kPolygonPoints = 199;
constexpr double kPolygonTolerance = 0.001;
constexpr double kPolygonDistance = 0.01;
// The layer search's flags and view mask: whole primitives, visible and selectable.
constexpr int kSearchWhole = 1;
constexpr int kSearchTouching = 0;
constexpr unsigned kVisibleSelectable = 3;
// An intersection is drawn with a solid line a millimetre wide.
constexpr std::int32_t kSolidLine = 0;
constexpr double kIntersectionWidth = 1.0;

// The polygon former's errors: counted, so that the user learns how many markers stayed unformed.
// The current layer writes directly and the cursor waits for the scope.
class TDirectWriting {
public:
  explicit TDirectWriting(TLayer& layer) : layer_(layer) {
    layer_.DirectWrite = 1;
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  ~TDirectWriting() {
    layer_.DirectWrite = 0;
    QApplication::restoreOverrideCursor();
  }
  TDirectWriting(const TDirectWriting&) = delete;
  TDirectWriting& operator=(const TDirectWriting&) = delete;

private:
  TLayer& layer_;
};

// Adds every primitive the search finds, repainting once afterwards.
void SelectFound(CSelectedPrims& selection, TLayerSearch& search, bool found, COLORREF colour) {
  selection.bAutoRedraw = false;
  for (; found; found = search.Next()) {
    TPrimitive* p = search.Get_Primitive();
    selection.Add(THilightPrimInfo(p->Layer->LID, p->Get_PrimitiveType(), p->Get_Info()),
                  static_cast<std::int32_t>(colour), true);
  }
  selection.bAutoRedraw = true;
}

// The keys held at the user's last input: the click that gave the point.
bool Held(Qt::KeyboardModifier key) { return QGuiApplication::keyboardModifiers() & key; }

}  // namespace

// --- thin commands -------------------------------------------------------------------------------

void TBaseMapViewWnd::DeletePicked(const TBeforeDelete& beforeDelete, const TPrimitiveNotify& onSelect,
                                   const TPrimitiveNumber& numberText) {
  E_Delete(Panel, CurrentLayer(), EndMenu(), beforeDelete, onSelect, numberText);
}
int TBaseMapViewWnd::SplitChain() { return ECH_Split(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::DetailChain() { return ECH_Detail(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::ReverseChain() { return ECH_Reverse(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::RemoveChainPoint() { return ECH_RemovePoint(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::MoveChainPoint() { return ECH_MovePoint(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::LengthenChain() { return ECH_Lenghten(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::JoinNodes() { return END_Join(Panel, CurrentLayer(), InputPointsMenu()); }
void TBaseMapViewWnd::JoinNodesInWindow() { END_QuadJoin(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::FormPolygon() { return EPG_Form(Panel, CurrentLayer(), InputPointsMenu(), OnPolygonFormed); }
int TBaseMapViewWnd::FreePolygon() { return EPG_Free(Panel, CurrentLayer(), InputPointsMenu()); }
int TBaseMapViewWnd::MovePolygonMarker() { return ECH_MovePG(Panel, CurrentLayer(), InputPointsMenu()); }
void TBaseMapViewWnd::AttractLines() { EGS_AttractCHs(Panel, CurrentLayer(), InputPointsMenu(), kAttraction); }
void TBaseMapViewWnd::AttractLinesInWindow() { EGS_QuadAttractCHs(Panel, CurrentLayer(), nullptr, kAttraction); }
void TBaseMapViewWnd::GenerateLabels() { E_GenLBs(Panel, CurrentLayer(), EndMenu()); }
void TBaseMapViewWnd::UpdateLabels() { E_UpdateLBs(Panel, CurrentLayer(), EndMenu()); }

// --- deleting ------------------------------------------------------------------------------------

void TBaseMapViewWnd::DeleteInWindow(const TBeforeDelete& beforeDelete) {
  TLayer* layer = CurrentLayer();
  const std::uint64_t changes = edit_frame::Changes(*layer);
  E_QuadDelete(Panel, layer, EndMenu(), beforeDelete);
  // The caches forgot the deleted rows as they went: the other views draw the rest from them.
  if (edit_frame::Changes(*layer) != changes) RefreshMapViews();
}

void TBaseMapViewWnd::DeleteSelected(const TBeforeDelete& beforeDelete) {
  try {
    for (const THilightPrimInfo& entry : selection_) {
      try {
        TPrimitive* primitive = FindPrimitiveByInfo(entry, Document->Map);
        const TUWindow window = primitive->Get_Window();
        if (DeletePrimitive(primitive, beforeDelete) != 0) continue;
        Document->Map.ClearCache(primitive->Layer, entry.Kind);
        Panel->InvalidateUWindow(window);
      } catch (const std::exception&) {
        // An entry that cannot be found or deleted is passed over.
      }
    }
    selection_.Clear();
    Panel->UpdateInvalidUWindows();
  } catch (const std::exception& e) {
    selection_.Clear();
    ShowErrorBox(e, kSeverityError);
  }
}

// --- window commands -----------------------------------------------------------------------------

void TBaseMapViewWnd::CrossLinesInWindow() {
  TLayer* layer = CurrentLayer();
  TUWindow window{};
  if (!layer || !InputWindow(window, QString::fromUtf8("Прозорец за пресичане на линии"))) return;
  // The views keep their pictures while the crossing lets events through and draw its end once.
  const CLongRun run(*Document);
  layer->BeginRedaction(TQuadWindow{-kWholeQuad, -kWholeQuad, kWholeQuad, kWholeQuad}, kCrossCaption);
  TMProgressMngr progress(this, true);
  progress.SetCaption(kCrossCaption);
  progress.SetMessage("Пресичане на линии...");
  progress.Show();
  // A crossing that fails or is stopped leaves nothing half-done: its redaction is cancelled.
  bool crossed = false;
  struct TEnd {
    TBaseMapViewWnd& view;
    TMProgressMngr& progress;
    bool& crossed;
    ~TEnd() {
      progress.Hide();
      view.RedrawPanel();
      if (crossed)
        view.Document->ApplyRedaction();
      else
        view.Document->CancelRedaction();
    }
  } end{*this, progress, crossed};
  ECH_Cross(Panel, layer, window, &progress);
  crossed = !progress.IsStopped();
}

void TBaseMapViewWnd::FormPolygonsInWindow() {
  RunPolygonFormer(QString::fromUtf8("[Формиране на контури в прозорец]Посочете прозорец"),
                   &CPolygonFormer::FormPolygons);
}

void TBaseMapViewWnd::FindNestedPolygons() {
  RunPolygonFormer(QString::fromUtf8("[Вложени контури] Посочете прозорец"), &CPolygonFormer::SetSurroundingPolygons);
}

void TBaseMapViewWnd::RunPolygonFormer(const QString& prompt,
                                       int (CPolygonFormer::*run)(TPrimitivePG*, const TUWindow&)) {
  TLayer* layer = CurrentLayer();
  TUWindow window{};
  if (!layer || !InputWindow(window, prompt)) return;
  std::vector<std::pair<int, std::string>> refused;  // polygon, why
  const std::uint64_t changes = edit_frame::Changes(*layer);
  {
    TDirectWriting direct(*layer);
    CPolygonFormer former(Manager.Frame ? Manager.Frame->GetProgress() : nullptr, nullptr);
    former.SetPolygonRefused([&](int polygon, const std::string& reason) { refused.emplace_back(polygon, reason); });
    (former.*run)(layer->Get_PG(), window);
  }
  // A window with nothing to form leaves the pictures as they are.
  if (edit_frame::Changes(*layer) != changes) RefreshMapViews();
  if (refused.empty()) return;
  // The markers are read once the run has let go of the polygon table.
  TPrimitivePG& polygons = *layer->Get_PG();
  std::vector<forming_refusal::TRefusal> refusals;
  for (const auto& [polygon, reason] : refused)
    if (polygons.FindRecord(polygon)) refusals.push_back({polygons.Get_Pos(), polygons.Get_PGType(), reason});
  MessageBoxes::Show(forming_refusal::WindowText(refusals), "Внимание",
                     MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
}

void TBaseMapViewWnd::FreePolygonsInWindow() {
  TLayer* layer = CurrentLayer();
  if (!layer) return;
  const std::uint64_t changes = edit_frame::Changes(*layer);
  {
    TDirectWriting direct(*layer);
    EPG_QuadFree(Panel, layer, EndMenu());
  }
  if (edit_frame::Changes(*layer) != changes) RefreshMapViews();
}

void TBaseMapViewWnd::ProjectPolygonByArea() {
  TLayer* layer = CurrentLayer();
  TUPoint point{};
  if (!layer || !InputPoint(point, EndMenu(), QString::fromUtf8("[Проектиране на контур по площ]Изберете контур")))
    return;
  TPrimitivePG* polygons = layer->Get_PG();
  const TBits admitted = edit_frame::PolygonFilter(*layer, *polygons);
  int info = 0;
  if (PG_Find(polygons, &point, PickTolerance(), &admitted, &info, nullptr) != 0 || !polygons->Get_IsFormed()) return;
  TPrimitive* found = polygons;
  HighlightPrimitive(found, view_windows::kShowWhenHidden, selection_color::kHighlight, false);
  inputAids_->MakeAreaPolygon(layer, info);
  selection_.Clear();
}

// --- selecting -----------------------------------------------------------------------------------

bool TBaseMapViewWnd::SelectByPoint(const QString& prompt, COLORREF colour) {
  TLayer* layer = CurrentLayer();
  if (!layer) return true;
  for (TUPoint point{}; InputPoint(point, EndMenu(), prompt);) {
    TPrimitive* found = nullptr;
    TPrimInfoArr hits;
    if (edit_frame::PickBackward(layer, &point, PickTolerance(), &found, &hits) != 0 || hits.Count() == 0) continue;
    TPrimitive* hit = Positioned(hits[0].Kind, hits[0].Info);
    if (!hit) continue;
    const bool shift = Held(Qt::ShiftModifier);
    std::vector<THilightPrimInfo> picked;
    if (hit->Get_PrimitiveType() == prim_kind::Polygon && Held(Qt::AltModifier)) {
      if (!static_cast<TPrimitivePG*>(hit)->Get_IsFormed()) return true;
      picked = BoundaryChains(hit->Get_Info());
    } else {
      picked.emplace_back(layer->LID, hit->Get_PrimitiveType(), hit->Get_Info());
    }
    for (const THilightPrimInfo& reference : picked) {
      if (selection_.IsSelected(reference)) {
        if (shift) selection_.Remove(reference);
        continue;
      }
      if (TPrimitive* table = Positioned(reference.Kind, reference.Info))
        HighlightPrimitive(table, view_windows::kNeverShow, colour, true);
    }
  }
  return true;
}

bool TBaseMapViewWnd::SelectByWindow(const QString& prompt, COLORREF colour) {
  TUWindow window{};
  TLayer* layer = CurrentLayer();
  if (!layer || !InputWindow(window, prompt)) return false;
  TLayerSearch search;
  SelectFound(selection_, search, search.Init(layer, window, kSearchWhole, kVisibleSelectable), colour);
  RedrawPanel();
  return true;
}

bool TBaseMapViewWnd::SelectByPolygon(const QString& prompt, COLORREF colour) {
  TLayer* layer = CurrentLayer();
  if (!layer || !Panel) return false;
  TUPoint points[kPolygonPoints + 1]{};
  int count = 0;
  const TLcResult result = Locatorinput::InputPoints(Panel, InputPointsMenu(), prompt, enRubberBand, nullptr, false,
                                                     nullptr, count, points, kPolygonPoints - 1);
  if (result == lcCancel || count == 0) return false;
  PlnPolygon_cl polygon(0, 1, kPolygonTolerance, kPolygonDistance, kPolygonTolerance);
  for (int i = 0; i < count; ++i) polygon.NXMU_Add(PlanePnt_st{points[i].x, points[i].y});
  const TUPoint& first = points[0];
  const TUPoint& last = points[count - 1];
  if (std::abs(first.x - last.x) > kPolygonTolerance || std::abs(first.y - last.y) > kPolygonTolerance)
    polygon.NXMU_Add(PlanePnt_st{first.x, first.y});
  polygon.NXMU_ExclCoincidePnts();
  TLayerPlgSearch search;
  const int whole = Held(Qt::ControlModifier) ? kSearchTouching : kSearchWhole;
  SelectFound(selection_, search, search.Init(layer, polygon, whole, kVisibleSelectable), colour);
  RedrawPanel();
  return true;
}

// --- intersections -----------------------------------------------------------------------------

namespace {

// The outline of a polygon of the map with the tolerances of the overlay: empty when it is gone or
// not formed.
PlnPolygon_cl OverlayOutline(TMap& map, int lid, int info) {
  PlnPolygon_cl outline(0, 1, kPolygonTolerance, kPolygonDistance, kPolygonTolerance);
  try {
    auto* pg = static_cast<TPrimitivePG*>(FindPrimitiveByInfo(THilightPrimInfo(lid, prim_kind::Polygon, info), map));
    PG_GetPnts(pg, &outline);
  } catch (const std::exception&) {
    // A polygon that cannot be found meets nothing.
  }
  outline.SetPrecision(kPolygonTolerance);
  outline.SetDistPrec(kPolygonDistance);
  outline.SetColinear(kPolygonTolerance);
  return outline;
}

}  // namespace

void TBaseMapViewWnd::ShowPolygonIntersection(int lid1, int info1, int lid2, int info2, COLORREF colour) {
  if (!Panel) return;
  const PlnPolygon_cl first = OverlayOutline(Document->Map, lid1, info1);
  const PlnPolygon_cl second = OverlayOutline(Document->Map, lid2, info2);
  PlnPolyline_clArr parts;
  if (first.NXMU_GetNumPnts() > 0 && second.NXMU_GetNumPnts() > 0) first.NXMU_Intersection(second, parts);
  std::vector<std::vector<TUPoint>> lines;
  for (int i = 0; i < parts.Count(); ++i) {
    std::vector<TUPoint>& line = lines.emplace_back();
    for (std::uint32_t j = 0; j < parts[i].NXMU_GetNumPnts(); ++j) {
      const PlanePnt_st& p = parts[i][static_cast<std::int32_t>(j)];
      line.push_back(TUPoint{p.x, p.y});
    }
  }
  // Polygons that do not meet leave no vertex: nothing is drawn or moved. (A box of all zeros would
  // also pass over an intersection in the corner of the origin.)
  std::optional<TUWindow> box;
  for (const std::vector<TUPoint>& line : lines)
    for (const TUPoint& p : line)
      box = box ? TUWindow{std::min(box->XMin, p.x), std::min(box->YMin, p.y), std::max(box->XMax, p.x),
                           std::max(box->YMax, p.y)}
                : TUWindow{p.x, p.y, p.x, p.y};
  if (!box) return;
  const TUWindow shown = view_windows::IntersectionView(*box);
  if (!view_windows::Inside(shown, ViewWindow())) ShowWindow(shown);
  const TLineBundle bundle{kSolidLine, kIntersectionWidth, {static_cast<std::uint32_t>(colour), 0, 0}};
  {
    edit_frame::TDrawerScope drawing(*Panel);
    for (const std::vector<TUPoint>& line : lines)
      Panel->Primitives().Polyline(bundle, static_cast<int>(line.size()), line.data());
  }
  Panel->BitBlt();
}

// --- raster visibility ---------------------------------------------------------------------------

void TBaseMapViewWnd::SetRasterVisible(bool visible) {
  TLayer* layer = CurrentLayer();
  TLayerItem* item = layer ? Document->Map.GetLayer(layer) : nullptr;
  TPrimitiveItem* raster = item ? item->GetPrimitiveByType(prim_kind::Raster) : nullptr;
  if (!raster) return;
  raster->Visible = visible ? 1 : 0;
  Manager.UpdateMapViews();
}

bool TBaseMapViewWnd::IsRasterVisible() {
  TLayer* layer = CurrentLayer();
  if (!layer) return false;
  TLayerItem* item = Document->Map.GetLayer(layer);
  TPrimitiveItem* raster = item ? item->GetPrimitiveByType(prim_kind::Raster) : nullptr;
  return raster ? raster->Visible != 0 : true;
}
