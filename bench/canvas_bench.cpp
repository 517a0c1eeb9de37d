// The map canvas over a layer of 100 000 chains, 1920 x 1080 pixels: a repaint of the window from
// the canvas's picture (the widget rendered whole, as a paint event does it), and one step of the
// locator's echo (the cross lines, hint and coordinates taken off and put on again at the next
// cursor position, and the window updated from the event loop). Each figure is also given as a
// ratio to its anchor from paired runs: the picture drawn into an image of the window's size for
// the repaint, a full-width line drawn without XOR for the echo step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/chain_grid_layer.h"
#include "bench/paired_runs.h"
#include "layerstore/map.h"
#include "shapecore/map_draw.h"
#include "viewkit/bundles.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kChains = 100000, kColumns = 400;  // a map of 4 km by 2.5 km
constexpr int kWidth = 1920, kHeight = 1080;

struct Scene {
  Scene() {
    const auto root = std::filesystem::temp_directory_path() / "canvas-bench";
    std::filesystem::remove_all(root);
    const std::string folder = root.string() + "/map/";
    std::filesystem::create_directories(folder);
    map.AddLayer(1, "Кадастър", MakeChainGridLayer("canvas-bench/map/layer", kChains, kColumns, 0xFF));
    map.Save(folder);
    map.Open(folder, 0);
    map.Bundles = &bundles;
    canvas.BevelOuter = TPaintPanel::TBevel::None;
    canvas.Color = Qt::white;
    canvas.resize(kWidth, kHeight);
    canvas.OnDraw = [this](TPrimitives& drawer, const TUWindow* update) {
      DrawMap(map, drawer, {}, bundles, update, nullptr, nullptr, nullptr);
    };
    canvas.show();
    for (int i = 0; i < 100 && !(canvas.windowHandle() && canvas.windowHandle()->isExposed()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const TUWindow all{0, 0, kColumns * 10.0, kChains / kColumns * 10.0};
    canvas.Primitives().SetTransformation(&all, TDRect{0, 0, kWidth, kHeight});
    canvas.Redraw();
    locator.SetFMedia(&canvas);
    locator.FirstDPoint = TDPoint{kWidth / 2, kHeight / 2};
    locator.Start(nullptr, nullptr);
    QCoreApplication::processEvents();
  }

  int Repaint() {
    canvas.render(&window);
    return window.width();
  }
  int EchoStep() {
    x = x % (kWidth - 20) + 1;
    locator.DoMouseMove(&canvas, x, kHeight / 2 + (x & 7));
    QCoreApplication::processEvents();
    return x;
  }
  int DrawPicture() {
    QPainter p(&window);
    p.drawImage(0, 0, canvas.BmpCache().Image());
    return window.width();
  }
  int PlainLine() {
    QPainter p(&copy);
    p.drawLine(0, x, kWidth - 1, x);
    return 0;
  }

  TMap map;
  TBundles bundles;
  TPanelWst canvas;
  TLocator locator;
  QImage window{kWidth, kHeight, QImage::Format_RGB32};
  QImage copy{kWidth, kHeight, QImage::Format_RGB32};
  int x = 1;
};

// Made in main and gone before the application: widgets must not outlive it.
Scene* theScene = nullptr;
Scene& TheScene() { return *theScene; }

void BM_RepaintFromPicture(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.Repaint();
}
BENCHMARK(BM_RepaintFromPicture)->Unit(benchmark::kMicrosecond);

void BM_LocatorEchoStep(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(s.EchoStep());
}
BENCHMARK(BM_LocatorEchoStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  static int qtArgc = 1;
  static char name[] = "canvas_bench";
  static char* qtArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  Scene s;
  theScene = &s;
  benchmark::RunSpecifiedBenchmarks();
  const auto [drawn, repaint] = BestOfPairs(
      30, [&] { return s.DrawPicture(); }, [&] { return s.Repaint(); });
  const auto [line, echo] = BestOfPairs(
      200, [&] { return s.PlainLine(); }, [&] { return s.EchoStep(); });
  std::printf(
      "Canvas %dx%d over %d chains: repaint from the picture %.3f ms (must be under 2), %.2f times "
      "the picture drawn into an image (%.3f ms); locator echo step %.3f ms (must be under 1), %.2f times a plain line "
      "(%.4f ms)\n",
      kWidth, kHeight, kChains, repaint * 1e3, repaint / drawn, drawn * 1e3, echo * 1e3, echo / line, line * 1e3);
  std::fflush(stdout);
  s.locator.Stop();
  benchmark::Shutdown();
  return 0;
}
