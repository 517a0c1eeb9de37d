// The import of a cadastral drawing as other programs write it: parcels side by side (closed
// polylines sharing their edges) with a number each. Two drawings, the larger with ten times the
// parcels of the smaller, are imported each into a fresh map. The import must grow linearly (ten
// times the parcels in at most about ten times the time) and take at most ten times the reading of
// the same file; main prints both ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_map.h"
#include "bench/paired_runs.h"
#include "drawlink/dxf_import.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_reader.h"
#include "drawlink/dxf_texts.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/user_objects.h"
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

// Rows of parcels side by side, each a closed polyline of four corners with its number inside.
std::string WriteParcels(int rows) {
  DXF_Object d;
  d.create_or_find_layer(kLayer);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double x = c * kSide, y = r * kSide;
      const Point3D corners[] = {{x, y, 0}, {x + kSide, y, 0}, {x + kSide, y + kSide, 0}, {x, y + kSide, 0}};
      d.add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, 4, corners, 1, true), kLayer);
      d.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, Point3D{x + kSide / 2, y + kSide / 2, 0}, origin3D,
                                                    std::to_string(r * kColumns + c), 2, 3, 0, 0, 0, Text_::kNoFont),
                            kLayer);
    }
  const std::string file = (Scratch() / ("parcels" + std::to_string(rows) + ".dxf")).string();
  d.save_to_file(file);
  return file;
}

int Read(const std::string& file) {
  TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  return parser.CurveCount;
}

int run = 0;

// The import alone, of a drawing read before.
double ImportSeconds(const std::string& file) {
  TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  FreshMap m(Scratch(), run++, kLid, kMapLayer);
  return Seconds([&] {
    TDXFImportExport import(m.map.get(), nullptr);
    import.DefaultLID = kLid;
    return import.Import(parser).made;
  });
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
  constexpr int kRuns = 3;
  double smallImport = 1e9, largeImport = 1e9, largeRead = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    smallImport = std::min(smallImport, ImportSeconds(small));
    largeImport = std::min(largeImport, ImportSeconds(large));
    largeRead = std::min(largeRead, Seconds([&] { return Read(large); }));
  }
  const int smallParcels = kSmallRows * kColumns, largeParcels = kLargeRows * kColumns;
  std::printf(
      "Import of %d parcels %.3f s, of %d parcels %.3f s; growth ratio %.2f for %dx the parcels "
      "(must be at most about %d)\n",
      smallParcels, smallImport, largeParcels, largeImport, largeImport / smallImport, largeParcels / smallParcels,
      largeParcels / smallParcels);
  std::printf(
      "Drawing of %d parcels, %.1f MB: read %.3f s, import %.3f s; import/read time ratio %.1f "
      "(must be at most 10)\n",
      largeParcels, std::filesystem::file_size(large) / 1e6, largeRead, largeImport, largeImport / largeRead);
  std::filesystem::remove_all(Scratch());
  benchmark::Shutdown();
  return 0;
}
