// The polygon-area hook of the polygon former during an import.
#include "app/core/import/polygon_area_hook.h"

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"

namespace polygon_area_hook {

namespace {

constexpr int kSettlementBoundary = 4;

template <class Database>
Database& Required(CSDBase& semantic) {
  auto* database = dynamic_cast<Database*>(&semantic);
  if (!database) throw EWrongDatabase();
  return *database;
}

void UpdatePropertyArea(CSDImoti& imoti, std::int32_t id, double area) {
  TSDImotCommonData row;
  imoti.GetImotCommon(id, row);
  if (row.grarea == area) return;
  row.grarea = area;
  imoti.EditImotCommon(id, row, false);
}

}  // namespace

void OnPolygonFormed(CMapDocument& document, TPrimitivePG* polygon) {
  const int lid = polygon->Layer->LID;
  CSDBase* semantic = document.RegisterOf(lid);
  if (!semantic || polygon->Get_PGType() == kSettlementBoundary) return;
  const int info = polygon->Get_Info();
  const double area = polygon->Get_Area();
  try {
    switch (semantic->Kind) {
      case CSDBase::kCadastre: {
        CSDImoti& imoti = Required<CSDCadaster>(*semantic).Imoti();
        std::int32_t id = 0;
        if (imoti.FindImotByGrId(info, id)) UpdatePropertyArea(imoti, id, area);
        return;
      }
      case CSDBase::kRegulation: {
        CSDRegConturi& contours = Required<CSDRegulacia>(*semantic).Conturi();
        std::int32_t id = 0;
        TSDRegConturiData contour;
        if (!contours.GetConturByGrId(info, id, contour) || contour.grarea == area) return;
        contour.grarea = area;
        contours.EditContur(id, contour, false, true);
        return;
      }
      case CSDBase::kFloorScheme: {
        auto& scheme = Required<CSDFloorsObject>(*semantic);
        std::int32_t apartment = 0;
        if (scheme.FindApartment(info, apartment)) UpdatePropertyArea(scheme.Cadaster().Imoti(), apartment, area);
        return;
      }
      default: return;
    }
  } catch (const ESemanticData&) {
    // No row bound to the polygon: it keeps its area and the register is left as it is.
  }
}

}  // namespace polygon_area_hook
