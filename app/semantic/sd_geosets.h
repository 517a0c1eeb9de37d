// The geodetic points of a cadastre database (table GEOSETS): the attributes of each point
// primitive of the layer, bound to it by its Info in GR_ID. Rows added, and rows whose deletion was
// asked for, during a redaction are logged; at its end the rows whose point did not survive go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/semantic/cadastre_records.h"
#include "app/semantic/sd_cad_base.h"
#include "app/semantic/sd_transact_emulator.h"
#include "app/semantic/semantic_error.h"
#include "layerstore/prim_kind.h"

class CadastreMapLink;
namespace db {
class Query;
}

class ESDGeosetKeyViolation : public ESemanticData {
public:
  ESDGeosetKeyViolation() : ESemanticData("Вече съществува такава геодезична точка.") {}
};

class CSDGeosets : public CSDCadBase, public CSDTransactEmulator {
public:
  static constexpr int kPointKind = prim_kind::GeoPoint;

  // `map` may be null: no point is known then and labels cannot be refreshed.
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

private:
  void refreshQuietly(std::int32_t grId);

  CadastreMapLink* map_;
};
