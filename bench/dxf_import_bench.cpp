// The import of a cadastral drawing as other programs write it: parcels side by side (closed
// polylines sharing their edges) with a number each. Two drawings, the larger with ten times the
// parcels of the smaller, are imported each into a fresh map: the import must grow linearly (ten
// times the parcels in at most about ten times the time). The larger drawing is written again in
// millimetres and in kilometres, its numbers a thousand times larger or smaller: each imports in at
// most 1.2 times the drawing in metres, paired runs in one process. The floor under it: the
// statements one import of the larger drawing runs, replayed into an empty layer by plain SQLite.
// The anchor outside: GDAL's translation of the same file into a GeoPackage (ogr2ogr, a child
// process), in turn with the read and import of it, the best of several pairs: at most 2 times it
// for the larger drawing, at most 3 times it for a map of long borders (a Voronoi partition of
// some 3 000 areas with kilometre borders of many vertices); shown for every drawing of other
// programs that the tests keep, and for two long arcs through the engine, as a layer that holds
// chains takes them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "bench/fresh_map.h"
#include "bench/paired_runs.h"
#include "bench/recorded_statements.h"
#include "drawlink/dxf_import.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_points.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_reader.h"
#include "drawlink/dxf_texts.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/user_objects.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "utils/message_box.h"

namespace {

using namespace drawlink;

constexpr int kSmallRows = 10, kLargeRows = 100, kColumns = 50;
constexpr double kSide = 20;
constexpr int kLid = 1;
const std::string kMapLayer = "Имоти";
const std::string kLayer = "Имоти";

std::filesystem::path Scratch() {
  static const auto folder =
      std::filesystem::temp_directory_path() / ("dxf_import_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// The metres of one unit of a drawing.
constexpr double kMillimetres = 0.001, kMetres = 1, kKilometres = 1000;

// Rows of parcels side by side, each a closed polyline of four corners with its number inside,
// written in the unit given.
std::string WriteParcels(int rows, double unit = kMetres) {
  DXF_Object d;
  d.create_or_find_layer(kLayer);
  const double side = kSide / unit;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double x = c * side, y = r * side;
      const Point3D corners[] = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
      d.add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, 4, corners, 1, true), kLayer);
      d.add_entity_to_layer(
          std::make_unique<Text_>(WCS_Z, Point3D{x + side / 2, y + side / 2, 0}, origin3D,
                                  std::to_string(r * kColumns + c), 2 / unit, 3, 0, 0, 0, Text_::kNoFont),
          kLayer);
    }
  const char* suffix = unit == kMetres ? "" : unit == kMillimetres ? "_mm" : "_km";
  const std::string file = (Scratch() / ("parcels" + std::to_string(rows) + suffix + ".dxf")).string();
  d.save_to_file(file);
  return file;
}

// A Voronoi partition of a jittered grid of sites a kilometre apart, each area a closed polyline
// with its number inside, as a map of land or of districts is drawn: every border between two
// areas a gentle wave of a vertex every few dozen metres, drawn with each of them, the same points
// either way.
constexpr int kBorderSites = 55;
constexpr double kSiteSpacing = 1000, kBorderStep = 150;

