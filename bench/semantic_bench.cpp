// The cadastre database on the two figures a surveyor notices: making the database of a new layer
// (aim: under 1 s) and finding a property by its cadastral number in a town of 200 000 properties
// (aim: under 0.2 ms), with the register report (paired with its statement in raw SQLite) and the
// renumbering of a district on that town.
// The lookup through the table layer runs paired with the same lookup in raw SQLite on the same
// file, a prepared statement on the same unique index, as its anchor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/sd_base.h"
#include "bench/paired_runs.h"
#include "bench/town_map.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

constexpr int kProperties = 200000;
constexpr int kPerDistrict = 2000;  // properties per district: 100 districts

std::filesystem::path scratch() {
  static const std::filesystem::path root = [] {
    char pattern[] = "/tmp/trvsem-bench-XXXXXX";
    return std::filesystem::path(mkdtemp(pattern));
  }();
  return root;
}

// The districts of the register report, whose properties each have an owner and a right
// registered by a deed of their own.
constexpr int kFirstReported = 10, kLastReported = 14;
constexpr int kReportedRows = (kLastReported - kFirstReported + 1) * kPerDistrict;

// The town: land properties 1..2000 of every district, every tenth with a building on it.
const std::string& town() {
  static const std::string folder = [] {
    const std::string dir = (scratch() / "Town").string() + "/";
    semantic::createCadastreTables(dir);
    auto database = db::Database::open(dir);
    db::Table imoti(database, "IMOTI"), persons(database, "Persons"), docs(database, "DOCS"), prava(database, "PRAVA"),
        izdateli(database, "Izdateli");
    for (db::Table* t : {&imoti, &persons, &docs, &prava, &izdateli}) t->open();
    database->begin();
    izdateli.append();
    izdateli.fieldByName("Name").setString("Служба по вписванията");
    izdateli.fieldByName("Eknm").setInt(kTownEkatte);
    izdateli.fieldByName("CodIzd").setInt(1);
    izdateli.post();
    for (int k = 0; k < kProperties; ++k) {
      const int district = k / kPerDistrict + 1, property = k % kPerDistrict + 1;
      imoti.append();
      imoti.fieldByName("EKNM").setInt(kTownEkatte);
      imoti.fieldByName("IDENTM").setInt(district);
      imoti.fieldByName("IDENTI").setInt(property);
      imoti.fieldByName("IDENTN").setInt(property % 10 == 0 ? 1 : 0);
      imoti.fieldByName("IDENTA").setInt(0);
      imoti.fieldByName("GR_ID").setInt(k + 1);
      imoti.fieldByName("GRAREA").setFloat(500.0 + k % 700);
      imoti.post();
      if (district >= kFirstReported && district <= kLastReported) {
        persons.append();
        persons.fieldByName("Person").setString(std::to_string(7000000000LL + k));
        persons.fieldByName("Name").setString("Собственик Номер " + std::to_string(k));
        persons.post();
        docs.append();
        docs.fieldByName("DOCTYPE").setInt(1);
        docs.fieldByName("DOCNUM").setString(std::to_string(k) + "/2023");
        docs.fieldByName("DOCDATE").setDate(45000);
        docs.fieldByName("IZDATEL").setInt(izdateli.fieldByName("ID").asInt());
        docs.post();
        prava.append();
        prava.fieldByName("IMOT_ID").setInt(imoti.fieldByName("ID").asInt());
        prava.fieldByName("PERSON_ID").setInt(persons.fieldByName("ID").asInt());
        prava.fieldByName("REGDOC").setInt(docs.fieldByName("ID").asInt());
        prava.fieldByName("REGDATE").setDate(45000);
        prava.post();
      }
      if (k % 20000 == 19999) {
        database->commit();
        database->begin();
      }
    }
    database->commit();
    return dir;
  }();
  return folder;
}

struct Number {
  int district, property, building;
};

Number randomNumber(std::mt19937& rng) {
  std::uniform_int_distribution<int> k(0, kProperties - 1);
  const int i = k(rng);
  const int property = i % kPerDistrict + 1;
  return {i / kPerDistrict + 1, property, property % 10 == 0 ? 1 : 0};
}

