// The forest sub-compartments of a forestry database (table PODOTDELI): one row per polygon of the
// forestry layer, bound to it by its Info in GR_ID, numbered DL.OTDEL.PODOTDEL. Every row added
// during a redaction is logged; at its end the rows whose polygon did not survive go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/register_columns.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/forestry/sd_leso_base.h"
#include "layerstore/prim_kind.h"

class CadastreMapLink;
namespace db {
class Query;
}

// One sub-compartment without its ID and its polygon.
struct TSDPodotdelData {
  std::string DL;
  std::int32_t OTDEL = 0;
  std::string PODOTDEL;
  // Numbers of the classifier types 1, 19, 22, 20, 21 and 23.
  OptionalInt VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID;
  // Age (years), height (m), diameter (cm), stock (m3), area by document (ha).
  OptionalDouble WASR, WISO, DIAM, ZAPAS, DOCAREA;
  double grarea = 0;  // the polygon's area as the layer measures it
  OptionalDate REGDATE, ENDDATE;
  friend bool operator==(const TSDPodotdelData&, const TSDPodotdelData&) = default;
};

// "DL OTDEL PODOTDEL", as the windows and the name hook show the number.
std::string FormatPodotdelNumber(const TSDPodotdelData& data);

namespace semantic {
// Every column of PODOTDELI that the record carries (all but ID and GR_ID).
const Columns<TSDPodotdelData>& podotdelColumns();
}  // namespace semantic

class ESDPodotdelKeyViolation : public ESemanticData {
public:
  ESDPodotdelKeyViolation() : ESemanticData("Вече съществува такъв подотдел.") {}
};

class CSDPodotdeli : public CSDLesoBase, public CSDTransactEmulator {
public:
  static constexpr int kPolygonKind = prim_kind::Polygon;

  // `map` answers for the polygons of the forestry layer; it may be null: no polygon is known then
  // and labels cannot be refreshed.
  CSDPodotdeli(CSDBase* owner, CadastreMapLink* map);

  // Adds the row of the polygon, logged for the end of the redaction (during an import too), and
  // gives its ID. A grarea of 0 takes the polygon's area, outside an import; any other is stored.
  // A number that another row has: ESDPodotdelKeyViolation, and no row is added.
  std::int32_t AddPodotdel(const TSDPodotdelData& data, std::int32_t grId);
  void GetPodotdel(std::int32_t id, TSDPodotdelData& data, std::int32_t* grId = nullptr);
  // Rewrites every column but GR_ID; with `keepNulls` (a sheet's save of what the user changed) a
  // null column stays null where the record brings back what it reads as. A number that another
  // row has: ESDPodotdelKeyViolation, and the row stays as it was.
  void EditPodotdel(std::int32_t id, const TSDPodotdelData& data, bool refreshLabel, bool keepNulls = false);
  // False on any failure; `id` is left alone then.
  bool FindPodotdelByGrId(std::int32_t grId, std::int32_t& id, TSDPodotdelData* data = nullptr);
  void UpdatePodotdelArea(std::int32_t id, double area);
  void DeletePodotdel(std::int32_t id);
  // Every column of the rows of the criteria's DL, and of its OTDEL and PODOTDEL where they are not
  // 0 or empty, in the order of the number; null when the rows cannot be read.
  std::unique_ptr<db::Query> QueryPodotdeli(const TSDPodotdelData& criteria);
  // Deletes the logged rows whose polygon is gone; a delete that fails stops the walk with
  // ESemanticData, and the log keeps its entries for the next pass.
  void EndTransaction(const PrimitiveExists& exists) override;
  void RefreshPodotdelLabel(std::int32_t grId);

private:
  void positionOn(std::int32_t id);
  // ESDPodotdelKeyViolation when a row other than `ownId` has the number.
  void refuseTakenNumber(const TSDPodotdelData& d, std::int32_t ownId);

  CadastreMapLink* map_;
};