std::string WriteBorders() {
  struct Site {
    double x, y;
  };
  std::mt19937 random(2004);
  const auto jitter = [&] { return (double(random()) / 4294967296.0 - 0.5) * 0.7 * kSiteSpacing; };
  std::vector<Site> sites;
  for (int i = 0; i < kBorderSites; ++i)
    for (int j = 0; j < kBorderSites; ++j) sites.push_back({i * kSiteSpacing + jitter(), j * kSiteSpacing + jitter()});
  // The polygon of an area: each vertex with the label of the edge that leaves it, the other site
  // whose bisector it lies on, or -1 for the frame.
  struct Corner {
    Site at;
    int edge;
  };
  const double low = -kSiteSpacing, high = kBorderSites * kSiteSpacing;
  std::map<std::pair<int, int>, std::vector<Site>> borders;
  DXF_Object d;
  d.create_or_find_layer(kLayer);
  for (int k = 0; k < int(sites.size()); ++k) {
    const Site s = sites[k];
    std::vector<Corner> area{{{low, low}, -1}, {{high, low}, -1}, {{high, high}, -1}, {{low, high}, -1}};
    const int i = k / kBorderSites, j = k % kBorderSites;
    for (int di = -2; di <= 2; ++di)
      for (int dj = -2; dj <= 2; ++dj) {
        const int ni = i + di, nj = j + dj;
        if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= kBorderSites || nj >= kBorderSites) continue;
        const int other = ni * kBorderSites + nj;
        const Site o = sites[other];
        const double mx = (s.x + o.x) / 2, my = (s.y + o.y) / 2, dx = o.x - s.x, dy = o.y - s.y;
        const auto side = [&](const Site& p) { return (p.x - mx) * dx + (p.y - my) * dy; };
        std::vector<Corner> clipped;
        for (std::size_t c = 0; c < area.size(); ++c) {
          const Corner& p = area[c];
          const Corner& q = area[(c + 1) % area.size()];
          const double sp = side(p.at), sq = side(q.at);
          const Site cut{p.at.x + (q.at.x - p.at.x) * sp / (sp - sq), p.at.y + (q.at.y - p.at.y) * sp / (sp - sq)};
          if (sp <= 0) clipped.push_back(p);
          if (sp <= 0 && sq > 0) clipped.push_back({cut, other});
          if (sp > 0 && sq <= 0) clipped.push_back({cut, p.edge});
        }
        area = std::move(clipped);
      }
    std::vector<Point3D> outline;
    for (std::size_t c = 0; c < area.size(); ++c) {
      const Site a = area[c].at, b = area[(c + 1) % area.size()].at;
      const int other = area[c].edge;
      if (other < 0) {
        outline.push_back({a.x, a.y, 0});
        continue;
      }
      // Drawn by the area of the lower number, taken backwards by the other.
      const auto key = std::minmax(k, other);
      auto made = borders.find(key);
      if (made == borders.end()) {
        std::vector<Site> wave;
        const double length = std::hypot(b.x - a.x, b.y - a.y), nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
        const int pieces = std::max(1, int(length / kBorderStep));
        for (int n = 0; n <= pieces; ++n) {
          const double t = double(n) / pieces,
                       off = 0.02 * length * std::sin(std::numbers::pi * t) * std::sin(4 * std::numbers::pi * t);
          wave.push_back({a.x + (b.x - a.x) * t + nx * off, a.y + (b.y - a.y) * t + ny * off});
        }
        if (k > other) std::reverse(wave.begin(), wave.end());
        made = borders.emplace(key, std::move(wave)).first;
      }
      std::vector<Site> wave = made->second;
      if (k > other) std::reverse(wave.begin(), wave.end());
      for (std::size_t n = 0; n + 1 < wave.size(); ++n) outline.push_back({wave[n].x, wave[n].y, 0});
    }
    d.add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, int(outline.size()), outline.data(), 1, true), kLayer);
    d.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, Point3D{s.x, s.y, 0}, origin3D, std::to_string(k), 20, 3, 0, 0,
                                                  0, Text_::kNoFont),
                          kLayer);
  }
  const std::string file = (Scratch() / "borders.dxf").string();
  d.save_to_file(file);
  return file;
}

// Two arcs of about 3 km that cross each other, each a polyline's bulged segment as other
// programs write them, in pieces of the import's 0.5 m, and 24 lines across both: few entities and
// long arcs.
std::string WriteArcs() {
  DXF_Object d;
  d.create_or_find_layer(kLayer);
  constexpr double kRadius = 2000, kTurn = 86 * std::numbers::pi / 180;
  for (const double x : {1000.0, 1500.0}) {
    const Point3D ends[] = {{x + kRadius, 0, 0}, {x + kRadius * std::cos(kTurn), kRadius * std::sin(kTurn), 0}};
    auto arc = std::make_unique<Polyline_>(WCS_Z, 2, ends, 1, false);
    arc->bulges = {std::tan(kTurn / 4), 0};
    d.add_entity_to_layer(std::move(arc), kLayer);
  }
  for (int k = 0; k < 24; ++k) {
    const double a = (3 + 3.5 * k) * std::numbers::pi / 180;
    d.add_entity_to_layer(
        std::make_unique<Line_>(Point3D{1000, 0, 0}, Point3D{1000 + 2600 * std::cos(a), 2600 * std::sin(a), 0}, 1),
        kLayer);
  }
  const std::string file = (Scratch() / "arcs.dxf").string();
  d.save_to_file(file);
  return file;
}

int Read(const std::string& file) {
  TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  return parser.CurveCount;
}

int run = 0;

sqlite3* Connection(FreshMap& m) { return m.map->GetLayer(kLid)->Get_Database()->connection().handle(); }

