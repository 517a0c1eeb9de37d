// An import of the contours of a regulation plan: 100 000 contours added as the import does it
// (import flag set, areas given, one transaction), against appending the same rows through the
// table layer's cursor in one transaction (paired runs, best of several, each on a new database).
// The figure is the cost of the register's additions, with their log, over the bare appends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/regulation/regulation_tables.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "bench/paired_runs.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

constexpr int kContours = 100000;
constexpr int kPerBlock = 50;  // plots of a block
constexpr int kPairs = 3;
constexpr int kEkatte = 68134;
constexpr int kRegulationLayer = 4;

TSDRegConturiData contour(int k) {
  TSDRegConturiData d;
  d.eknm = kEkatte;
  d.regkv = 1 + k / kPerBlock;
  d.regpar = 1 + k % kPerBlock;
  d.regdate = 45000;
  d.otr = 1 + k % 7;
  d.grarea = 400 + k % 300;
  d.comment = "внос";
  return d;
}

// A new regulation database in its own folder.
std::string newDatabase(const std::string& root, int run) {
  const std::string dir = root + "/" + std::to_string(run) + "/";
  semantic::createTables(dir, semantic::regulationTables());
  return dir;
}

int appendThroughCursor(const std::string& dir) {
  auto database = db::Database::open(dir);
  db::Table t(database, "RegConturi");
  t.open();
  database->begin();
  for (int k = 0; k < kContours; ++k) {
    const TSDRegConturiData d = contour(k);
    t.append();
    t.fieldByName("eknm").setInt(d.eknm);
    t.fieldByName("regnum").setInt(d.regnum);
    t.fieldByName("regkv").setInt(d.regkv);
    t.fieldByName("regpar").setInt(d.regpar);
    t.fieldByName("regnn").setInt(d.regnn);
    t.fieldByName("regdate").setDate(d.regdate);
    t.fieldByName("regzap").setInt(d.regzap);
    t.fieldByName("enddate").setDate(d.enddate);
    t.fieldByName("otr").setInt(d.otr);
    t.fieldByName("nzastr").setInt(d.nzastr);
    t.fieldByName("hzastr").setInt(d.hzastr);
    t.fieldByName("codmer").setInt(d.codmer);
    t.fieldByName("grarea").setFloat(d.grarea);
    t.fieldByName("comment").setString(d.comment);
    t.fieldByName("gr_id").setInt(k + 1);
    t.post();
  }
  database->commit();
  return kContours;
}

int importContours(const std::string& dir) {
  CSDRegulacia regulation(nullptr);
  regulation.Open(dir, kRegulationLayer);
  regulation.ImportMode = true;
  regulation.Database->begin();
  for (int k = 0; k < kContours; ++k) regulation.Conturi().AddContur(contour(k), k + 1);
  regulation.Database->commit();
  const int logged = static_cast<int>(regulation.Conturi().InsertLog().size());
  regulation.Close();
  return logged;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char pattern[] = "/tmp/trvreg-import-XXXXXX";
  const std::string root = mkdtemp(pattern);
  int run = 0;
  double cursor = 1e9, import = 1e9;
  for (int pair = 0; pair < kPairs; ++pair) {
    const std::string a = newDatabase(root, run++), b = newDatabase(root, run++);
    cursor = std::min(cursor, Seconds([&] { return appendThroughCursor(a); }));
    import = std::min(import, Seconds([&] {
                        if (importContours(b) != kContours) std::printf("contours missing from the log\n");
    return 0;
  }));
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}
std::printf(
    "Import of %d contours: through the cursor %.2f s (%.1f us each), as the import adds them %.2f s; "
    "ratio %.2f\n",
    kContours, cursor, cursor * 1e6 / kContours, import, import / cursor);
std::filesystem::remove_all(root);
benchmark::Shutdown();
return 0;
}
