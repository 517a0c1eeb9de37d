// The group creation of restrictions over the properties selected on a map view, as the
// restriction sheet runs it: the selection read for its property polygons, then one restriction
// with its own registration document per property, in one transaction. The figure is the run for
// 2 000 selected properties against the run for 200 (paired runs, best of several): ten times the
// properties should cost about ten times the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/semantic/cadastre_structure.h"
#include "app/semantic/sd_cadaster.h"
#include "app/semantic/semantic_sql.h"
#include "app/semantic/windows/ogr_group_save.h"
#include "app/views/selected_prims.h"
#include "bench/paired_runs.h"
#include "bench/town_map.h"
#include "layerstore/prim_kind.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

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
  char pattern[] = "/tmp/trvsem-ogrgroup-XXXXXX";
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

int Run(CSDCadaster& cadaster, const CSelectedPrims& selection) {
  encumbrance::OgrGroupValues values;
  values.ogrtype = 3;
  values.regdate = 45000;
  values.reg.doctype = 1;
  values.reg.docnum = "Заповед 17";
  return encumbrance::GroupCreateOgr(cadaster, encumbrance::SelectedImoti(cadaster, selection), values);
}

void Clear(CSDCadaster& cadaster) {
  semantic::execSql(*cadaster.Database, "DELETE FROM OGR");
  semantic::execSql(*cadaster.Database, "DELETE FROM DOCS");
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
  if (Run(cadaster, all) != kProperties) std::printf("restrictions missing\n");
  double anchor = 1e9, measured = 1e9;
  for (int pair = 0; pair < 5; ++pair) {
    Clear(cadaster);
    anchor = std::min(anchor, Seconds([&] { return Run(cadaster, few); }));
    Clear(cadaster);
    measured = std::min(measured, Seconds([&] { return Run(cadaster, all); }));
  }
  std::printf(
      "Group creation of restrictions: %d selected properties %.1f ms (%.1f us each), %d properties %.1f ms "
      "(%.1f us each); ratio %.2f for %dx the properties\n",
      kFew, anchor * 1e3, anchor * 1e6 / kFew, kProperties, measured * 1e3, measured * 1e6 / kProperties,
      measured / anchor, kProperties / kFew);
  cadaster.Close();
  std::filesystem::remove_all(dir);
  benchmark::Shutdown();
  return 0;
}