// `noded` false: every line through chain generation in the layer, as before the noder.
int Import(FreshMap& m, TDXFParser& parser, bool noded = true) {
  TDXFImportExport import(m.map.get(), nullptr);
  import.NodeInMemory = noded;
  import.DefaultLID = kLid;
  // The settings' segment length for arcs and circles; lines cut where they cross.
  import.SegmentLength = 0.5;
  import.IntersectLines = true;
  return import.Import(parser).made;
}

// The import alone, of a drawing read before.
double ImportSeconds(const std::string& file) {
  TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  FreshMap m(Scratch(), run++, kLid, kMapLayer);
  return Seconds([&] { return Import(m, parser); });
}

// The statements an import of the file steps on its layer's connection, in their order, each as
// prepared and with its values; the transaction control and the triggers' own steps left out.
struct StatementLog {
  struct Executed {
    std::string sql;
    std::vector<RecordedStatements::Bound> values;
    // Whether the connection's triggers were on: the import keeps the box indexes of its rows
    // with one statement at the end, the triggers off meanwhile.
    bool triggers = true;
  };
  explicit StatementLog(const std::string& file) {
    TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    FreshMap m(Scratch(), run++, kLid, kMapLayer);
    sqlite3* db = Connection(m);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::Trace, this);
    Import(m, parser);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
  }
  static int Trace(unsigned, void* self, void* statement, void* started) {
    // The trace fires again at each trigger a statement runs, with the trigger's name as its text.
    if (std::string_view(static_cast<const char*>(started)).starts_with("--")) return 0;
    auto* s = static_cast<sqlite3_stmt*>(statement);
    const std::string text = sqlite3_sql(s);
    for (const char* control : {"BEGIN", "COMMIT", "SAVEPOINT", "RELEASE", "ROLLBACK", "PRAGMA", "--"})
      if (text.rfind(control, 0) == 0) return 0;
    char* expanded = sqlite3_expanded_sql(s);
    int triggers = 1;
    sqlite3_db_config(sqlite3_db_handle(s), SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &triggers);
    static_cast<StatementLog*>(self)->executed.push_back(
        {text, RecordedStatements::ValuesOfExpanded(text, expanded), triggers != 0});
    sqlite3_free(expanded);
    return 0;
  }
  std::vector<Executed> executed;
};

bool Writes(const std::string& sql) {
  for (const char* verb : {"INSERT", "UPDATE", "DELETE", "REPLACE"})
    if (sql.rfind(verb, 0) == 0) return true;
  return false;
}

