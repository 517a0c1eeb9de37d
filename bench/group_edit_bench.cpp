// The group runs over the properties selected on a map view, as the sheets run them: the group
// creation of restrictions (one restriction with its own registration document per property) and
// the property sheet's group edit of land properties (every row read, changed and written back,
// one new order for all), each in one transaction. Each figure is the run for 2 000 selected
// properties against the run for 200 (paired runs, best of several): ten times the properties
// should cost about ten times the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_group_edit.h"
#include "app/gui/semantic/cadastre/ogr_group_save.h"
#include "bench/paired_runs.h"
#include "bench/town_map.h"
#include "layerstore/prim_kind.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "shapecore/selected_prims.h"

namespace {

constexpr int kProperties = 2000;
constexpr int kFew = 200;
constexpr int kLayer = 2;  // a cadastre layer without the PAD side database

class QuietView : public ISelectionOwner {
public:
  void Redraw() override {}
  void ShowSelectedCount(int) override {}
};

// Properties 1..2 000 of district 1 on the polygons of the same Info.
std::string town() {
  char pattern[] = "/tmp/trvsem-groupedit-XXXXXX";
  const std::string dir = std::string(mkdtemp(pattern)) + "/";
  semantic::createCadastreTables(dir);
  auto database = db::Database::open(dir);
  db::Table imoti(database, "IMOTI");
  imoti.open();
  database->begin();
  for (int k = 1; k <= kProperties; ++k) {
    AppendTownImot(imoti, k);
  }
  database->commit();
  return dir;
}

void Select(CSelectedPrims& selection, int count) {
  selection.bAutoRedraw = false;
  for (int info = 1; info <= count; ++info)
    selection.Add(THilightPrimInfo(kLayer, prim_kind::Polygon, info), selection_color::kHighlight, true);
}

int CreateOgr(CSDCadaster& cadaster, const CSelectedPrims& selection) {
  encumbrance::OgrGroupValues values;
  values.ogrtype = 3;
  values.regdate = 45000;
  values.reg.doctype = 1;
  values.reg.docnum = "Заповед 17";
  return encumbrance::GroupCreateOgr(cadaster, encumbrance::SelectedImoti(cadaster, selection), values);
}

void ClearOgr(CSDCadaster& cadaster) {
  semantic::execSql(*cadaster.Database, "DELETE FROM OGR");
  semantic::execSql(*cadaster.Database, "DELETE FROM DOCS");
}

int EditImoti(CSDCadaster& cadaster, const CSelectedPrims& selection) {
  ImotGroupValues values;
  values.common.addrnum = "12";
  values.commonSet = {ImotField::kAddrNum};
  values.land.vidt = 2;
  values.land.vavod.Set(true);
  values.landSet = {ImotField::kVidt, ImotField::kVavod};
  values.order.zapnum = "З-17";
  values.orderSet = {ImotField::kZapNom};
  return SaveImotGroup(cadaster, encumbrance::SelectedImoti(cadaster, selection), ImotGroupMode::kLand, values,
                       kTownEkatte, 45000);
}

// The properties without an order again, so that each run makes its order.
void ClearOrders(CSDCadaster& cadaster) {
  semantic::execSql(*cadaster.Database, "UPDATE IMOTI SET REGDOC = 0");
  semantic::execSql(*cadaster.Database, "DELETE FROM Zapovedi");
}

template <class RunF, class ClearF>
void Measure(const char* what, CSDCadaster& cadaster, const CSelectedPrims& few, const CSelectedPrims& all, RunF run,
             ClearF clear) {
  clear(cadaster);
  if (run(cadaster, all) != kProperties) std::printf("%s: properties missing\n", what);
  double anchor = 1e9, measured = 1e9;
  for (int pair = 0; pair < 5; ++pair) {
    clear(cadaster);
    anchor = std::min(anchor, Seconds([&] { return run(cadaster, few); }));
    clear(cadaster);
    measured = std::min(measured, Seconds([&] { return run(cadaster, all); }));
  }
  std::printf(
      "%s: %d selected properties %.1f ms (%.1f us each), %d properties %.1f ms (%.1f us each); ratio %.2f for %dx the "
      "properties\n",
      what, kFew, anchor * 1e3, anchor * 1e6 / kFew, kProperties, measured * 1e3, measured * 1e6 / kProperties,
      measured / anchor, kProperties / kFew);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string dir = town();
  TownMap map;
  CSDCadaster cadaster(nullptr, &map);
  cadaster.Open(dir, kLayer);
  QuietView view;
  CSelectedPrims few(&view), all(&view);
  Select(few, kFew);
  Select(all, kProperties);
  Measure("Group creation of restrictions", cadaster, few, all, CreateOgr, ClearOgr);
  Measure("Group edit of land properties", cadaster, few, all, EditImoti, ClearOrders);
  cadaster.Close();
  std::filesystem::remove_all(dir);
  benchmark::Shutdown();
  return 0;
}
