// The thematic filter and the raster readers, each as a ratio to an anchor from paired runs:
// - the 100 000 chains of the cell map drawn through the display filter (on, layer colours, 1 000
//   chains selected, no hatch) against the same drawing without a filter (at most 1.1);
// - the rebuild of eight classifier items and one address item over 100 000 properties against a
//   walk of IMOTI through the table layer's cursor reading the same fields (at most 1.3);
// - the peak resident memory a 10 000 x 10 000 RGB TIFF adds while it loads, against its pixel
//   bytes (at most twice them plus 100 MB).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/raster_loaders.h"
#include "app/core/mapops/theme_filter.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "bench/cell_grid_layer.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "platform/db/table.h"
#include "rasterkit/dibitmap.h"
#include "shapecore/selected_prims.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSelected = 1000;
constexpr int kProperties = 100000;
constexpr int kPairs = 5;
constexpr std::uint32_t kTiffSide = 10000;
constexpr double kMegabyte = 1024.0 * 1024.0;

// The view whose selection the filter highlights.
struct BenchView : IMapViewSelection, ISelectionOwner {
  CSelectedPrims& Selection() override { return selection; }
  void Redraw() override {}
  void ShowSelectedCount(int) override {}
  CSelectedPrims selection{this};
};

// A new map of the program with 100 000 properties in its cadastre, its filters made by the views.
struct DocumentScene : BenchProgram {
  DocumentScene() : BenchProgram("theme_filter_bench") {
    SetThemeFilterMaker([this](CMapDocument& document, bool marking) {
      return std::make_unique<CThemeFilter>(document, &manager, marking);
    });
    CMapDocument& map = NewMap();
    FillProperties(*map.RegisterOf<CSDCadaster>(0), map.EKNM);
    filter = static_cast<CThemeFilter*>(map.DisplayThemeFilter.get());
    for (int criterion : {CThemeFilter::kCriterionVidt, CThemeFilter::kCriterionNtp, CThemeFilter::kCriterionConstr,
                          CThemeFilter::kCriterionFunc, CThemeFilter::kCriterionNtpN14, CThemeFilter::kCriterionVidtN14,
                          CThemeFilter::kCriterionFuncN14, CThemeFilter::kCriterionCategory}) {
      CThemeFilter::TThemeHatch item;
      item.Criteria = criterion;
      item.PredicateMin = 10;
      item.PredicateMax = 12;
      item.Color = 0xFF;
      filter->Hatches.push_back(item);
    }
    CThemeFilter::TThemeHatch address;
    address.LID = 0;
    address.Criteria = CThemeFilter::kCriterionAddress;
    address.PredicateMin = CThemeFilter::kAnyPlace;
    address.PredicateMax = 3;
    filter->Hatches.push_back(address);
    filter->Flags = CThemeFilter::HatchesOn;
  }
  ~DocumentScene() { SetThemeFilterMaker({}); }

  // Properties of district 1 with classifier values and streets that vary from row to row.
  static void FillProperties(CSDCadaster& cadastre, int ekatte) {
    db::Table imoti(cadastre.Database, "IMOTI");
    imoti.open();
    cadastre.Database->begin();
    for (int k = 1; k <= kProperties; ++k) {
      imoti.append();
      for (const auto& [name, value] : {std::pair{"EKNM", ekatte},
                                        {"IDENTM", 1},
                                        {"IDENTI", k},
                                        {"IDENTN", 0},
                                        {"IDENTA", 0},
                                        {"GR_ID", k},
                                        {"VIDT", k % 20},
                                        {"NTP", k % 30},
                                        {"CONSTR", k % 7},
                                        {"FUNC", k % 40},
                                        {"NTP_n14", k % 31},
                                        {"VidT_n14", k % 21},
                                        {"FUNC_n14", k % 41},
                                        {"KAT", k % 11},
                                        {"MESTNOST", k % 5},
                                        {"ULIC", k % 50}})
        imoti.fieldByName(name).setInt(value);
      imoti.post();
    }
    cadastre.Database->commit();
  }

  // The anchor of the rebuild: the same fields of every row through the table layer's cursor.
  std::int64_t WalkProperties() {
    CSDCadaster& cadastre = *manager.Document->RegisterOf<CSDCadaster>(0);
    db::Table imoti(cadastre.Database, "IMOTI");
    imoti.setReadOnly(true);
    imoti.open();
    std::vector<db::Field*> fields;
    for (const char* name : {"IDENTI", "IDENTA", "GR_ID", "VIDT", "NTP", "CONSTR", "FUNC", "NTP_n14", "VidT_n14",
                             "FUNC_n14", "KAT", "MESTNOST", "ULIC"})
      fields.push_back(&imoti.fieldByName(name));
    std::int64_t sum = 0;
    for (imoti.first(); !imoti.eof(); imoti.next())
      for (db::Field* field : fields) sum += field->asInt();
    return sum;
  }