// The log replayed into the empty layer of a fresh map by plain SQLite calls, all of it or only
// its writes (the rows the import leaves, with their indexes): every text prepared once
// beforehand, then each statement bound, stepped to its end with every column read, in one
// transaction. The seconds of the replay.
// `before` runs on the fresh map's connection first, untimed: a part of the layer's schema taken
// away, or a setting of the connection, to tell what it costs; without `trees` the statements that
// fill box indexes are left out too.
double ReplaySeconds(const StatementLog& log, bool writesOnly, const std::string& before = {}, bool trees = true) {
  FreshMap m(Scratch(), run++, kLid, kMapLayer);
  sqlite3* db = Connection(m);
  if (!before.empty() && sqlite3_exec(db, before.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  std::unordered_map<std::string, sqlite3_stmt*> prepared;
  for (const auto& e : log.executed)
    if (auto& s = prepared[e.sql];
        !s && sqlite3_prepare_v3(db, e.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      std::abort();
  std::vector<std::size_t> order;
  order.reserve(log.executed.size());
  for (std::size_t i = 0; i < log.executed.size(); ++i)
    if ((!writesOnly || Writes(log.executed[i].sql)) &&
        (trees || log.executed[i].sql.find("$s$Box") == std::string::npos))
      order.push_back(i);
  const double seconds = Seconds([&] {
    double sum = 0;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int triggers = 1;
    for (const std::size_t i : order) {
      if (log.executed[i].triggers != (triggers != 0))
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, log.executed[i].triggers ? 1 : 0, &triggers);
      sqlite3_stmt* s = prepared.at(log.executed[i].sql);
      RecordedStatements::Bind(s, log.executed[i].values);
      while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) sum += RecordedStatements::Read(s, c);
      sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, &triggers);
    return sum;
  });
  for (const auto& [sql, s] : prepared) sqlite3_finalize(s);
  return seconds;
}

extern "C" char** environ;

// ogr2ogr -f GPKG of the drawing, its output and messages thrown away; false when it failed.
bool Translate(const std::string& dxf) {
  const std::string gpkg = (Scratch() / "translated.gpkg").string();
  std::filesystem::remove(gpkg);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"ogr2ogr", "-f", "GPKG", gpkg, dxf};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "ogr2ogr", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The read of the file and its import into a fresh map, against GDAL's translation of it: the
// best times of `pairs` pairs, the fresh map made untimed before each import.
std::pair<double, double> AgainstTranslation(const std::string& file, int pairs, bool noded = true) {
  std::unique_ptr<FreshMap> m;
  bool translated = true;
  const auto best = BestOfPairs(
      pairs, [&] { return translated = Translate(file) && translated; },
      [&] {
        TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
        parser.FillTree(nullptr, nullptr);
        return Import(*m, parser, noded);
      },
      [&] {
        m.reset();
        m = std::make_unique<FreshMap>(Scratch(), run++, kLid, kMapLayer);
      });
  if (!translated) std::printf("ogr2ogr failed on %s\n", file.c_str());
  return best;
}

void BM_ReadParcels(benchmark::State& state) {
  static const std::string file = WriteParcels(kSmallRows);
  for (auto _ : state) benchmark::DoNotOptimize(Read(file));
}
BENCHMARK(BM_ReadParcels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MessageBoxes::SetPresenter([](const std::string&, const std::string&, int) { return MessageBoxes::IDOK; });
  benchmark::RunSpecifiedBenchmarks();
  const std::string small = WriteParcels(kSmallRows), large = WriteParcels(kLargeRows);
  const StatementLog log(large);
  constexpr int kRuns = 3;
  double smallImport = 1e9, largeImport = 1e9, largeRead = 1e9, replay = 1e9, writes = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    smallImport = std::min(smallImport, ImportSeconds(small));
    largeImport = std::min(largeImport, ImportSeconds(large));
    largeRead = std::min(largeRead, Seconds([&] { return Read(large); }));
    replay = std::min(replay, ReplaySeconds(log, false));
    writes = std::min(writes, ReplaySeconds(log, true));
  }
  const int smallParcels = kSmallRows * kColumns, largeParcels = kLargeRows * kColumns;
  std::printf(
      "Import of %d parcels %.3f s, of %d parcels %.3f s; growth ratio %.2f for %dx the parcels "
      "(must be at most about %d)\n",
      smallParcels, smallImport, largeParcels, largeImport, largeImport / smallImport, largeParcels / smallParcels,
      largeParcels / smallParcels);
  std::printf("Drawing of %d parcels, %.1f MB: read %.3f s, import %.3f s\n", largeParcels,
              std::filesystem::file_size(large) / 1e6, largeRead, largeImport);
  // The same drawing in other units, each in turn with the one in metres.
  for (const auto& [unit, name] : {std::pair{kMillimetres, "millimetres"}, std::pair{kKilometres, "kilometres"}}) {
    const std::string other = WriteParcels(kLargeRows, unit);
    double metres = 1e9, inUnit = 1e9;
    for (int i = 0; i < 9; ++i) {
      metres = std::min(metres, ImportSeconds(large));
      inUnit = std::min(inUnit, ImportSeconds(other));
    }
    std::printf("The drawing in %s: import %.3f s, in metres %.3f s; ratio %.2f (must be at most 1.2)\n", name, inUnit,
                metres, inUnit / metres);
    std::filesystem::remove(other);
  }
  const int entities = 2 * largeParcels;
  std::printf(
      "Floor: its %zu statements (%.1f an entity) replayed by plain SQLite %.3f s, %.1f times the read; "
      "the import %.1f times that\n",
      log.executed.size(), double(log.executed.size()) / entities, replay, replay / largeRead, largeImport / replay);
  const auto written = std::count_if(log.executed.begin(), log.executed.end(),
                                     [](const StatementLog::Executed& e) { return Writes(e.sql); });
  std::printf("Floor of the rows alone: its %td writes (%.1f an entity) replayed %.3f s, %.1f times the read\n",
              written, double(written) / entities, writes, writes / largeRead);
  const auto [translation, imported] = AgainstTranslation(large, 5);
  std::printf("Drawing of %d parcels: read and import %.3f s, ogr2ogr -f GPKG %.3f s; ratio %.2f (must be at most 2)\n",
              largeParcels, imported, translation, imported / translation);
  double translated = 1e9, floor = 1e9;
  for (int i = 0; i < 5; ++i) {
    translated = std::min(translated, Seconds([&] { return Translate(large); }));
    floor = std::min(floor, ReplaySeconds(log, true));
  }
  std::printf("Its floor, the rows alone replayed, %.3f s against ogr2ogr %.3f s: ratio %.2f\n", floor, translated,
              floor / translated);
  const auto [readAnchor, readAlone] = BestOfPairs(
      5, [&] { return Translate(large); }, [&] { return Read(large); });
  std::printf("Its read alone %.3f s against ogr2ogr %.3f s: ratio %.2f\n", readAlone, readAnchor,
              readAlone / readAnchor);
  // What each part of the layer's schema costs of the floor, taken away in turn on top of the one
  // before, and what the connection's settings cost, against the whole floor in the same run.
  {
    std::string dropped;
    for (const char* kind : {"CH", "ND", "TX"})
      for (const char* trigger : {"i", "u", "d"})
        dropped += std::string("DROP TRIGGER \"") + kind + "$s$Box$" + trigger + "\";";
    const std::string noBoxes = dropped;
    for (const char* kind : {"CH", "ND", "TX"}) dropped += std::string("DROP INDEX \"") + kind + "$u$SecondKey\";";
    const std::string noSecond = dropped;
    for (const char* kind : {"CH", "ND", "TX"}) dropped += std::string("DROP INDEX \"") + kind + "$pu$PrimaryKey\";";
    const std::tuple<const char*, std::string, bool> parts[] = {
        {"without the box indexes (no R-tree written)", noBoxes, false},
        {"without them and the second keys", noSecond, false},
        {"without them and both keys (the bare rows)", dropped, false},
        {"with a cache of 256 MB", "PRAGMA cache_size=-262144", true},
        {"with synchronous=NORMAL", "PRAGMA synchronous=NORMAL", true},
    };
    for (const auto& [what, sql, trees] : parts) {
      double whole = 1e9, part = 1e9;
      for (int i = 0; i < 5; ++i) {
        whole = std::min(whole, ReplaySeconds(log, true));
        part = std::min(part, ReplaySeconds(log, true, sql, trees));
      }
      std::printf("  the floor %s: %.3f s, %.2f of the whole floor, %.2f times ogr2ogr\n", what, part, part / whole,
                  part / translated);
    }
  }
  const std::string borders = WriteBorders();
  {
    const auto [t, i] = AgainstTranslation(borders, 3);
    std::printf(
        "Map of %d areas with long borders, %.1f MB: read and import %.3f s, ogr2ogr %.3f s; ratio %.2f "
        "(must be at most 3)\n",
        kBorderSites * kBorderSites, std::filesystem::file_size(borders) / 1e6, i, t, i / t);
    // Its rows: chain generation cuts a border drawn twice at each of its vertices.
    const StatementLog bordersLog(borders);
    const auto [anchor, floor] = BestOfPairs(
        3, [&] { return Translate(borders); }, [&] { return ReplaySeconds(bordersLog, true); });
    std::printf("Its floor, the rows alone (%zu statements) replayed, %.3f s against ogr2ogr %.3f s: ratio %.2f\n",
                bordersLog.executed.size(), floor, anchor, floor / anchor);
  }
  const std::string arcs = WriteArcs();
  for (const bool noded : {true, false}) {
    const auto [t, i] = AgainstTranslation(arcs, 5, noded);
    std::printf("Two arcs of 3 km and 24 lines%s: read and import %.3f s, ogr2ogr %.3f s; ratio %.2f\n",
                noded ? "" : " through the engine", i, t, i / t);
  }
  // Once through chain generation in the layer, for the figure before the noder.
  {
    TDXFParser parser(large, nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    FreshMap m(Scratch(), run++, kLid, kMapLayer);
    int made = 0;
    const double seconds = Seconds([&] { return made = Import(m, parser, false); });
    std::printf("%s through the engine alone: %d made, import %.3f s\n",
                std::filesystem::path(large).filename().c_str(), made, seconds);
  }
  // The drawings of other programs the tests keep.
  std::vector<std::filesystem::path> others;
  for (const char* folder : {"import", "read"})
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRAWLINK_TESTS_DIR) / folder))
      if (entry.path().extension() == ".dxf") others.push_back(entry.path());
  std::sort(others.begin(), others.end());
  for (const auto& file : others) {
    const auto [t, i] = AgainstTranslation(file.string(), 5);
    std::printf("%s/%s, %.0f kB: read and import %.4f s, ogr2ogr %.4f s; ratio %.2f\n",
                file.parent_path().filename().c_str(), file.filename().c_str(), std::filesystem::file_size(file) / 1e3,
                i, t, i / t);
  }
  std::filesystem::remove_all(Scratch());
  benchmark::Shutdown();
  return 0;
}
