// The primitive drawer on a map-sized load: 100 000 chains of ten points drawn into a 2000 × 1500
// image through TPrimitives, beside the same lines converted by hand and given straight to the pen,
// so that the drawer's own cost (conversion into its buffer, the bundle dispatch) shows; the last line
// gives the two in pairs as a ratio.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "viewkit/primitives.h"

namespace {

constexpr int kChains = 100000;
constexpr int kPointsPerChain = 10;
// The world window has the 4:3 shape of the 2000 × 1500 image, so ten world units fall on one
// pixel along both axes.
constexpr TUWindow kWorld{0, 0, 20000, 15000};

// Short wavy chains spread over the whole window.
std::vector<TUPoint> Chains() {
  std::vector<TUPoint> points;
  points.reserve(static_cast<std::size_t>(kChains) * kPointsPerChain);
  for (int c = 0; c < kChains; ++c) {
    // The product needs 64 bits: at the last chain 99999 * 104729 is about 1.05e10, past the range
    // of int.
    const std::int64_t n = c;
    // The multipliers and remainders scatter the starts repeatably, the same on every run: chain 1
    // starts at 7919.5, 429.5. As x0 stays below 19900 and a chain is 90 units long, its right end
    // stays inside the window.
    const double x0 = static_cast<double>(n * 7919 % 19900) + 0.5, y0 = static_cast<double>(n * 104729 % 14900) + 0.5;
    for (int k = 0; k < kPointsPerChain; ++k) points.push_back({x0 + 10 * k, y0 + 10 * std::sin(k + c)});
  }
  return points;
}

QImage Canvas() {
  QImage image(2000, 1500, QImage::Format_RGB32);
  // A fixed 10 dots per millimetre replaces the resolution QImage would otherwise take from the
  // environment, so sizes derived from it do not vary by machine.
  image.setDotsPerMeterX(10000);
  image.setDotsPerMeterY(10000);
  image.fill(Qt::white);
  return image;
}

int DrawerPolylines(QImage& image, TPrimitives& drawer, const std::vector<TUPoint>& points) {
  const TLineBundle line{0, 0, {0xFF, 0, 0}};
  QPainter dc(&image);
  // The drawer holds the painter only between Activate and Deactivate; the latter must come before
  // dc is destroyed at the end of the function.
  drawer.Activate(&dc);
  for (int c = 0; c < kChains; ++c) drawer.Polyline(line, kPointsPerChain, &points[c * kPointsPerChain]);
  drawer.Deactivate();
  return kChains;
}

// The floor of the drawer: the same chains converted by hand and given straight to the pen.
struct PenDirect {
  // Both buffers get their size once and are reused for each chain, so Draw spends no time on
  // allocation.
  PenDirect() : pen(Pen_Create()), device(kPointsPerChain), qt(kPointsPerChain) {
    transformation.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  }
  // The pen from Pen_Create is owned here and given back through its own Free, not through delete.
  ~PenDirect() { pen->Free(); }
  int Draw(QImage& image, const std::vector<TUPoint>& points) {
    QPainter dc(&image);
    for (int c = 0; c < kChains; ++c) {
      transformation.WorldToDevicePnts(&points[c * kPointsPerChain], kPointsPerChain, device.data());
      // The transformation yields TDPoint while the pen takes QPoint, hence the second copy, which
      // counts in the measured floor.
      for (int k = 0; k < kPointsPerChain; ++k) qt[k] = QPoint(device[k].X, device[k].Y);
      pen->DrawSimple(&dc, 0, 0, 0xFF, kPointsPerChain, qt.data());
    }
    return kChains;
  }
  TTransformation transformation;
  IPen* pen;
  std::vector<TDPoint> device;
  std::vector<QPoint> qt;
};

void BM_DrawerPolylines(benchmark::State& state) {
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TPrimitives drawer;
  drawer.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  // Points, image and transformation are prepared outside the timed loop; each pass draws over the
  // previous one without clearing the image.
  for (auto _ : state) DrawerPolylines(image, drawer, points);
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_DrawerPolylines)->Unit(benchmark::kMillisecond);

void BM_PenPolylinesDirect(benchmark::State& state) {
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  PenDirect direct;
  for (auto _ : state) direct.Draw(image, points);
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_PenPolylinesDirect)->Unit(benchmark::kMillisecond);

void BM_DrawerFills(benchmark::State& state) {
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TPrimitives drawer;
  drawer.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  const TPolygonBundle fill{0, 0xFF00, 0, {}, {}, {}, {}, {}};
  for (auto _ : state) {
    QPainter dc(&image);
    drawer.Activate(&dc);
    // Only the first half of the chains is filled, 50 000 polygons of ten points, and the item
    // count below is halved to match.
    for (int c = 0; c < kChains / 2; ++c)
      drawer.Polygon(fill, kPointsPerChain, &points[c * kPointsPerChain], 1, nullptr);
    drawer.Deactivate();
  }
  state.SetItemsProcessed(state.iterations() * kChains / 2);
}
BENCHMARK(BM_DrawerFills)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, since Qt chooses its platform plugin while constructing
  // it.
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TPrimitives drawer;
  drawer.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  PenDirect direct;
  // The results come back in the order of the callables, in seconds: 0.050 and 0.060 would print
  // as 50.0 ms, 60.0 ms and a ratio of 1.20.
  const auto [floor, drawn] = BestOfPairs(
      5, [&] { return direct.Draw(image, points); }, [&] { return DrawerPolylines(image, drawer, points); });
  std::printf("%d chains: converted by hand to the pen %.1f ms, through the drawer %.1f ms, drawer/by hand %.2f\n",
              kChains, floor * 1e3, drawn * 1e3, drawn / floor);
  return 0;
}
