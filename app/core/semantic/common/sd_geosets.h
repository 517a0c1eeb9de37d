// The geodetic points of a semantic database (table GEOSETS): the attributes of each point
// primitive of the database's layer, bound to it by its Info in GR_ID. The cadastre, the regulation
// plan and the forestry layer each keep such a table in their own database. Rows added, and rows
// whose deletion was asked for, during a redaction are logged; at its end the rows whose point did
// not survive go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/geoset_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/table_def.h"
#include "layerstore/prim_kind.h"
#include "utils/coordinates.h"

class CadastreMapLink;
namespace db {
class Query;
}

class ESDGeosetKeyViolation : public ESemanticData {
public:
  ESDGeosetKeyViolation() : ESemanticData("Вече съществува такава геодезична точка.") {}
};

namespace semantic {
// The table GEOSETS as every database that keeps geodetic points creates and upgrades it.
const TableDef& geosetsTable();
}  // namespace semantic

class CSDGeosets : public CSDCadBase, public CSDTransactEmulator {
public:
  static constexpr int kPointKind = prim_kind::GeoPoint;

  // The table GEOSETS of `owner`, whose points live in the layer `map` answers for: each database
  // passes the link of its own layer, so that points of another layer that happens to be current
  // are never taken for its own. `map` may be null: no point is known then and labels cannot be
  // refreshed.
  CSDGeosets(CSDBase* owner, CadastreMapLink* map);

  std::int32_t AddGeoset(const TSDGeosetData& data, std::int32_t grId);
  void EditGeoset(std::int32_t id, const TSDGeosetData& data);
  bool GetGeoset(std::int32_t id, TSDGeosetData& data);
  bool FindGeosetByGrId(std::int32_t grId, std::int32_t& id);
  // Every column of the points with exactly that number; a failure raises ESemanticData.
  std::unique_ptr<db::Query> QueryGeosetsByNomer(const std::string& nomer);
  // Logs the point's row for deletion at the end of the redaction; false when it has none.
  bool RequestDeleteGeoset(std::int32_t grId);
  void EndTransaction(const PrimitiveExists& exists) override;
  void RefreshGeosetLabel(std::int32_t grId);

  // What each database that keeps points answers alike to the map document's hooks.
  // The number label of a point: the view index by its object class, the point decoration, and
  // "<number>;<height>", or "x;x" for a point without a row.
  void PointLabel(const CadastrePrimitive& point, unsigned& viewIndex, unsigned char& decoration, std::string& text);
  // The number of the point's row; empty when it has none.
  std::optional<std::string> PointNumber(std::int32_t grId);
  // The first point of the layer with that number and object class; false when there is none or
  // the rows cannot be read.
  bool FindPointByNumber(int userIndex, const std::string& number, TUPoint* position);
  // An empty row, logged for the end of the redaction, for a new point that has none; the point's
  // dialog fills it. A failure leaves the point without a row.
  void AddRowForNewPoint(std::int32_t grId);

private:
  CadastreMapLink* map_;
};
