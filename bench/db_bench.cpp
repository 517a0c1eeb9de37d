// The table layer against raw SQLite on the work that decides map speed: appending 100 000
// primitive rows in one transaction, walking them in index order, and window searches (a range on
// XMin of the 6-field index plus the session filter). Each pair runs in the same process on the same
// file, the walk and the windows as paired runs on the same connection; the ratios layer/raw are
// printed at the end (the aim is at most 1.5 for the insert, 1.3 for the walk and the windows).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/paired_runs.h"
#include "platform/db/connection.h"
#include "platform/db/cyrillic_collation.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

constexpr int kRows = 100000;
constexpr int kAlive = 11274306;
constexpr int kToday = 45000;
constexpr double kMaxDx = 50;
constexpr int kWindows = 200;
constexpr int kPairs = 11;

struct Primitive {
  double xmin, ymin, xmax, ymax;
  int info, rid, birth, death, userIndex;
};

const std::vector<Primitive>& primitives() {
  static const std::vector<Primitive> all = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 10000), size(0, kMaxDx);
    std::vector<Primitive> v;
    for (int i = 0; i < kRows; ++i) {
      const double x = pos(rng), y = pos(rng);
      v.push_back(
          {x, y, x + size(rng), y + size(rng), i + 1, i % 50 == 0 ? -3 : 0, 100, i % 20 == 0 ? 200 : kAlive, i % 7});
    }
    return v;
  }();
  return all;
}

const std::vector<db::FieldDef> kFields = {
    {"XMin", db::FieldType::Float},         {"YMin", db::FieldType::Float},
    {"XMax", db::FieldType::Float},         {"YMax", db::FieldType::Float},
    {"Info", db::FieldType::Integer},       {"RID", db::FieldType::SmallInt},
    {"BirthDate", db::FieldType::Integer},  {"DeathDate", db::FieldType::Integer},
    {"UserIndex", db::FieldType::SmallInt}, {"Data", db::FieldType::Blob},
};
const std::vector<db::IndexDef> kIndexes = {{"PrimaryKey", {"XMin", "YMin", "XMax", "YMax", "Info", "RID"}, true, true},
                                            {"SecondKey", {"Info", "RID"}, false, true}};
const char* const kFilter = "Info>0 AND RID>=0 AND BirthDate<=45000 AND DeathDate>45000";

