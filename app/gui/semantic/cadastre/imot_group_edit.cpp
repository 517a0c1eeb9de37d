// The group modes of the property sheet.
#include "app/gui/semantic/cadastre/imot_group_edit.h"

#include <algorithm>
#include <map>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/semantic_sql.h"

namespace {

// Applies one set of values to many properties at once. ReadImotGroupValues collects the fields
// the user set, and ApplyImotGroupValues copies just those into a land or building record.
// SaveImotGroup first reads and changes all the records in memory, then writes them and their
// orders in one transaction.
void ApplyCommon(const ImotGroupValues& v, TSDImotCommonData& d) {
  sheets::ApplyFields(ImotCommonFields(), v.common, v.commonSet, d);
}

bool ChangesOrder(const ImotGroupValues& v) { return !v.orderSet.empty(); }

// A new order is made only when its number was given; a date alone can change existing orders but
// creates none.
bool HasOrderNumber(const ImotGroupValues& v) {
  return std::find(v.orderSet.begin(), v.orderSet.end(), ImotField::kZapNom) != v.orderSet.end();
}

// One land property or building of the run as it will be written.
struct PlannedImot {
  // Only the record of the run's own kind is filled; the other keeps its defaults.
  std::int32_t id = 0;
  TSDImotPozemlenData land;
  TSDImotSgradaData building;
};

}  // namespace

ImotField ReadImotGroupValues(const ImotSheetFields& f, ImotGroupMode mode,
                              const std::function<bool(ImotField)>& touched, ImotGroupValues& v) {
  // The values start out empty, so nothing from an earlier read can slip into this run.
  v = ImotGroupValues();
  std::optional<ImotField> refused = f.common.ReadSet(v.common, v.commonSet, touched);
  if (!refused && mode == ImotGroupMode::kLand) {
    refused = f.land.ReadSet(v.land, v.landSet, touched);
    if (!refused) refused = f.order.ReadSet(v.order, v.orderSet, touched);
  } else if (!refused) {
    refused = f.building.ReadSet(v.building, v.buildingSet, touched);
  }
  if (!refused) return ImotField::kNone;
  // A refused control also discards the fields read before it, so a caller cannot write half of
  // the input.
  v = ImotGroupValues();
  return *refused;
}

void ApplyImotGroupValues(const ImotGroupValues& v, TSDImotPozemlenData& d) {
  ApplyCommon(v, d);
  sheets::ApplyFields(ImotLandFields(), v.land, v.landSet, d);
}

void ApplyImotGroupValues(const ImotGroupValues& v, TSDImotSgradaData& d) {
  ApplyCommon(v, d);
  sheets::ApplyFields(ImotBuildingFields(), v.building, v.buildingSet, d);
}

int SaveImotGroup(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, ImotGroupMode mode,
                  const ImotGroupValues& v, std::int32_t ekatte, TDateTime today) {
  const bool land = mode == ImotGroupMode::kLand;
  const std::uint8_t kind = land ? ImotNumber::kLand : ImotNumber::kBuilding;
  CSDImoti& rows = cadaster.Imoti();
  CSDZapovedi& orders = cadaster.Zapovedi();
  std::vector<PlannedImot> planned;
  std::map<std::int32_t, TSDCadZapovedData> changedOrders;
  for (const std::int32_t id : imoti) {
    TSDImotBaseData number;
    rows.GetImotBase(id, number);
    // Properties of the other kind are skipped before anything is planned, so they do not count in
    // the result either.
    if (ImotNumber::GetImotKind(number) != kind) continue;
    PlannedImot& p = planned.emplace_back();
    p.id = id;
    if (!land) {
      rows.GetImotSgrada(id, p.building);
      ApplyImotGroupValues(v, p.building);
      continue;
    }
    rows.GetImotPozemlen(id, p.land);
    ApplyImotGroupValues(v, p.land);
    const std::int32_t regdoc = p.land.regdoc;
    // Properties that share an order need it planned once: if three name order 7, the first adds
    // it and the other two stop here.
    if (regdoc == 0 || !ChangesOrder(v) || changedOrders.contains(regdoc)) continue;
    TSDCadZapovedData order;
    orders.GetZapoved(regdoc, order);
    const TSDCadZapovedData stored = order;
    sheets::ApplyFields(ImotOrderFields(), v.order, v.orderSet, order);
    // An order whose values come out the same as stored is left out, which saves a needless write.
    if (!(order == stored)) changedOrders.emplace(regdoc, order);
  }
  return semantic::atomically(*cadaster.Database, [&] {
    // Every property that names a changed order sees the change, inside the run or not.
    for (const auto& [id, order] : changedOrders) orders.EditZapoved(id, order);
    // 0 means that no new order has been made yet.
    std::int32_t newOrder = 0;
    for (PlannedImot& p : planned) {
      if (!land) {
        rows.EditImotSgrada(p.id, p.building, false);
        continue;
      }
      // With orders 0, 0 and 7 and a number given, the first property creates an order, the second
      // takes the same one and the third keeps 7.
      if (p.land.regdoc == 0 && HasOrderNumber(v)) {
        if (newOrder == 0) {
          TSDCadZapovedData order;
          order.eknm = ekatte;
          // Today's date goes in before the user's fields are applied, so a date the user gave
          // replaces it.
          order.zapdate = today;
          sheets::ApplyFields(ImotOrderFields(), v.order, v.orderSet, order);
          newOrder = orders.AddZapoved(order);
        }
        p.land.regdoc = newOrder;
      }
      rows.EditImotPozemlen(p.id, p.land, false);
    }
    return static_cast<int>(planned.size());
  });
}
