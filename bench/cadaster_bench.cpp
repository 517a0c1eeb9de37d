// The labels of a cadastre map as drawing asks for them: the number label and the owner label of
// every land polygon of a screen of a town of 20 000 properties, each with one owner. The figure
// is the cost of both labels against the number labels alone (paired runs, best of several):
// the owner label takes the property its number label found and adds only the owner's name.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "bench/paired_runs.h"
#include "bench/town_map.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

constexpr int kProperties = 20000;
constexpr int kScreen = 2000;  // polygons labelled in one redraw

// Properties 1..20 000 of district 1 on the polygons of the same Info, one owner and right each.
std::string town() {
  char pattern[] = "/tmp/trvsem-labels-XXXXXX";
  const std::string dir = std::string(mkdtemp(pattern)) + "/";
  semantic::createCadastreTables(dir);
  auto database = db::Database::open(dir);
  db::Table imoti(database, "IMOTI"), persons(database, "Persons"), prava(database, "PRAVA");
  imoti.open();
  persons.open();
  prava.open();
  database->begin();
  for (int k = 1; k <= kProperties; ++k) {
    AppendTownImot(imoti, k);
    persons.append();
    persons.fieldByName("Person").setString(std::to_string(7000000000LL + k));
    persons.fieldByName("Name").setString("Собственик Номер " + std::to_string(k));
    persons.post();
    prava.append();
    prava.fieldByName("IMOT_ID").setInt(imoti.fieldByName("ID").asInt());
    prava.fieldByName("PERSON_ID").setInt(persons.fieldByName("ID").asInt());
    prava.fieldByName("REGDOC").setInt(1);
    prava.fieldByName("REGDATE").setDate(45000);
    prava.post();
  }
  database->commit();
  return dir;
}

// The labels of one screen; the number of texts made.
int labelScreen(CSDCadaster& cadaster, bool withOwners) {
  static int first = 1;
  first = first % (kProperties - kScreen) + 1;
  int made = 0;
  for (int info = first; info < first + kScreen; ++info) {
    CadastrePrimitive polygon;
    polygon.kind = 3;
    polygon.info = info;
    polygon.polygonType = CadastrePrimitive::kLand;
    unsigned view = 0;
    unsigned char decoration = 0;
    std::string text;
    cadaster.LabelText(polygon, CSDCadaster::kNumberLabel, view, decoration, text);
    made += !text.empty();
    if (!withOwners) continue;
    cadaster.LabelText(polygon, CSDCadaster::kOwnerLabel, view, decoration, text);
    made += !text.empty();
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string dir = town();
  TownMap map;
  CSDCadaster cadaster(nullptr, &map);
  cadaster.Open(dir, 2);
  if (labelScreen(cadaster, true) != 2 * kScreen) std::printf("labels missing\n");
  const auto [numbers, both] = BestOfPairs(
      7, [&] { return labelScreen(cadaster, false); }, [&] { return labelScreen(cadaster, true); });
  std::printf(
      "Labels of %d land polygons in a town of %d: number labels %.1f ms (%.1f us each), number and owner labels "
      "%.1f ms; ratio %.2f\n",
      kScreen, kProperties, numbers * 1e3, numbers * 1e6 / kScreen, both * 1e3, both / numbers);
  cadaster.Close();
  std::filesystem::remove_all(dir);
  benchmark::Shutdown();
  return 0;
}