  CThemeFilter* filter = nullptr;
};

DocumentScene& TheDocument() {
  static DocumentScene scene;
  return scene;
}

CellMapScene& TheCells() {
  static CellMapScene scene;
  static const bool warm = (scene.Draw(kWorld), true);  // fills the view caches
  (void)warm;
  return scene;
}

// The display filter as a map view paints through it: on, layer colours, 1 000 chains selected.
struct PaintingFilter {
  PaintingFilter() : filter(*TheDocument().manager.Document, nullptr, false) {
    filter.FiltersEnabled = true;
    filter.Flags = CThemeFilter::LayerColorsOn;
    filter.SetLayerColor(1, true, 0xFF0000);
    for (int info = 1; view.selection.Count() < kSelected; info += 97)
      view.selection.Add({1, prim_kind::Chain, info}, selection_color::kHighlight, true);
    filter.Drawing(&view.Selection());
  }
  BenchView view;
  CThemeFilter filter;
};

void BM_DrawThroughTheFilter(benchmark::State& state) {
  CellMapScene& cells = TheCells();
  static PaintingFilter painting;
  for (auto _ : state) cells.Draw(kWorld, &painting.filter);
  state.counters["records"] = cells.records;
}
BENCHMARK(BM_DrawThroughTheFilter)->Unit(benchmark::kMillisecond);

void BM_RebuildNineItems(benchmark::State& state) {
  DocumentScene& document = TheDocument();
  for (auto _ : state) document.filter->Rebuild();
  state.counters["hatches"] = document.filter->HatchCount();
}
BENCHMARK(BM_RebuildNineItems)->Unit(benchmark::kMillisecond);

// The resident set's peak of the process, in bytes; reset first by ResetPeak.
double PeakResident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}
double Resident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A 10 000 x 10 000 RGB image in LZW strips of 16 rows, rows of a pattern that compresses well.
std::string WriteLargeTiff() {
  const std::string name =
      (fs::temp_directory_path() / ("theme_filter_bench_" + std::to_string(::getpid()) + ".tif")).string();
  TIFF* tiff = TIFFOpen(name.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTiffSide);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTiffSide);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  std::vector<std::uint8_t> row(kTiffSide * 3);
  for (std::uint32_t y = 0; y < kTiffSide; ++y) {
    for (std::uint32_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>((x / 64 + y / 64) & 0xFF);
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);

  // First, while the process is small: the TIFF's load on its own.
  const std::string tiff = WriteLargeTiff();
  ResetPeak();
  const double before = Resident();
  double added = 0;
  {
    const std::unique_ptr<DIBitmap_cl> image = LoadTiff(tiff);
    added = PeakResident() - before;
  }
  fs::remove(tiff);
  const double pixels = 3.0 * kTiffSide * kTiffSide;
  std::printf(
      "TIFF %u x %u RGB: pixels %.0f MB, peak added %.0f MB, peak/pixels %.2f (bound 2 x pixels + 100 MB = "
      "%.0f MB)\n",
      kTiffSide, kTiffSide, pixels / kMegabyte, added / kMegabyte, added / pixels, (2 * pixels) / kMegabyte + 100);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  CellMapScene& cells = TheCells();
  static PaintingFilter painting;
  const auto [plain, filtered] = BestOfPairs(
      kPairs, [&] { return (cells.Draw(kWorld), cells.records); },
      [&] { return (cells.Draw(kWorld, &painting.filter), cells.records); });
  std::printf("Cell map: without a filter %.0f ms, through the filter %.0f ms, filter/plain %.3f (bound 1.1)\n",
              plain * 1e3, filtered * 1e3, filtered / plain);

  DocumentScene& document = TheDocument();
  const auto [walk, rebuild] = BestOfPairs(
      kPairs, [&] { return document.WalkProperties(); },
      [&] { return (document.filter->Rebuild(), document.filter->HatchCount()); });
  std::printf("Rebuild of 9 items over %d properties: walk %.0f ms, rebuild %.0f ms, rebuild/walk %.3f (bound 1.3)\n",
              kProperties, walk * 1e3, rebuild * 1e3, rebuild / walk);
  return 0;
}
