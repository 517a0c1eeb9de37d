// The primitive drawer on a map-sized load: 100 000 chains of ten points drawn into a 2000 × 1500
// image through TPrimitives, beside the same lines converted by hand and given straight to the pen,
// so that the drawer's own cost (conversion into its buffer, the bundle dispatch) shows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cmath>
#include <vector>

#include "viewkit/primitives.h"

namespace {

constexpr int kChains = 100000;
constexpr int kPointsPerChain = 10;
constexpr TUWindow kWorld{0, 0, 20000, 15000};

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "primitives_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// Short wavy chains spread over the whole window.
std::vector<TUPoint> Chains() {
  std::vector<TUPoint> points;
  points.reserve(static_cast<std::size_t>(kChains) * kPointsPerChain);
  for (int c = 0; c < kChains; ++c) {
    const std::int64_t n = c;
    const double x0 = static_cast<double>(n * 7919 % 19900) + 0.5, y0 = static_cast<double>(n * 104729 % 14900) + 0.5;
    for (int k = 0; k < kPointsPerChain; ++k) points.push_back({x0 + 10 * k, y0 + 10 * std::sin(k + c)});
  }
  return points;
}

QImage Canvas() {
  QImage image(2000, 1500, QImage::Format_RGB32);
  image.setDotsPerMeterX(10000);
  image.setDotsPerMeterY(10000);
  image.fill(Qt::white);
  return image;
}

void BM_DrawerPolylines(benchmark::State& state) {
  App();
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TPrimitives drawer;
  drawer.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  const TLineBundle line{0, 0, {0xFF, 0, 0}};
  for (auto _ : state) {
    QPainter dc(&image);
    drawer.Activate(&dc);
    for (int c = 0; c < kChains; ++c) drawer.Polyline(line, kPointsPerChain, &points[c * kPointsPerChain]);
    drawer.Deactivate();
  }
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_DrawerPolylines)->Unit(benchmark::kMillisecond);

void BM_PenPolylinesDirect(benchmark::State& state) {
  App();
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TTransformation transformation;
  transformation.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  IPen* pen = Pen_Create();
  std::vector<TDPoint> device(kPointsPerChain);
  std::vector<QPoint> qt(kPointsPerChain);
  for (auto _ : state) {
    QPainter dc(&image);
    for (int c = 0; c < kChains; ++c) {
      transformation.WorldToDevicePnts(&points[c * kPointsPerChain], kPointsPerChain, device.data());
      for (int k = 0; k < kPointsPerChain; ++k) qt[k] = QPoint(device[k].X, device[k].Y);
      pen->DrawSimple(&dc, 0, 0, 0xFF, kPointsPerChain, qt.data());
    }
  }
  pen->Free();
  state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_PenPolylinesDirect)->Unit(benchmark::kMillisecond);

void BM_DrawerFills(benchmark::State& state) {
  App();
  const std::vector<TUPoint> points = Chains();
  QImage image = Canvas();
  TPrimitives drawer;
  drawer.SetTransformation(&kWorld, TDRect{0, 0, 2000, 1500});
  const TPolygonBundle fill{0, 0xFF00, 0, {}, {}, {}, {}, {}};
  for (auto _ : state) {
    QPainter dc(&image);
    drawer.Activate(&dc);
    for (int c = 0; c < kChains / 2; ++c)
      drawer.Polygon(fill, kPointsPerChain, &points[c * kPointsPerChain], 1, nullptr);
    drawer.Deactivate();
  }
  state.SetItemsProcessed(state.iterations() * kChains / 2);
}
BENCHMARK(BM_DrawerFills)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
