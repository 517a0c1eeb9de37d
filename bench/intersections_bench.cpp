// Storing an overlay of 10 000 intersections in the map-wide table (the pair's old rows cleared
// and the new ones appended, in one transaction) against appending the same rows through the
// table layer in one transaction: paired runs on an emptied table, best of several.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/document/map_common_db.h"
#include "bench/paired_runs.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

constexpr int kPolygons = 2500;
constexpr int kPerPolygon = 4;  // 10 000 intersections
// The layer pair written on each row. Append and StoreOverlay get the same two numbers, so both
// ways store rows for the same pair.
constexpr int kFirst = 0, kSecond = 2;
constexpr int kPairs = 7;

TLocalArray<PlgIntersPrms_cl, 1> Overlay() {
  TLocalArray<PlgIntersPrms_cl, 1> overlay;
  for (int p = 1; p <= kPolygons; ++p) {
    PlgIntersPrms_cl polygon;
    polygon.Info = p;
    polygon.Area = 100;
    // The second Infos of different polygons don't overlap: polygon 1 gets 4 to 7, polygon 2 gets
    // 8 to 11, and polygon 2500 ends at 10003.
    for (int i = 0; i < kPerPolygon; ++i) polygon.Intersections.Add({p * kPerPolygon + i, 1.0 + i});
    overlay.Add(polygon);
  }
  return overlay;
}

// Deletes the rows of every layer pair, not just the benchmark's own. shared_from_this needs a
// database that a shared_ptr already owns.
void Empty(db::Database& database) {
  db::Query clear(database.shared_from_this(), "DELETE FROM Intersections");
  clear.exec();
}

int Append(db::Database& database, db::Table& table, const TLocalArray<PlgIntersPrms_cl, 1>& overlay) {
  database.begin();
  int rows = 0;
  for (int i = 0; i < overlay.Count(); ++i)
    for (int j = 0; j < overlay[i].Intersections.Count(); ++j) {
      table.append();
      table.fieldByName("FirstLayer").setInt(kFirst);
      table.fieldByName("FirstPGInfo").setInt(overlay[i].Info);
      table.fieldByName("SecondLayer").setInt(kSecond);
      table.fieldByName("SecondPGInfo").setInt(overlay[i].Intersections[j].Info);
      table.fieldByName("InterArea").setFloat(overlay[i].Intersections[j].Area);
      table.post();
      ++rows;
    }
  database.commit();
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/trv-isect-XXXXXX";
  const std::string dir = std::string(mkdtemp(pattern)) + "/";
  TMapCommonDB common;
  common.CreateTables(dir);
  common.OpenTables(dir);
  db::Table& table = *common.Intersections();
  db::Database& database = table.database();
  const TLocalArray<PlgIntersPrms_cl, 1> overlay = Overlay();
  // Starting values in seconds, far above a real run, so the first pair replaces them.
  double anchor = 1e9, stored = 1e9;
  for (int pair = 0; pair < kPairs; ++pair) {
    Empty(database);
    anchor = std::min(anchor, Seconds([&] { return Append(database, table, overlay); }));
    // Emptied again outside the timed part: otherwise StoreOverlay would also have to clear the 10
    // 000 rows Append just left.
    Empty(database);
    stored = std::min(stored, Seconds([&] {
                        common.StoreOverlay(kFirst, kSecond, overlay, 0);
                        return 0;
                      }));
  }
  // The ratio divides the two best times, which may come from different pairs; above 1 the overlay
  // way is the slower.
  std::printf("%d intersections: appended through the table layer %.1f ms, stored as an overlay %.1f ms; ratio %.2f\n",
              kPolygons * kPerPolygon, anchor * 1e3, stored * 1e3, stored / anchor);
  common.Close();
  std::filesystem::remove_all(dir);
  benchmark::Shutdown();
  return 0;
}
