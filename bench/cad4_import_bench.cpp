// The CAD4 import of a 100 000-contour map (each contour with its boundary line, label text and
// land property row) into a new map, forming off, against two anchors: the CAD4 reader alone with
// empty callbacks, and the floor, the reader alone plus the rows the import leaves inserted by
// plain SQLite (the same tables, indexes, box-index triggers and pragmas, prepared statements, one
// transaction per database). Best of several pairs; the import must stay within 2x the floor. The
// same is measured at a tenth of the contours, for the import's growth with the map (within 11 for
// ten times the contours), beside the floor's own growth in the same runs. The import with forming
// on and the engine alone (the run's cache off) are printed too. `--contours=N` takes a smaller map
// for a quick run.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "bench/headless_app.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "formatbank/cad4_reader.h"

namespace {

int contours = 100000;
constexpr int kPairs = 3;
constexpr double kLimit = 2.0;
constexpr double kGrowthLimit = 11.0;

// The file of a map of n contours, written once.
const std::string& MapPath(int n) {
  static std::map<int, std::string> paths;
  auto it = paths.find(n);
  if (it == paths.end()) {
    // Named by the process, so that runs side by side write files of their own.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("cad4_import_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".cad"))
                              .string();
    cad4_contour_map::Write(p, n);
    it = paths.emplace(n, p).first;
  }
  return it->second;
}

int ReadOnce(int n) {
  formatbank::TCAD4Reader reader(MapPath(n), nullptr, nullptr);
  reader.Execute();
  return 0;
}

// The table files of the map the import writes: the cadastre layer's and its register's.
std::vector<std::filesystem::path> Files(CMapDocument& map) {
  return {map.Map.GetLayer(0)->Get_Database()->folder() / "tables.sqlite",
          map.RegisterOf(0)->Database->folder() / "tables.sqlite"};
}

sqlite3* Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
  sqlite3_busy_timeout(db, 10000);
  for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA case_sensitive_like=ON",
                             "PRAGMA cache_size=-32768", "PRAGMA temp_store=MEMORY"})
    sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
  return db;
}

// The plain tables of a file (no box index and none of its shadow tables) and their largest rowid.
std::map<std::string, sqlite3_int64> Tables(sqlite3* db) {
  std::map<std::string, sqlite3_int64> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master m WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND sql NOT "
                     "LIKE 'CREATE VIRTUAL%' AND NOT EXISTS (SELECT 1 FROM sqlite_master v WHERE v.sql LIKE "
                     "'CREATE VIRTUAL%' AND m.name IN (v.name || '_node', v.name || '_parent', v.name || '_rowid'))",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) tables[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = 0;
  sqlite3_finalize(s);
  for (auto& [name, largest] : tables) {
    sqlite3_prepare_v2(db, ("SELECT IFNULL(MAX(rowid), 0) FROM \"" + name + "\"").c_str(), -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) largest = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  return tables;
}

// The rows one import left in one table file, to be inserted again as they are.
struct FileRows {
  struct Table {
    std::string insert;
    std::vector<std::vector<sqlite3_value*>> rows;
  };
  std::vector<Table> tables;
  ~FileRows() {
    for (Table& t : tables)
      for (auto& row : t.rows)
        for (sqlite3_value* v : row) sqlite3_value_free(v);
  }
};

void TakeRows(sqlite3* db, const std::map<std::string, sqlite3_int64>& before, FileRows& out) {
  for (const auto& [name, largest] : before) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" WHERE rowid > " + std::to_string(largest)).c_str(), -1, &s,
                       nullptr);
    FileRows::Table table;
    const int columns = sqlite3_column_count(s);
    table.insert = "INSERT INTO \"" + name + "\" VALUES (";
    for (int c = 0; c < columns; ++c) table.insert += c ? ",?" : "?";
    table.insert += ")";
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<sqlite3_value*> row;
      for (int c = 0; c < columns; ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
      table.rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    if (!table.rows.empty()) out.tables.push_back(std::move(table));
  }
}