std::filesystem::path folder() {
  static const std::filesystem::path f = [] {
    auto p = std::filesystem::temp_directory_path() / ("trvdb-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return f;
}

std::shared_ptr<db::Database> database() {
  static auto d = db::Database::open(folder().string());
  return d;
}

// A raw connection on the same file, with our collations so that it can read our tables, opened
// and set up as the layer's connections are: the anchor gets the same page cache and no mutex.
sqlite3* raw() {
  static sqlite3* c = [] {
    sqlite3* h = nullptr;
    sqlite3_open_v2((folder() / "tables.sqlite").c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db::registerTextFunctions(h);
    sqlite3_busy_timeout(h, 10000);
    for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA case_sensitive_like=ON",
                               "PRAGMA cache_size=-32768", "PRAGMA temp_store=MEMORY"})
      sqlite3_exec(h, pragma, nullptr, nullptr, nullptr);
    return h;
  }();
  return c;
}

std::map<std::string, double>& timings() {
  static std::map<std::string, double> t;
  return t;
}

// Runs `work` once per iteration and keeps the fastest iteration under `name`: the machine is
// shared, and the minimum is what the code costs without the neighbours' noise.
template <class Work>
void timed(benchmark::State& state, const std::string& name, Work&& work) {
  double best = 1e300;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  auto& slot = timings()[name];
  slot = slot > 0 ? std::min(slot, best) : best;
}

void insertLayer(const char* table) {
  auto d = database();
  d->createTable(table, kFields, kIndexes);
  db::Table t(d, table);
  t.open();
  d->begin();
  for (const Primitive& p : primitives()) {
    t.append();
    t.field(0).setFloat(p.xmin), t.field(1).setFloat(p.ymin), t.field(2).setFloat(p.xmax), t.field(3).setFloat(p.ymax);
    t.field(4).setInt(p.info), t.field(5).setInt(p.rid), t.field(6).setInt(p.birth), t.field(7).setInt(p.death);
    t.field(8).setInt(p.userIndex);
    t.post();
  }
  d->commit();
}

void insertRaw(const char* table) {
  database()->createTable(table, kFields, kIndexes);
  database()->disconnect();
  sqlite3_stmt* s = nullptr;
  sqlite3_exec(raw(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(
      raw(),
      ("INSERT INTO " + std::string(table) +
       " (XMin, YMin, XMax, YMax, Info, RID, BirthDate, DeathDate, UserIndex) VALUES (?,?,?,?,?,?,?,?,?)")
          .c_str(),
      -1, &s, nullptr);
  for (const Primitive& p : primitives()) {
    sqlite3_bind_double(s, 1, p.xmin), sqlite3_bind_double(s, 2, p.ymin), sqlite3_bind_double(s, 3, p.xmax);
    sqlite3_bind_double(s, 4, p.ymax), sqlite3_bind_int(s, 5, p.info), sqlite3_bind_int(s, 6, p.rid);
    sqlite3_bind_int(s, 7, p.birth), sqlite3_bind_int(s, 8, p.death), sqlite3_bind_int(s, 9, p.userIndex);
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_exec(raw(), "COMMIT", nullptr, nullptr, nullptr);
}

void BM_InsertLayer(benchmark::State& state) {
  timed(state, "insert/layer", [] { insertLayer("CH_layer"); });
}
void BM_InsertRaw(benchmark::State& state) {
  timed(state, "insert/raw", [] { insertRaw("CH_raw"); });
}

// Both sides read every field a primitive test looks at (XMin ... UserIndex), as a cursor offers
// the whole row.
double layerRow(db::Table& t) {
  double sum = t.field(0).asFloat() + t.field(1).asFloat() + t.field(2).asFloat() + t.field(3).asFloat();
  for (int i = 4; i < 9; ++i) sum += static_cast<double>(t.field(i).asInt());
  return sum;
}

double rawRow(sqlite3_stmt* s) {
  double sum = sqlite3_column_double(s, 1) + sqlite3_column_double(s, 2) + sqlite3_column_double(s, 3) +
               sqlite3_column_double(s, 4);
  for (int i = 5; i < 10; ++i) sum += static_cast<double>(sqlite3_column_int(s, i));
  return sum;
}

// One walk of the whole table in index order.
double walkLayer(db::Table& t) {
  double sum = 0;
  for (t.first(); !t.eof(); t.next()) sum += layerRow(t);
  return sum;
}

double walkRaw(sqlite3_stmt* s) {
  double sum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) sum += rawRow(s);
  sqlite3_reset(s);
  return sum;
}

// Windows of 100 x 100 m across the map; candidates from the XMin range, tested in C++.
std::vector<std::pair<double, double>> windows() {
  std::vector<std::pair<double, double>> w;
  for (int i = 0; i < kWindows; ++i) w.emplace_back(i * 49.0, i * 37.0);
  return w;
}

bool hits(double xmin, double ymin, double xmax, double ymax, double qx, double qy) {
  return xmin <= qx + 100 && xmax >= qx && ymin <= qy + 100 && ymax >= qy;
}

double windowsLayer(db::Table& t, const std::vector<std::pair<double, double>>& ws) {
  long found = 0;
  double sum = 0;
  for (const auto& [qx, qy] : ws) {
    t.setRange({qx - kMaxDx}, {qx + 100});
    for (; !t.eof(); t.next()) {
      found += hits(t.field(0).asFloat(), t.field(1).asFloat(), t.field(2).asFloat(), t.field(3).asFloat(), qx, qy);
      sum += layerRow(t);
    }
  }
  return sum + static_cast<double>(found);
}

double windowsRaw(sqlite3_stmt* s, const std::vector<std::pair<double, double>>& ws) {
  long found = 0;
  double sum = 0;
  for (const auto& [qx, qy] : ws) {
    sqlite3_bind_double(s, 1, qx - kMaxDx);
    sqlite3_bind_double(s, 2, qx + 100);
    sqlite3_bind_int(s, 3, kToday);
    sqlite3_bind_int(s, 4, kToday);
    while (sqlite3_step(s) == SQLITE_ROW) {
      found += hits(sqlite3_column_double(s, 1), sqlite3_column_double(s, 2), sqlite3_column_double(s, 3),
                    sqlite3_column_double(s, 4), qx, qy);
      sum += rawRow(s);
    }
    sqlite3_reset(s);
  }
  return sum + static_cast<double>(found);
}

// The index-order walk and the window searches, each as paired runs (raw SQLite, then the table
// layer, best of several pairs), so that both sides meet the same state of the shared machine.
void BM_WalkAndWindowPaired(benchmark::State& state) {
  // Run alone (a filter that leaves out the inserts), it writes the table it reads first.
  if (!timings().count("insert/layer")) insertLayer("CH_layer");
  db::Table walk(database(), "CH_layer");
  walk.open();
  db::Table window(database(), "CH_layer");
  window.setFilter(kFilter);
  window.setFiltered(true);
  window.open();
  // The raw side runs on the layer's own connection: both read the same page cache, whose pages the
  // inserts above placed in memory for the layer's connection only.
  sqlite3* same = database()->connection().handle();
  sqlite3_stmt *walkStmt = nullptr, *windowStmt = nullptr;
  sqlite3_prepare_v2(same,
                     "SELECT rowid, XMin, YMin, XMax, YMax, Info, RID, BirthDate, DeathDate, UserIndex FROM CH_layer "
                     "ORDER BY XMin, YMin, XMax, YMax, Info, RID, rowid",
                     -1, &walkStmt, nullptr);
  sqlite3_prepare_v2(same,
                     "SELECT rowid, XMin, YMin, XMax, YMax, Info, RID, BirthDate, DeathDate, UserIndex FROM CH_layer "
                     "WHERE XMin >= ? AND XMin <= ? AND Info > 0 AND RID >= 0 AND BirthDate <= ? AND DeathDate > ? "
                     "ORDER BY XMin, YMin, XMax, YMax, Info, RID, rowid",
                     -1, &windowStmt, nullptr);
  const auto ws = windows();
  for (auto _ : state) {
    const auto [walkRawTime, walkLayerTime] = BestOfPairs(
        kPairs, [&] { return walkRaw(walkStmt); }, [&] { return walkLayer(walk); });
    const auto [windowRawTime, windowLayerTime] = BestOfPairs(
        kPairs, [&] { return windowsRaw(windowStmt, ws); }, [&] { return windowsLayer(window, ws); });
    timings()["walk/raw"] = walkRawTime, timings()["walk/layer"] = walkLayerTime;
    timings()["window/raw"] = windowRawTime, timings()["window/layer"] = windowLayerTime;
    state.counters["walk_over_raw"] = walkLayerTime / walkRawTime;
    state.counters["window_over_raw"] = windowLayerTime / windowRawTime;
  }
  sqlite3_finalize(walkStmt);
  sqlite3_finalize(windowStmt);
}

BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkAndWindowPaired)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nlayer / raw SQLite (aim: insert <= 1.5, walk and window <= 1.3):\n");
  for (const char* work : {"insert", "walk", "window"}) {
    const auto& t = timings();
    const auto layer = t.find(std::string(work) + "/layer"), rawTime = t.find(std::string(work) + "/raw");
    if (layer != t.end() && rawTime != t.end() && rawTime->second > 0)
      std::printf("  %-7s %.2f  (%.2f ms vs %.2f ms)\n", work, layer->second / rawTime->second, layer->second * 1e3,
                  rawTime->second * 1e3);
  }
  sqlite3_close(raw());
  database()->disconnect();
  std::filesystem::remove_all(folder());
  return 0;
}
