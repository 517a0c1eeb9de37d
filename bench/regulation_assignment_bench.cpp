// The automatic assignment over a window: 2 000 regulation contours (35 x 28 m, set off the parcel
// lines by 3 m) on the formed parcel grid of 142 x 142 parcels (20 164 land properties), at 40 per
// cent, against the same overlays (PG_Intersection of every contour with the parcels) plus
// appending the same assignment and place rows through the table layer's cursor in one
// transaction; paired runs, best of several pairs, each on emptied register tables. The figure is
// the cost of the run's lookups, savepoints and bookkeeping over the bare overlay and appends
// (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_assignment_run.h"
#include "app/core/semantic/regulation/regulation_map_link.h"
#include "app/core/semantic/regulation/regulation_tables.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "bench/paired_runs.h"
#include "bench/parcel_grid_layer.h"
#include "platform/db/table.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/polygon_overlay.h"
#include "shapecore/polygon_queries.h"

namespace fs = std::filesystem;
using namespace parcel_grid;

namespace {

constexpr int kSide = 142;  // parcels a side
// The 40 columns of 35 m and the 50 rows of 28 m both span 1 400 m, so the plan is a square.
constexpr int kColumns = 40, kRows = 50;
constexpr double kWidth = 35, kHeight = 28, kOffset = 3;
// Kept negative, as AssignInWindow receives it; OverlayAndAppend turns the sign itself, so -40
// becomes the share 0.4.
constexpr double kThreshold = -40;  // per cent
// Handed out only through BenchLink::MinIntersectionArea; the loop in OverlayAndAppend drops no
// piece by area.
constexpr double kMinPiece = 0.1;
constexpr int kPairs = 3;
constexpr int kEkatte = 68134;
// The databases are opened under these numbers in main and BenchLink looks layers up by them, so
// both places must use the same pair.
constexpr int kCadastreLid = 0, kRegulationLid = 4;
constexpr int kMeetingWindow = 0;

// The contours' edges, rows first, and one marker in each.
std::vector<std::vector<PlanePnt_st>> ContourLines() {
  // Each side of a cell is its own two-point line, and a side shared by two cells is added once:
  // 51 x 40 horizontal and 41 x 50 vertical edges, 4 090 in all.
  std::vector<std::vector<PlanePnt_st>> lines;
  const double x0 = X0 + kOffset, y0 = Y0 + kOffset;
  // Runs to kRows inclusive, since the last row of cells needs its closing edge; the columns below
  // do the same.
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      lines.push_back({{x0 + c * kWidth, y0 + r * kHeight}, {x0 + (c + 1) * kWidth, y0 + r * kHeight}});
  for (int c = 0; c <= kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      lines.push_back({{x0 + c * kWidth, y0 + r * kHeight}, {x0 + c * kWidth, y0 + (r + 1) * kHeight}});
  return lines;
}

void AddContourMarkers(TPrimitivePG* pg) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      pg->InsertRecord();
      // The half steps put the marker in the middle of its cell: the first lies 17.5 m and 14 m in
      // from the plan's corner. Its window shrinks to that one point.
      const TUPoint at{X0 + kOffset + (c + 0.5) * kWidth, Y0 + kOffset + (r + 0.5) * kHeight};
      pg->Set_Pos(at);
      pg->Set_Window({at.x, at.y, at.x, at.y});
      pg->PostRecord(true, true);
    }
}

// A layer of `lines`, formed whole.
std::unique_ptr<TLayer> FormedLayer(const fs::path& folder, const std::vector<std::vector<PlanePnt_st>>& lines,
                                    const std::function<void(TPrimitivePG*)>& markers) {
  // The line layer has to be on disk before TLayer opens the folder, and the polygons are formed
  // between BeginRedaction and ApplyRedaction.
  MakeLineLayer(folder, kSide, lines, markers);
  auto layer = std::make_unique<TLayer>((folder.string() + "/").c_str(), 0);
  layer->BeginRedaction(GridQuad(kSide), "");
  // A failure is only printed; the layer is still applied and returned.
  if (PG_QuadForming(layer->Get_PG(), GridWindow(kSide), nullptr, {}) != 0) std::printf("forming failed\n");
  layer->ApplyRedaction();
  return layer;
}