int InsertRows(const std::filesystem::path& file, const FileRows& rows) {
  sqlite3* db = Open(file);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const FileRows::Table& table : rows.tables) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, table.insert.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      std::abort();
    for (const auto& row : table.rows) {
      for (std::size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(s, static_cast<int>(c) + 1, row[c]);
      if (sqlite3_step(s) != SQLITE_DONE) std::abort();
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  sqlite3_close_v2(db);
  return 0;
}

// The maps of one size in the program.
struct Scene {
  Scene(BenchProgram& program, int n) : program(program), contours(n) {}

  // A new map of the file's settlement under a name of its own, its cadastre layer made.
  CMapDocument& FreshMap() {
    CMapDocument& map = *program.manager.NewDocument();
    map.Name = "Карта " + std::to_string(contours) + "-" + std::to_string(++made);
    map.EKNM = cad4_contour_map::kEkatte;
    map.Create(nullptr);
    map.GetLayer(0, true);
    return map;
  }

  // The import of the file into the map; false when it reported anything but a warning (the map's
  // codes the classifier does not list are the file's, said as warnings).
  bool Import(CMapDocument& map, bool forming, bool cache = true) {
    TImportFilters filters;
    TImportErrorLists lists("bench");
    CErrorMngrImpl sink(lists);
    CCAD4Import import(MapPath(contours), nullptr, &sink, &map, 0, &filters, true, false, true, false);
    import.SetFormContours(forming);
    import.SetRunCache(cache);
    import.Execute();
    int problems = 0;
    for (const TSemError& e : lists.SemErrors)
      if (e.severity > 1 && problems++ == 0) std::printf("  %s\n", e.text.c_str());
    if (lists.GraphErrors.Count() > 0) std::printf("  %s\n", lists.GraphErrors[0].text.c_str());
    return problems + lists.GraphErrors.Count() == 0;
  }

  // The rows an import into a new map leaves, file by file.
  void TakeFloorRows() {
    CMapDocument& map = FreshMap();
    const auto files = Files(map);
    std::vector<std::map<std::string, sqlite3_int64>> before;
    for (const auto& file : files) {
      sqlite3* db = Open(file);
      before.push_back(Tables(db));
      sqlite3_close_v2(db);
    }
    if (!Import(map, false)) std::printf("the import reported problems\n");
    rows.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      sqlite3* db = Open(files[i]);
      TakeRows(db, before[i], rows[i]);
      sqlite3_close_v2(db);
    }
  }

  int Floor(CMapDocument& map) {
    ReadOnce(contours);
    const auto files = Files(map);
    for (std::size_t i = 0; i < files.size(); ++i) InsertRows(files[i], rows[i]);
    return 0;
  }

  BenchProgram& program;
  const int contours;
  std::vector<FileRows> rows;
  int made = 0;
};

struct Figures {
  double reader = 1e9, floor = 1e9, import = 1e9, forming = 0, alone = 0;
};

// One pair of a map: the reader, the floor and the import, the best kept.
void Pair(Scene& scene, Figures& f) {
  const int n = scene.contours;
  f.reader = std::min(f.reader, Seconds([n] { return ReadOnce(n); }));
  CMapDocument& empty = scene.FreshMap();
  f.floor = std::min(f.floor, Seconds([&] { return scene.Floor(empty); }));
  CMapDocument& target = scene.FreshMap();
  f.import = std::min(f.import, Seconds([&] { return scene.Import(target, false); }));
}

void Report() {
  const int tenth = std::max(1, contours / 10);
  BenchProgram program("cad4_import_bench");
  Scene smallScene(program, tenth), scene(program, contours);
  smallScene.TakeFloorRows();
  scene.TakeFloorRows();
  // The two sizes take turns, so that the growth compares runs that met the same machine.
  Figures small, f;
  for (int i = 0; i < kPairs; ++i) {
    Pair(smallScene, small);
    Pair(scene, f);
  }
  CMapDocument& formed = scene.FreshMap();
  f.forming = Seconds([&] { return scene.Import(formed, true); });
  CMapDocument& alone = scene.FreshMap();
  f.alone = Seconds([&] { return scene.Import(alone, false, false); });
  std::printf("CAD4 import of %d contours, best of %d pairs:\n", contours, kPairs);
  std::printf("  reader alone                 %8.3f s\n", f.reader);
  std::printf("  floor (reader + raw inserts) %8.3f s\n", f.floor);
  std::printf("  import, forming off          %8.3f s\n", f.import);
  std::printf("  import, forming on           %8.3f s\n", f.forming);
  std::printf("  import, the engine alone     %8.3f s (the run's cache off, one run: %.2fx the floor)\n", f.alone,
              f.alone / f.floor);
  std::printf("  import / reader %.2fx, import / floor %.2fx (limit %.1fx): %s\n", f.import / f.reader,
              f.import / f.floor, kLimit, f.import / f.floor <= kLimit ? "ok" : "ABOVE THE LIMIT");
  const double growth = f.import / small.import;
  std::printf("  %d contours: import %.3f s, floor %.3f s, import / floor %.2fx\n", tenth, small.import, small.floor,
              small.import / small.floor);
  const double floorGrowth = f.floor / small.floor;
  std::printf("  growth %d -> %d contours: import %.2fx, floor %.2fx (limit %.0fx): %s\n", tenth, contours, growth,
              floorGrowth, kGrowthLimit, growth <= kGrowthLimit ? "ok" : "ABOVE THE LIMIT");
  // The floor's growth is SQLite's own for the same rows (deeper trees, a file past the processor's
  // caches), which a loaded machine raises: what the import adds to it is the import's.
  std::printf("  the import's growth over the floor's %.2fx\n", growth / floorGrowth);
}

void BM_ReadCad4(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce(contours));
}
BENCHMARK(BM_ReadCad4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  ReadCountFlag(argc, argv, "--contours=", contours);
  benchmark::RunSpecifiedBenchmarks();
  Report();
  for (const int n : {std::max(1, contours / 10), contours}) std::filesystem::remove(MapPath(n));
  benchmark::Shutdown();
  return 0;
}
