// Reading a DXF file of 1 000 000 polyline vertices (1 000 polylines of 1 000) against a plain loop
// that reads the same file with std::getline and converts codes and coordinates with
// std::from_chars; and importing 100 000 polylines into a layer against creating and reporting the
// same chains with CH_Generate in the same kind of session (a whole-plane redaction under direct
// write, in one transaction). Reading must take at most 2 times its loop, the import at most 1.3
// times its anchor; main prints both ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_map.h"
#include "bench/paired_runs.h"
#include "drawlink/dxf_import.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_reader.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/chain_generate.h"

namespace {

using namespace drawlink;

constexpr int kReadPolylines = 1000, kReadVertices = 1000;
constexpr int kImportPolylines = 100000, kImportVertices = 4;
constexpr int kLid = 1;
const std::string kMapLayer = "Граници";
const std::string kLayer = "Граници";

std::filesystem::path Scratch() {
  static const auto folder = std::filesystem::temp_directory_path() / ("dxf_read_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

std::string WriteDrawing(const char* name, int polylines, int vertices, double spacing) {
  DXF_Object d;
  d.create_or_find_layer(kLayer);
  std::vector<Point3D> points(static_cast<std::size_t>(vertices));
  for (int p = 0; p < polylines; ++p) {
    const double x0 = (p % 300) * spacing, y0 = (p / 300) * spacing;
    for (int i = 0; i < vertices; ++i) points[std::size_t(i)] = {x0 + i * 0.125, y0 + (i % 2) * 0.25, i % 7 * 0.5};
    d.add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, vertices, points.data(), 1, false), kLayer);
  }
  const std::string file = (Scratch() / name).string();
  d.save_to_file(file);
  return file;
}

const std::string& ReadFile() {
  static const std::string file = WriteDrawing("read.dxf", kReadPolylines, kReadVertices, 200);
  return file;
}

// Codes and coordinates of every group, as plainly as it gets.
double PlainLoop() {
  std::ifstream in(ReadFile(), std::ios::binary);
  std::string code, value;
  double sum = 0;
  while (std::getline(in, code) && std::getline(in, value)) {
    int c = 0;
    const auto start = code.find_first_not_of(' ');
    std::from_chars(code.data() + start, code.data() + code.size(), c);
    if (c >= 10 && c < 40) {
      double d = 0;
      std::from_chars(value.data(), value.data() + value.size(), d);
      sum += d;
    }
  }
  return sum;
}

int Read() {
  DXF_Object drawing(ReadFile(), nullptr, DXF_Notices{});
  return drawing.num_layers();
}

const std::string& ImportFile() {
  static const std::string file = WriteDrawing("import.dxf", kImportPolylines, kImportVertices, 3);
  return file;
}

TDXFParser& Parser() {
  static TDXFParser parser(ImportFile(), nullptr, nullptr, DXF_Notices{});
  static const bool counted = (parser.FillTree(nullptr, nullptr), true);
  (void)counted;
  return parser;
}

int Anchor(FreshMap& m) {
  TLayer& layer = *m.map->GetLayer(kLid);
  layer.DirectWrite = 1;
  TTransaction transaction(*layer.Get_Database());
  layer.BeginRedaction({-2147483647, -2147483647, 2147483647, 2147483647}, "");
  TPrimitiveCH* ch = layer.Get_CH();
  std::vector<TUPoint> points(kImportVertices);
  for (const auto& e : Parser().Drawing->layer_lists[0]->entity_lists[0]->entities) {
    const auto& p = static_cast<const Polyline_&>(*e);
    for (int i = 0; i < kImportVertices; ++i)
      points[std::size_t(i)] = {p.vertex_block[std::size_t(i)].x, p.vertex_block[std::size_t(i)].y};
    if (CH_Generate(ch, 0, TDXFImportExport::kChainClass, points.data(), nullptr, kImportVertices, false, true,
                    layer.Get_DistanceEps(), nullptr, nullptr) == 0)
      m.map->FireGenPrimitive(ch);
  }
  layer.ApplyRedaction();
  transaction.Commit();
  layer.ClosePrimTables();
  layer.DirectWrite = 0;
  return m.reported;
}

int Import(FreshMap& m) {
  TDXFImportExport import(m.map.get(), nullptr);
  import.DefaultLID = kLid;
  return import.Import(Parser()).made;
}

// One timed run on a map of its own, numbered `map` in the scratch folder.
double SecondsOnFreshMap(int map, int (*run)(FreshMap&)) {
  FreshMap m(Scratch(), map, kLid, kMapLayer);
  return Seconds([&] { return run(m); });
}

void BM_PlainLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoop());
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Read());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReadFile();
  benchmark::RunSpecifiedBenchmarks();
  const auto [plain, reader] = BestOfPairs(5, PlainLoop, Read);
  std::printf(
      "DXF of %d vertices, %.1f MB: plain loop %.1f ms, reader %.1f ms; reader/loop time ratio %.2f "
      "(must be at most 2)\n",
      kReadPolylines * kReadVertices, std::filesystem::file_size(ReadFile()) / 1e6, plain * 1e3, reader * 1e3,
      reader / plain);
  Parser();
  constexpr int kPairs = 3;
  double anchor = 1e9, import = 1e9;
  for (int i = 0; i < kPairs; ++i) {
    anchor = std::min(anchor, SecondsOnFreshMap(2 * i, Anchor));
    import = std::min(import, SecondsOnFreshMap(2 * i + 1, Import));
  }
  std::printf(
      "Import of %d polylines: CH_Generate and report %.2f s, import %.2f s; import/anchor time ratio %.2f "
      "(must be at most 1.3)\n",
      kImportPolylines, anchor, import, import / anchor);
  std::filesystem::remove_all(Scratch());
  benchmark::Shutdown();
  return 0;
}
