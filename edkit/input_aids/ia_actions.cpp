// The locator's pop-up actions.
#include "edkit/input_aids/ia_actions.h"

#include <QPaintDevice>
#include <functional>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/locator_seeds.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "shapecore/chain_queries.h"
#include "shapecore/picking.h"
#include "utils/message_box.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

// A figure is closed on its first point once it has at least three.
constexpr unsigned kFigurePoints = 3;
constexpr int kFound = 0;

const char* const kGeoPointsHidden = "Трябва да направите гео-точките видими!";
const char* const kSymbolsHidden = "Трябва да направите усл. знаци видими!";

bool Running(TLocator* locator) { return locator && locator->Started; }

// The canvas of a running locator; the aids compute on a map canvas only.
TPanelWst* Canvas(TLocator* locator) { return Running(locator) ? dynamic_cast<TPanelWst*>(locator->Media()) : nullptr; }

TUPoint Cursor(TLocator& locator) { return locator_seeds::ReadLocator(locator).cursor; }

// False after telling the user that the kind must be shown first.
bool KindShown(TLayer* layer, int kind, const char* refusal) {
  char layerVisible = 0, layerSelectable = 0, kindVisible = 0, kindSelectable = 0;
  TBits* hidden = nullptr;
  LR_GetObjFilters(layer, kind, &layerVisible, &layerSelectable, &kindVisible, &kindSelectable, &hidden);
  if (kindVisible) return true;
  MessageBoxes::Show(refusal, edkit_string::Text(edkit_string::kAttention).toStdString(),
                     MessageBoxes::MB_ICONINFORMATION);
  return false;
}

TUWindow QuadWindow(TLayer& layer) { return TLayer::QuadToWind(layer.Get_RedactionQuad()); }

}  // namespace

namespace ia_actions {

double SnapRadius(TPanelWst& view, int pixels) {
  TPrimitives& drawer = view.Primitives();
  // The display scale of the device the drawer draws on, else of the canvas itself.
  const double display =
      drawer.Active() ? drawer.Get_Scale() : drawer.Get_Scale(static_cast<const QPaintDevice&>(view));
  return aid_geometry::SnapRadius(pixels, drawer.ViewScale(), display, edit_frame::PickTolerance(view, 1));
}

}  // namespace ia_actions

void IA_Cancel(TLocator* locator) {
  if (Running(locator)) locator->Stop();
}

void IA_End(TLocator* locator) {
  if (Running(locator)) locator->Action();
}

void IA_Back(TLocator* locator) {
  if (Running(locator) && locator->NCount() > 0) locator->Back();
}

void IA_First(TLocator* locator) {
  if (!Running(locator) || locator->NCount() < kFigurePoints || !locator->UPoints) return;
  locator->SetNextPoint(locator->UPoints[0]);
}

void IA_NearestGeoPoint(TLocator* locator, TPrimitiveGS* points) {
  TPanelWst* view = Canvas(locator);
  if (!view || !points) return;
  if (!KindShown(points->Layer, prim_kind::GeoPoint, kGeoPointsHidden)) return;
  const TUPoint k = Cursor(*locator);
  const double r = ia_actions::SnapRadius(*view, aid_geometry::kObjectSnapPixels);
  TUPoint found{};
  double distance = 0;
  if (MP_GSNearestItem(points->Layer->Map, &k, r, &found, &distance) == kFound) locator->SetNextPoint(found);
}

void IA_NearestSymbol(TLocator* locator, TPrimitiveSB* symbols) {
  TPanelWst* view = Canvas(locator);
  if (!view || !symbols) return;
  if (!KindShown(symbols->Layer, prim_kind::Symbol, kSymbolsHidden)) return;
  const TUPoint k = Cursor(*locator);
  const double r = ia_actions::SnapRadius(*view, aid_geometry::kObjectSnapPixels);
  TUWindow window{};
  PntToWind(&window, &k, r);
  TUPoint found{};
  double distance = 0;
  if (MP_SBNearestItem(symbols->Layer->Map, &window, &k, r, &found, &distance) == kFound) locator->SetNextPoint(found);
}

namespace {

// A map search for a chain point near K inside the window: kFound with the point.
using TChainSearch = std::function<int(TMap*, const TUWindow*, const TUPoint*, double, TUPoint*)>;

// Searches inside the redaction's window, else inside what the view shows.
void SnapToChain(TLocator* locator, TLayer* layer, const TChainSearch& search) {
  TPanelWst* view = Canvas(locator);
  if (!view || !layer) return;
  const TUWindow window = layer->Get_InRedaction() ? QuadWindow(*layer) : view->Primitives().Get_WorldWind();
  const TUPoint k = Cursor(*locator);
  TUPoint found{};
  if (search(layer->Map, &window, &k, ia_actions::SnapRadius(*view, aid_geometry::kChainSnapPixels), &found) == kFound)
    locator->SetNextPoint(found);
}

}  // namespace

void IA_NearestChainPoint(TLocator* locator, TLayer* layer) {
  SnapToChain(locator, layer, [](TMap* map, const TUWindow* window, const TUPoint* k, double r, TUPoint* found) {
    int info = 0, segment = 0, reserved = 0;
    char position = 0;
    double distance = 0;
    return MP_CHClosestPnt(map, window, k, r, &info, &segment, found, &reserved, &distance, &position);
  });
}

void IA_NearestChainVertex(TLocator* locator, TLayer* layer) {
  SnapToChain(locator, layer, [](TMap* map, const TUWindow* window, const TUPoint* k, double r, TUPoint* found) {
    int info = 0, vertex = 0, reserved = 0;
    double distance = 0;
    return MP_CHClosestVertex(map, window, k, r, &info, &vertex, found, &reserved, &distance);
  });
}

void IA_LengthenToLine(TLocator* locator, TLayer* layer) {
  if (!Running(locator) || !layer) return;
  const locator_seeds::TLocatorPoints lp = locator_seeds::ReadLocator(*locator);
  const std::size_t n = lp.accepted.size();
  if (n < 2) return;
  const TUWindow window = QuadWindow(*layer);
  int info = 0, segment = 0, reserved = 0;
  char atVertex = 0;
  TUPoint crossing{};
  double distance = 0;
  if (MP_CHStraightPnt(layer->Map, &window, nullptr, 0, &lp.accepted[n - 2], &lp.accepted[n - 1],
                       layer->Get_DistanceEps(), &info, &segment, &crossing, &reserved, &distance, &atVertex) == kFound)
    locator->SetNextPoint(crossing);
}
