// Loading a floor scheme of 2 000 apartments (40 x 50 cells of 10 metres) and 20 090 chains (the
// cell walls and eight short lines in every cell) into an empty layer: the streamer's load from a
// stream in memory against the same CH_Generate, PG_Generate, forming and QuadGenLBs calls made
// straight from the records in memory, in one redaction and one transaction alike. Each side works
// on a fresh copy of one empty layer; paired runs, best of several pairs. Counters: both times in
// milliseconds and the load over the direct calls (goal at most 1.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "bench/paired_runs.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/chain_generate.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_former.h"
#include "utils/memory_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 3;
// The grid fixes the totals that both fills are checked against: 40 * 50 cells give 2 000
// apartments, so the formed count and the sum of linked ids are each compared with kColumns *
// kRows.
constexpr int kColumns = 40, kRows = 50;
constexpr double kCell = 10, kX0 = 1000, kY0 = 2000;
constexpr int kInnerLines = 8;
constexpr int kWallType = 2, kFurnitureType = 1, kApartmentType = 2;

struct Line {
  std::vector<TUPoint> points;
  int type;
};

struct Scheme {
  std::vector<Line> lines;
  std::vector<TUPoint> markers;
};

// The chains come as 41 * 50 = 2 050 vertical walls, then 51 * 40 = 2 040 horizontal ones, then 2
// 000 * 8 = 16 000 inner lines, 20 090 together. Both fills take them in this order, one from the
// vectors and one from the records that Stream writes.
Scheme MakeScheme() {
  Scheme s;
  // Every wall segment between two grid points is a chain of its own, as drawn.
  for (int c = 0; c <= kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      s.lines.push_back({{{kX0 + c * kCell, kY0 + r * kCell}, {kX0 + c * kCell, kY0 + (r + 1) * kCell}}, kWallType});
  // The row index runs up to kRows inclusive because 50 rows of cells need 51 lines of wall.
  // Neighbouring cells share a segment, so no wall is drawn twice.
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      s.lines.push_back({{{kX0 + c * kCell, kY0 + r * kCell}, {kX0 + (c + 1) * kCell, kY0 + r * kCell}}, kWallType});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double x = kX0 + c * kCell, y = kY0 + r * kCell;
      // The lines stand at x + 1 to x + 8 in a cell 10 wide, so none touches a wall; more than
      // eight lines would bring one onto the next wall at x + 10 when i reaches 9.
      for (int i = 0; i < kInnerLines; ++i)
        s.lines.push_back({{{x + 1 + i, y + 2}, {x + 1 + i, y + 3}}, kFurnitureType});
      // The marker lies above the inner lines, which end at y + 3, so it is inside its cell and on
      // no chain. For the first cell it is (1005, 2006).
      s.markers.push_back({x + 5, y + 6});
    }
  return s;
}

// One header and one data object per kind are reused for all the records, so each loop has to set
// again whatever differs from one record to the next. The chains are written before the polygons,
// the same order as in the direct calls.
std::string Stream(const Scheme& s) {
  TMemoryStream memory;
  MemoryPrimitiveStream out(memory);
  CCommonPrimitiveData h;
  h.UserIndex = 1;
  h.Kind = stream_kind::Chain;
  CChainData chain;
  for (const Line& l : s.lines) {
    chain.ChainType = l.type;
    chain.SetPoints(l.points.data(), nullptr, static_cast<int>(l.points.size()));
    CLayerStreamer::WriteRecord(&out, h, chain);
  }
  h.Kind = stream_kind::Polygon;
  CPGData pg;
  pg.PGType = kApartmentType;
  // The polygon records name no boundary chains; they carry a point, a type and an apartment id.
  pg.SetChains(nullptr, 0);
  for (const TUPoint& m : s.markers) {
    pg.Pos = m;
    // The id is 1 for each apartment so that the ids handed to the callback of the load add up to
    // the number of apartments.
    pg.ApartmentID = 1;
    CLayerStreamer::WriteRecord(&out, h, pg);
  }
  // The explicit length keeps zero bytes, which binary records may contain, from ending the string
  // early.
  return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
}

// The process id keeps two benchmark processes running at once out of each other's folders.
fs::path Root() { return fs::temp_directory_path() / ("floor-scheme-" + std::to_string(::getpid())); }

