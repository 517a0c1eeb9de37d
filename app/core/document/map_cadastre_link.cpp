// The map document's answers to a cadastre database, read from and written to its layer.
#include "app/core/document/map_cadastre_link.h"

#include <memory>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/database.h"
#include "shapecore/labels.h"

namespace {

// A cursor of our own on the layer's table of that kind: the caller may stand on, or be editing, a
// row of the layer's shared one.
template <class Kind>
std::unique_ptr<Kind> OwnCursor(TLayer& layer) {
  return std::unique_ptr<Kind>(Kind::New(&layer, false));
}

}  // namespace

TLayer* CMapCadastreLink::LayerWith(const char* table) const {
  TLayer* layer = map_.GetLayer(lid_);
  return layer && layer->Get_Database()->tableExists(table) ? layer : nullptr;
}

std::optional<double> CMapCadastreLink::PolygonArea(int info) {
  TLayer* layer = LayerWith("PG");
  if (!layer) return std::nullopt;
  const auto pg = OwnCursor<TPrimitivePG>(*layer);
  if (!pg->FindRecord(info)) return std::nullopt;
  return pg->Get_Area();
}

std::vector<TUPoint> CMapCadastreLink::FormedPolygonOutline(int info) {
  TLayer* layer = LayerWith("PG");
  if (!layer) return {};
  const auto pg = OwnCursor<TPrimitivePG>(*layer);
  if (!pg->FindRecord(info) || !pg->Get_IsFormed()) return {};
  const TUPoint* points = pg->Get_PolygonPointsPtr();
  return {points, points + pg->Get_PolygonPointsCount()};
}

bool CMapCadastreLink::InRedaction() {
  TLayer* layer = map_.GetLayer(lid_);
  return layer && layer->Get_InRedaction();
}

bool CMapCadastreLink::FindGeoPoint(int info, int& userIndex, TUPoint& position) {
  TLayer* layer = LayerWith("GS");
  if (!layer) return false;
  const auto gs = OwnCursor<TPrimitiveGS>(*layer);
  if (!gs->FindRecord(info)) return false;
  userIndex = gs->Get_UserIndex();
  position = gs->Get_Pos();
  return true;
}

bool CMapCadastreLink::PointExists(int info) {
  int userIndex = 0;
  TUPoint position{};
  return FindGeoPoint(info, userIndex, position);
}

void CMapCadastreLink::RegenerateLabels(int info) { RefreshLabelsOf(prim_kind::Polygon, info); }

void CMapCadastreLink::RegeneratePointLabels(int info) { RefreshLabelsOf(prim_kind::GeoPoint, info); }

void CMapCadastreLink::RefreshLabelsOf(int kind, int info) {
  TLayer* layer = LayerWith(kind == prim_kind::Polygon ? "PG" : "GS");
  std::unique_ptr<TPrimitive> owner;
  if (layer) {
    if (kind == prim_kind::Polygon)
      owner = OwnCursor<TPrimitivePG>(*layer);
    else
      owner = OwnCursor<TPrimitiveGS>(*layer);
  }
  // The refresh runs in an update group of the layer (one of its own unless the caller has one
  // open) and cancels it on failure.
  if (!owner || UpdateLBs(owner.get(), info) != 0)
    throw EMapDocument::Format("Липсва примитив с Info = %d в слоя с LID = %d.", info, lid_);
}

std::int32_t CMapCadastreLink::MapEkatte() { return attributes_.EKNM; }

void CMapCadastreLink::DeleteRegulationLinks(std::int32_t imotId) {
  if (lid_ != kCadastreLid || !semanticOf_) return;
  CSDBase* sd = semanticOf_(kRegulationLid);
  // A map without a regulation layer has no plan to clean.
  if (!sd || sd->Kind != CSDBase::kRegulation || !sd->Database) return;
  static_cast<CSDRegulacia*>(sd)->DeleteImotLinks(imotId);
}
