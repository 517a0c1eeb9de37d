// The contour overlay over the map's layers.
#include "app/core/semantic/regulation/regulation_overlay.h"

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/regulation_map_link.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/polygon_overlay.h"
#include "shapecore/polygon_queries.h"

namespace semantic {
namespace {

// Links a contour's polygon in the regulation layer to the cadastral polygons it overlaps, and a
// cadastral polygon to its land property. Of makes an overlay only when the map has the cadastre
// database and both layers, so the other methods need no such checks. Overlay moves the contour
// cursor, keeps that polygon's area for ConturArea and turns the intersections into pieces;
// CadastralArea moves only the parcel cursor, so it can be called while a caller walks the pieces.
constexpr int kCadastreLid = 0, kRegulationLid = 4;
// The overlay takes cadastral polygons of the contour polygon's own type only.
constexpr bool kSameType = true;
// Window searches take the polygons that meet the window, not only those inside it.
constexpr int kMeetingWindow = 0;

}  // namespace

// Owns both primitives and gives them back through TPrimitivePG::Delete, the counterpart of the
// New calls in Of.
struct RegulationOverlay::Cursors {
  Cursors(TPrimitivePG* c, TPrimitivePG* p) : contours(c), parcels(p) {}
  ~Cursors() {
    TPrimitivePG::Delete(contours);
    TPrimitivePG::Delete(parcels);
  }
  TPrimitivePG* contours;
  TPrimitivePG* parcels;
};

// A null link gives null. Kind is tested before the cast because static_cast checks nothing at run
// time.
CSDCadaster* cadastreOf(RegulationMapLink* link) {
  CSDBase* sd = link ? link->SemanticData(kCadastreLid) : nullptr;
  return sd && sd->Kind == CSDBase::kCadastre ? static_cast<CSDCadaster*>(sd) : nullptr;
}

// Goes from polygon to row ID, then from row ID to number, and judges the kind from the number;
// each step needs the result of the one before.
std::optional<LandProperty> landPropertyOf(CSDCadaster& cadastre, int info) {
  LandProperty property;
  if (!cadastre.Imoti().FindImotByGrId(info, property.id)) return std::nullopt;
  cadastre.Imoti().GetImotBase(property.id, property.number);
  if (ImotNumber::GetImotKind(property.number) != ImotNumber::kLand) return std::nullopt;
  return property;
}

RegulationOverlay::RegulationOverlay(CSDCadaster* cadastre, TPrimitivePG* contours, TPrimitivePG* parcels)
    : cadastre_(cadastre), cursors_(std::make_unique<Cursors>(contours, parcels)) {}

// The destructor and the moves are defined here because unique_ptr needs the complete Cursors
// type, which the header only declares.
RegulationOverlay::~RegulationOverlay() = default;
RegulationOverlay::RegulationOverlay(RegulationOverlay&&) noexcept = default;
RegulationOverlay& RegulationOverlay::operator=(RegulationOverlay&&) noexcept = default;

std::optional<RegulationOverlay> RegulationOverlay::Of(RegulationMapLink* link) {
  CSDCadaster* cadastre = cadastreOf(link);
  if (!cadastre) return std::nullopt;
  // The link cannot be null here: cadastreOf returns null for a null link.
  TLayer* regulation = link->Layer(kRegulationLid);
  TLayer* parcels = link->Layer(kCadastreLid);
  if (!regulation || !parcels) return std::nullopt;
  return RegulationOverlay(cadastre, TPrimitivePG::New(regulation, true), TPrimitivePG::New(parcels, true));
}

// On false the list is empty, but conturArea_ still holds the area of the last contour found.
bool RegulationOverlay::Overlay(int conturInfo, std::vector<OverlayPiece>& pieces) {
  pieces.clear();
  if (!cursors_->contours->FindRecord(conturInfo)) return false;
  conturArea_ = cursors_->contours->Get_Area();
  TLocalArray<PlgIntersPrms_st, 0> found;
  PG_Intersection(cursors_->contours, cursors_->parcels, nullptr, &found, kSameType);
  pieces.reserve(found.Count());
  for (int i = 0; i < found.Count(); ++i) pieces.push_back({found[i].Info, found[i].Area});
  return true;
}

std::vector<int> RegulationOverlay::ContoursInWindow(const TUWindow& window) {
  return PolygonsOfWindow(cursors_->contours, window, kMeetingWindow, nullptr);
}

std::optional<double> RegulationOverlay::CadastralArea(int info) {
  if (!cursors_->parcels->FindRecord(info)) return std::nullopt;
  return cursors_->parcels->Get_Area();
}

}  // namespace semantic