// Builds the base folder that Run copies for each fill. The database is disconnected as the last
// step, before the folder is copied file by file.
void MakeEmptyLayer(const fs::path& folder) {
  fs::create_directories(folder);
  const std::string path = folder.string() + "/";
  TLayer::CreateLayerDatabase(path.c_str(), {kX0, kY0, kX0 + kColumns * kCell, kY0 + kRows * kCell}, 1000, 0.001, 0.001,
                              {300, 300}, 0, nullptr, 0, nullptr, 0x07);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  db::Database::open(path)->disconnect();
}

void Form(TPrimitivePG& polygons, const TUWindow& window) {
  CPolygonFormer(nullptr, nullptr).FormPolygons(&polygons, window);
}

int FormedCount(TLayer& layer) {
  int formed = 0;
  TFind find;
  TPrimitivePG* pg = layer.Get_PG();
  for (bool hit = find.FindFirst(pg, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext())
    formed += pg->Get_IsFormed() ? 1 : 0;
  return formed;
}

// Seconds of one fill of a fresh copy of the empty layer; every apartment must come out formed.
template <class Fill>
double Run(const fs::path& base, benchmark::State& state, Fill fill) {
  // Each run uses the same folder name, so leftovers go first: a recursive copy without an
  // overwrite option fails on files that already exist.
  const fs::path folder = Root() / "run";
  fs::remove_all(folder);
  fs::copy(base, folder, fs::copy_options::recursive);
  const std::string path = folder.string() + "/";
  // The inner block destroys the layer before its database is disconnected and the folder is
  // deleted.
  double seconds = 0;
  {
    TLayer layer(path.c_str(), 0);
    // Only the fill is timed; the copy, the opening of the layer and the check of the result stay
    // outside.
    seconds = Seconds([&] {
      fill(layer);
      return 0;
    });
    if (FormedCount(layer) != kColumns * kRows) state.SkipWithError("an apartment is not formed");
  }
  db::Database::open(path)->disconnect();
  fs::remove_all(folder);
  return seconds;
}

void BM_LoadAgainstDirectCalls(benchmark::State& state) {
  const fs::path base = Root() / "base";
  MakeEmptyLayer(base);
  // The scheme and its bytes are prepared once, outside the timed fills, so the load is not
  // charged for writing the stream.
  const Scheme scheme = MakeScheme();
  const std::string bytes = Stream(scheme);
  double direct = 1e9, load = 1e9;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      direct = std::min(direct, Run(base, state, [&](TLayer& layer) {
                          BulkGeneration scope(layer, CLayerStreamer::kRedactionTitle);
                          for (const Line& l : scheme.lines)
                            CH_Generate(layer.Get_CH(), 1, static_cast<std::uint8_t>(l.type), l.points.data(), nullptr,
                                        static_cast<int>(l.points.size()), false, true, layer.Get_DistanceEps(),
                                        nullptr, nullptr);
                          for (const TUPoint& m : scheme.markers) {
                            int info = 0;
                            PG_Generate(layer.Get_PG(), &info, 1, &m, kApartmentType);
                          }
                          layer.RecalcWindow();
                          const TUWindow plane = BulkGeneration::WholePlaneWindow();
                          // Forming needs the walls and the markers in place, so it follows both
                          // loops, and it covers the whole plane in one call.
                          Form(*layer.Get_PG(), plane);
                          QuadGenLBs(&layer, &plane, 1);
                          scope.Apply();
                        }));
      load = std::min(load, Run(base, state, [&](TLayer& layer) {
                        TMemoryStream memory;
                        memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
                        MemoryPrimitiveStream in(memory);
                        std::int64_t linked = 0;
                        // The callback adds up the ids; with id 1 in each record a complete load
                        // gives 2 000, and a missed apartment makes the sum smaller.
                        CLayerStreamer streamer({}, [&](int, std::int32_t id) { linked += id; });
                        if (!streamer.ReadLayer(&in, &layer) || linked != kColumns * kRows)
                          state.SkipWithError("the load failed");
                      }));
    }
  }
  state.counters["chains"] = static_cast<double>(scheme.lines.size());
  state.counters["apartments"] = static_cast<double>(scheme.markers.size());
  state.counters["direct_ms"] = direct * 1e3;
  state.counters["load_ms"] = load * 1e3;
  state.counters["load_over_direct"] = load / direct;
  fs::remove_all(Root());
}
// One iteration is enough because the body itself repeats the pair kPairs times and keeps the
// smallest time of each side.
BENCHMARK(BM_LoadAgainstDirectCalls)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
