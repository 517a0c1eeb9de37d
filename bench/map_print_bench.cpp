// The map print to a 600-dpi PDF: PrintMapToDC of the whole 100 000-chain map of the cell layer
// (bench/cell_grid_layer.h) at 1:10000 in a double frame with the out-of-frame texts, against
// PlotMap of the same window onto a like printer, from paired runs. The frame and the texts may
// cost at most a fifth of the map's own drawing.
#include <benchmark/benchmark.h>

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cstdio>

#include "app/core/document/map_theme_filter.h"
#include "app/gui/reports/print/map_frames.h"
#include "app/gui/reports/print/map_outside.h"
#include "bench/cell_grid_layer.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/reports_program.h"
#include "viewkit/bundles.h"

namespace {

constexpr int kScale = 10000;
constexpr int kPairs = 3;
constexpr double kMaxRatio = 1.2;
constexpr double kOffsetMm = 5;

struct PrintScene : BenchReportsProgram {
  PrintScene() : BenchReportsProgram("map_print_bench") {
    map = &NewCadastreMap();
    TLayer& layer = *map->CurrentLayer;
    layer.BeginRedaction({-1, -1, kColumns * 10 + 1, kRows * 10 + 1}, "");
    FillCells(layer);
    layer.ApplyRedaction();
    map->Map.UpdateExtent(true);
    frame.Current = "К-9-1";
    frame.Above = "К-9-2";
    frame.Below = "К-9-3";
    frame.Left = "К-9-4";
    frame.Right = "К-9-5";
    decoration.Substitute(Services(), "К-9-1", kScale);
  }

  CSDReportServicesImp& Services() { return *map->Reports->Services(); }

  // One page of an A3 PDF printer of 600 dpi, drawn by the step: the size of the file.
  template <class Draw>
  std::uintmax_t OnePage(Draw&& draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((root / "print.pdf").string()));
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    {
      QPainter painter(&printer);
      draw(printer, painter);
    }
    return std::filesystem::file_size(root / "print.pdf");
  }

  std::uintmax_t Print() {
    return OnePage([&](QPrinter& printer, QPainter& painter) {
      const double perMm = printer.logicalDpiX() / 25.4;
      const TDrawArea sheet{printer.width() / perMm, printer.height() / perMm, perMm, perMm};
      Services().PrintMapToDC(kWorld, sheet, kScale, kOffsetMm, kOffsetMm, 1, 1, painter, &frame, &decoration, {});
    });
  }

  std::uintmax_t Plot() {
    return OnePage([&](QPrinter& printer, QPainter& painter) {
      const double perMm = printer.logicalDpiX() / 25.4;
      const int left = static_cast<int>(std::lround(kOffsetMm * perMm));
      const int width = static_cast<int>(std::lround((kWorld.XMax - kWorld.XMin) / kScale * 1000 * perMm));
      const int height = static_cast<int>(std::lround((kWorld.YMax - kWorld.YMin) / kScale * 1000 * perMm));
      TPrimitives& drawer = Services().Painter();
      drawer.SetTransformation(&kWorld, {left, left, left + width, left + height});
      drawer.Activate(&painter);
      drawer.Set_ViewScale(kScale);
      const TPlotMapFlags flags;
      PlotMap(map->Map, drawer, {}, *map->PrintBundles, &flags,
              map->DisplayThemeFilter ? &map->DisplayThemeFilter->Drawing(nullptr) : nullptr);
      drawer.Deactivate();
      drawer.Set_ViewScale(1000);
    });
  }

  CMapDocument* map = nullptr;
  CDoubleFrame frame;
  CSimpleOutside decoration;
};

void BM_PrintWithFrameAndTextsAgainstPlotMap(benchmark::State& state) {
  static PrintScene scene;
  scene.Plot();  // fills the view caches, as a first paint of the map does
  for (auto _ : state) {
    const auto [plot, print] = BestOfPairs(
        kPairs, [&] { return scene.Plot(); }, [&] { return scene.Print(); });
    const double ratio = print / plot;
    state.counters["plot_pdf_bytes"] = static_cast<double>(scene.Plot());
    state.counters["print_pdf_bytes"] = static_cast<double>(scene.Print());
    state.counters["plot_s"] = plot;
    state.counters["print_s"] = print;
    state.counters["ratio"] = ratio;
    std::printf(
        "map print at 600 dpi: PlotMap %.3f s, PrintMapToDC with frame and texts %.3f s, ratio %.2f (at most %.1f)\n",
        plot, print, ratio, kMaxRatio);
    if (ratio > kMaxRatio) state.SkipWithError("the frame and the texts cost more than a fifth of the map");
  }
}
BENCHMARK(BM_PrintWithFrameAndTextsAgainstPlotMap)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