// Gives the assignment run its two layers and the cadastre data by layer number, and nullptr for
// any other number. It owns none of them: main fills the pointers before the run and keeps the
// objects alive past it.
class BenchLink : public RegulationMapLink {
public:
  TLayer* Layer(int lid) override { return lid == kCadastreLid ? parcels : lid == kRegulationLid ? contours : nullptr; }
  CSDBase* SemanticData(int lid) override { return lid == kCadastreLid ? cadastre : nullptr; }
  double MinIntersectionArea() override { return kMinPiece; }

  TLayer* parcels = nullptr;
  TLayer* contours = nullptr;
  CSDBase* cadastre = nullptr;
};

struct Rows {
  int assignments = 0, places = 0;
};

// Called inside both timed functions, so each side starts from empty tables and bears the cost of
// the deletes alike.
void EmptyRegisters(CSDRegulacia& regulation) {
  for (const char* sql : {"DELETE FROM RegOtrejdania", "DELETE FROM RegPriMesta"})
    semantic::execSql(*regulation.Database, sql);
}

// The same overlays, and the same rows appended through the cursor, in one transaction.
Rows OverlayAndAppend(CSDRegulacia& regulation, BenchLink& link, const std::map<int, std::int32_t>& conturOf,
                      const std::map<int, std::int32_t>& imotOf) {
  Rows rows;
  TPrimitivePG* contours = TPrimitivePG::New(link.contours, true);
  TPrimitivePG* parcels = TPrimitivePG::New(link.parcels, true);
  db::Database& database = *regulation.Database;
  // Both cursors work on the register's own database object, so their appends fall inside the one
  // transaction begun below.
  db::Table assignments(database.shared_from_this(), "RegOtrejdania"),
      places(database.shared_from_this(), "RegPriMesta");
  assignments.open();
  places.open();
  database.begin();
  // Numbers the RegPriMesta rows in one sequence over the whole window; it does not restart with
  // each contour.
  int number = 0;
  for (int info : PolygonsOfWindow(contours, GridWindow(kSide), kMeetingWindow, nullptr)) {
    // Makes the contour the current record, which Get_Area reads and whose overlay is taken next.
    if (!contours->FindRecord(info)) continue;
    const double conturArea = contours->Get_Area();
    TLocalArray<PlgIntersPrms_st, 0> pieces;
    PG_Intersection(contours, parcels, nullptr, &pieces, true);
    for (int i = 0; i < pieces.Count(); ++i) {
      const PlgIntersPrms_st& p = pieces[i];
      const double parcelArea = parcels->FindRecord(p.Info) ? parcels->Get_Area() : 0;
      // Reaching the share of either area is enough. A contour of 980 m2 needs a piece of 392 m2;
      // a piece of 300 m2 still counts if its parcel has at most 750 m2, and otherwise becomes a
      // place.
      const bool assigned = p.Area >= -kThreshold * 0.01 * conturArea || p.Area >= -kThreshold * 0.01 * parcelArea;
      db::Table& t = assigned ? assignments : places;
      t.append();
      t.fieldByName("eknm").setInt(kEkatte);
      // at() throws for a polygon without a row, so the maps must cover every polygon met here;
      // RowsOfPolygons lists them with the same window and mode.
      t.fieldByName("reg_id").setInt(conturOf.at(info));
      t.fieldByName("cad_id").setInt(imotOf.at(p.Info));
      t.fieldByName("area").setFloat(p.Area);
      if (!assigned) t.fieldByName("pri_num").setInt(++number);
      t.post();
      ++(assigned ? rows.assignments : rows.places);
    }
  }
  database.commit();
  TPrimitivePG::Delete(contours);
  TPrimitivePG::Delete(parcels);
  return rows;
}

