// Forming of the 10 000-parcel grid against two anchors measured in the same run: its raw-SQLite
// floor, which writes the rows that forming leaves into the same layer tables (same indexes and box
// index triggers, same blob sizes, the layer's pragmas and an in-memory temporary store) with the
// fewest statements the versioning allows (the taken mark of each row and one insert of its working
// copy with its new values, in one transaction), and GEOS's polygonize of the same lines. Every run
// starts from a copy of one committed, unformed layer; paired runs, best of several pairs.
// Counters: forming, floor and GEOS in milliseconds, forming over floor (goal at most 1.3),
// forming over GEOS (goal at most 12), and floor over GEOS: how far the durable, indexed floor
// itself lies from GEOS's figure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "bench/parcel_grid_layer.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/database.h"
#include "shapecore/polygon_forming.h"

namespace fs = std::filesystem;
using namespace parcel_grid;

namespace {

constexpr int kSide = 100;
// The machines it runs on swing between a fast and a slow state for seconds at a time: enough pairs
// that both sides meet the fast one.
constexpr int kPairs = 7;
const TQuadWindow kQuad = GridQuad(kSide);
const TUWindow kWindow = GridWindow(kSide);

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

fs::path Root() { return fs::temp_directory_path() / ("forming-floor-" + std::to_string(::getpid())); }

// The committed layer of grid lines and one marker a parcel, nothing formed.
fs::path MakeBase(const std::vector<std::vector<PlanePnt_st>>& lines) {
  const fs::path base = Root() / "base";
  MakeGridLayer(base, kSide, lines);
  return base;
}

fs::path FreshCopy(const fs::path& base, const char* name) {
  const fs::path to = Root() / name;
  CopyLayer(base, to);
  return to;
}

using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
struct Row {
  std::string table;
  std::vector<Value> values;
};

// The working rows forming left (RID < 0), read with a connection of their own.
std::vector<Row> WorkingRows(const fs::path& folder, int& ridColumn, int& infoColumn) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((folder / "tables.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<Row> rows;
  for (const char* table : {"PG", "CH"}) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " WHERE RID < 0").c_str(), -1, &s, nullptr);
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (std::string(sqlite3_column_name(s, c)) == "RID") ridColumn = c;
      if (std::string(sqlite3_column_name(s, c)) == "Info") infoColumn = c;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      Row row{table, {}};
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_INTEGER: row.values.emplace_back(sqlite3_column_int64(s, c)); break;
          case SQLITE_FLOAT: row.values.emplace_back(sqlite3_column_double(s, c)); break;
          case SQLITE_NULL: row.values.emplace_back(); break;
          default:
            row.values.emplace_back(std::string(static_cast<const char*>(sqlite3_column_blob(s, c)),
                                                static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// Seconds of forming every parcel of a fresh copy in one window run.
double Forming(const fs::path& base, benchmark::State& state, std::vector<Row>* left, int* ridColumn, int* infoColumn) {
  const fs::path folder = FreshCopy(base, "forming");
  const std::string path = folder.string() + "/";
  double seconds = 0;
  {
    TLayer layer(path.c_str(), 0);
    layer.BeginRedaction(kQuad, "");
    const auto started = Clock::now();
    if (PG_QuadForming(layer.Get_PG(), kWindow, nullptr, {}) != 0) state.SkipWithError("PG_QuadForming failed");
    seconds = Seconds(started);
    if (left) *left = WorkingRows(folder, *ridColumn, *infoColumn);
    layer.CancelRedaction();
  }
  db::Database::open(path)->disconnect();
  fs::remove_all(folder);
  return seconds;
}

void Bind(sqlite3_stmt* s, int at, const Value& v) {
  if (const auto* i = std::get_if<sqlite3_int64>(&v))
    sqlite3_bind_int64(s, at, *i);
  else if (const auto* d = std::get_if<double>(&v))
    sqlite3_bind_double(s, at, *d);
  else if (const auto* b = std::get_if<std::string>(&v))
    sqlite3_bind_blob(s, at, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
  else
    sqlite3_bind_null(s, at);
}

// Seconds of writing the rows forming left into a fresh copy, two statements a row.
double Floor(const fs::path& base, const std::vector<Row>& rows, int ridColumn, int infoColumn) {
  const fs::path folder = FreshCopy(base, "floor");
  sqlite3* db = nullptr;
  sqlite3_open((folder / "tables.sqlite").c_str(), &db);
  for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA cache_size=-32768",
                             "PRAGMA temp_store=MEMORY"})
    sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
  const auto started = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const char* table : {"PG", "CH"}) {
    const std::size_t columns =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.table == table; })->values.size();
    std::string insert = std::string("INSERT INTO ") + table + " VALUES (?";
    for (std::size_t c = 1; c < columns; ++c) insert += ",?";
    insert += ")";
    sqlite3_stmt *take = nullptr, *add = nullptr;
    sqlite3_prepare_v2(db, (std::string("UPDATE ") + table + " SET RID = ? WHERE Info = ? AND RID = 0").c_str(), -1,
                       &take, nullptr);
    sqlite3_prepare_v2(db, insert.c_str(), -1, &add, nullptr);
    for (const Row& row : rows) {
      if (row.table != table) continue;
      sqlite3_bind_int64(take, 1, -std::get<sqlite3_int64>(row.values[ridColumn]));
      Bind(take, 2, row.values[infoColumn]);
      sqlite3_step(take);
      sqlite3_reset(take);
      for (std::size_t c = 0; c < row.values.size(); ++c) Bind(add, static_cast<int>(c + 1), row.values[c]);
      sqlite3_step(add);
      sqlite3_reset(add);
    }
    sqlite3_finalize(take);
    sqlite3_finalize(add);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = Seconds(started);
  sqlite3_close(db);
  fs::remove_all(folder);
  return seconds;
}

void BM_FormingAgainstFloorAndGeos(benchmark::State& state) {
  const auto lines = GridLines(kSide);
  const fs::path base = MakeBase(lines);
  std::vector<Row> rows;
  int ridColumn = 0, infoColumn = 0;
  Forming(base, state, &rows, &ridColumn, &infoColumn);
  double forming = 1e9, floor = 1e9, geos = 1e9;
  int polygons = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      floor = std::min(floor, Floor(base, rows, ridColumn, infoColumn));
      forming = std::min(forming, Forming(base, state, nullptr, nullptr, nullptr));
      geos = std::min(geos, GeosPolygonize(lines, polygons) / 1e3);
    }
  }
  if (polygons != kSide * kSide) state.SkipWithError("GEOS did not find every parcel");
  state.counters["rows_written"] = static_cast<double>(rows.size());
  state.counters["forming_ms"] = forming * 1e3;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["geos_ms"] = geos * 1e3;
  state.counters["forming_over_floor"] = forming / floor;
  state.counters["forming_over_geos"] = forming / geos;
  state.counters["floor_over_geos"] = floor / geos;
  fs::remove_all(Root());
}
BENCHMARK(BM_FormingAgainstFloorAndGeos)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