void BM_CreateCadastreDatabase(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    const std::string dir = (scratch() / ("New" + std::to_string(n++))).string() + "/";
    semantic::createCadastreTables(dir);
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateCadastreDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FindPropertyByNumber(benchmark::State& state) {
  db::Table imoti(db::Database::open(town()), "IMOTI");
  imoti.setIndexName("IMOTIUNIQUE");
  imoti.open();
  std::mt19937 rng(11);
  for (auto _ : state) {
    const Number n = randomNumber(rng);
    if (!imoti.findKey({kTownEkatte, n.district, n.property, n.building, 0})) state.SkipWithError("property not found");
    benchmark::DoNotOptimize(imoti.fieldByName("ID").asInt());
  }
}

void BM_FindPropertyByNumberRawSqlite(benchmark::State& state) {
  sqlite3* handle = nullptr;
  sqlite3_open_v2((town() + "tables.sqlite").c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(handle,
                     "SELECT * FROM IMOTI WHERE EKNM=?1 AND IDENTM=?2 AND IDENTI=?3 AND IDENTN=?4 AND IDENTA=?5", -1,
                     &statement, nullptr);
  std::mt19937 rng(11);
  for (auto _ : state) {
    const Number n = randomNumber(rng);
    sqlite3_bind_int(statement, 1, kTownEkatte);
    sqlite3_bind_int(statement, 2, n.district);
    sqlite3_bind_int(statement, 3, n.property);
    sqlite3_bind_int(statement, 4, n.building);
    sqlite3_bind_int(statement, 5, 0);
    if (sqlite3_step(statement) != SQLITE_ROW) state.SkipWithError("property not found");
    benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  sqlite3_close(handle);
}

// Paired: the layer and its anchor in turn, three times each.
BENCHMARK(BM_FindPropertyByNumber)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_FindPropertyByNumberRawSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(3);

class TownCadaster : public CSDBase {
public:
  TownCadaster() : CSDBase(kCadastre, nullptr) { Open(town(), 0); }
  void CreateNew() override {}
  void CheckStructure(const std::string&) override {}
};

// The register report over five districts: 10 000 properties (aim: under 100 ms).
void BM_RegisterReportOfTenThousand(benchmark::State& state) {
  TownCadaster cadaster;
  TownMap map;
  CSDImoti imoti(&cadaster, &map);
  for (auto _ : state) {
    TSDImotBaseData lower, upper;
    lower.identm = kFirstReported;
    upper.identm = kLastReported;
    auto q = imoti.QueryImotiRange(false, &lower, &upper, 45000);
    if (q->recordCount() != kReportedRows) state.SkipWithError("wrong row count");
  }
}
BENCHMARK(BM_RegisterReportOfTenThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same report paired with its statement stepped through raw SQLite on the same file, every
// value of every row read, as its anchor: the ratio is what keeping the rows costs above the
// engine's own work. Best of nine pairs, the ratio as a counter.
void BM_RegisterReportPaired(benchmark::State& state) {
  TownCadaster cadaster;
  TownMap map;
  CSDImoti imoti(&cadaster, &map);
  std::string sql;
  auto report = [&] {
    TSDImotBaseData lower, upper;
    lower.identm = kFirstReported;
    upper.identm = kLastReported;
    auto q = imoti.QueryImotiRange(false, &lower, &upper, 45000);
    sql = q->sql();
    return q->recordCount();
  };
  report();
  sqlite3* handle = nullptr;
  sqlite3_open_v2((town() + "tables.sqlite").c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
  for (const auto& [name, value] : {std::pair{":lom", kFirstReported},
                                    {":loi", 0},
                                    {":lon", 0},
                                    {":loa", 0},
                                    {":upm", kLastReported + 1},
                                    {":upi", 0},
                                    {":upn", 0},
                                    {":upa", 0}})
    sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, name), value);
  auto raw = [&] {
    std::uint64_t sum = 0;
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_INTEGER: sum += static_cast<std::uint64_t>(sqlite3_column_int64(statement, c)); break;
          case SQLITE_FLOAT: sum += static_cast<std::uint64_t>(sqlite3_column_double(statement, c)); break;
          case SQLITE_TEXT:
            sum += *sqlite3_column_text(statement, c) + static_cast<std::uint64_t>(sqlite3_column_bytes(statement, c));
            break;
          default: break;
        }
      }
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_reset(statement);
    return rows;
  };
  if (raw() != kReportedRows) state.SkipWithError("wrong row count of the anchor");
  for (auto _ : state) {
    const auto [anchor, layer] = BestOfPairs(9, raw, report);
    state.counters["layer_ms"] = layer * 1e3;
    state.counters["sqlite_ms"] = anchor * 1e3;
    state.counters["ratio"] = layer / anchor;
  }
  sqlite3_finalize(statement);
  sqlite3_close(handle);
}
BENCHMARK(BM_RegisterReportPaired)->Unit(benchmark::kMillisecond)->Iterations(1);

// Moving a district of 2 000 properties with their rights and deeds to another number and back (aim:
// a block of 1 000 under 1 s).
void BM_RenumberDistrict(benchmark::State& state) {
  TownCadaster cadaster;
  TownMap map;
  CSDImoti imoti(&cadaster, &map);
  bool moved = false;
  for (auto _ : state) {
    imoti.RenumberDistrict(moved ? 1000 : kFirstReported, moved ? kFirstReported : 1000);
    moved = !moved;
  }
  if (moved) imoti.RenumberDistrict(1000, kFirstReported);
}
BENCHMARK(BM_RenumberDistrict)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(scratch());
  return 0;
}