// Row IDs of the polygons' rows: the land properties of the parcels, the contours of the plan.
template <class Add>
std::map<int, std::int32_t> RowsOfPolygons(TLayer& layer, db::Database& database, Add add) {
  // Maps each polygon's number to the row ID that `add` returns. `add` gets a running number from
  // 1 and must write to `database`, whose single transaction spans all the additions.
  std::map<int, std::int32_t> rows;
  TPrimitivePG* pg = TPrimitivePG::New(&layer, true);
  database.begin();
  int k = 0;
  for (int info : PolygonsOfWindow(pg, GridWindow(kSide), kMeetingWindow, nullptr)) rows[info] = add(info, ++k);
  database.commit();
  TPrimitivePG::Delete(pg);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  // Only takes the command line; no benchmark is registered here, and the timing comes from
  // BestOfPairs.
  benchmark::Initialize(&argc, argv);
  // The process ID keeps simultaneous runs in separate folders.
  const fs::path root = fs::temp_directory_path() / ("regulation-assignment-" + std::to_string(::getpid()));
  auto parcels = FormedLayer(root / "parcels", GridLines(kSide), [](TPrimitivePG* pg) { AddMarkers(pg, kSide); });
  auto contours = FormedLayer(root / "contours", ContourLines(), AddContourMarkers);

  const std::string cadastreFolder = (root / "cadastre").string() + "/", planFolder = (root / "plan").string() + "/";
  semantic::createCadastreTables(cadastreFolder);
  semantic::createTables(planFolder, semantic::regulationTables());
  BenchLink link;
  link.parcels = parcels.get();
  link.contours = contours.get();
  CSDCadaster cadastre(nullptr);
  cadastre.Open(cadastreFolder, kCadastreLid);
  link.cadastre = &cadastre;
  // Holds a pointer to `link`, which is declared earlier and so outlives it.
  CSDRegulacia regulation(nullptr, nullptr, &link);
  regulation.Open(planFolder, kRegulationLid);

  const auto imotOf = RowsOfPolygons(*parcels, *cadastre.Database, [&](int info, int k) {
    TSDImotCommonData number;
    number.eknm = kEkatte;
    // Splits k into a pair that never repeats: k = 999 gives 1 and 1000, k = 1000 gives 2 and 1.
    number.identm = 1 + k / 1000;
    number.identi = 1 + k % 1000;
    number.grarea = 100;
    return cadastre.Imoti().AddImot(number, info);
  });
  const auto conturOf = RowsOfPolygons(*contours, *regulation.Database, [&](int info, int k) {
    TSDRegConturiData d;
    d.eknm = kEkatte;
    // The same split by hundreds: k = 100 gives 2 and 1.
    d.regkv = 1 + k / 100;
    d.regpar = 1 + k % 100;
    d.grarea = kWidth * kHeight;
    return regulation.Conturi().AddContur(d, info);
  });

  // Both are overwritten by every pair, so the check below compares the rows of the last one.
  Rows anchorRows;
  TRegAssignRun run;
  const auto [anchor, measured] = BestOfPairs(
      kPairs,
      [&] {
        EmptyRegisters(regulation);
        anchorRows = OverlayAndAppend(regulation, link, conturOf, imotOf);
        return anchorRows.assignments;
      },
      [&] {
        EmptyRegisters(regulation);
        run = AssignInWindow(regulation, GridWindow(kSide), kThreshold, false, nullptr);
        return run.assignments;
      });
  // The ratio means something only if both sides wrote equally many rows; a difference is printed,
  // but the figures still follow.
  if (run.assignments != anchorRows.assignments || run.places != anchorRows.places || !run.failures.empty())
    std::printf("the run wrote other rows: %d assignments, %d places, %zu failures against %d and %d\n",
                run.assignments, run.places, run.failures.size(), anchorRows.assignments, anchorRows.places);
  std::printf(
      "Automatic assignment of %d contours on %zu parcels (%d assignments, %d places): overlay and appends "
      "%.2f s, the run %.2f s; ratio %.2f\n",
      run.contours, imotOf.size(), run.assignments, run.places, anchor, measured, measured / anchor);
  // The databases are closed and the layers released before their folders are deleted.
  regulation.Close();
  cadastre.Close();
  parcels.reset();
  contours.reset();
  fs::remove_all(root);
  benchmark::Shutdown();
  return 0;
}
