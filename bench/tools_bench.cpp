// The drawing tools on a 2000 x 1500 image: plain and shaped polylines and line-hatched polygons,
// the primitives a map of 100 000 objects is mostly made of.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tools/drawing_tools.h"

namespace {

QImage Canvas() {
  QImage image(2000, 1500, QImage::Format_RGB32);
  image.setDotsPerMeterX(4000);  // 4 pixels per millimetre, a screen's resolution
  image.setDotsPerMeterY(4000);
  image.fill(Qt::white);
  return image;
}

// Polylines of five points, each within a 60-pixel square somewhere on the image.
std::vector<QPoint> Polylines(int count, int points) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, 1940), y(0, 1440), step(0, 60);
  std::vector<QPoint> all;
  all.reserve(static_cast<std::size_t>(count) * points);
  for (int k = 0; k < count; ++k) {
    const QPoint origin(x(random), y(random));
    for (int p = 0; p < points; ++p) all.push_back(origin + QPoint(step(random), step(random)));
  }
  return all;
}

// One shape: ticks across the line every 10 units and a dash between, bending at the vertices.
const std::uint8_t kShapes[55] = {55, 0, 0,    0,    0x53, 0x46, 1, 0,  12, 0, 0, 0,  // file header, entry at 12
                                  0,  1, 1,    0,    0,    0,    1, 10, 0,  0,        // pattern, 1 unit per mm, pen 1
                                  22, 4, 12,   0,    0,    0,  // commands at 22, 4 points, bend bits 2 and 3
                                  0,  0, 0xFF, 0xFF, 0,    0,    1, 0,  5,  0, 0, 0, 10, 0,
                                  0,  0, 1,    0,    0,    0,    1, 1,  0,  0, 2, 3, 0};

void BM_PlainPolylines(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const std::vector<QPoint> points = Polylines(count, 5);
  IPen* pen = Pen_Create();
  for (auto _ : state) {
    QPainter dc(&image);
    for (int k = 0; k < count; ++k) pen->DrawSimple(&dc, 0, 0.25, 0xFF0000, 5, points.data() + 5 * k);
  }
  pen->Free();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainPolylines)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShapedPolylines(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const std::vector<QPoint> points = Polylines(count, 5);
  const std::uint32_t colors[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  IPen* pen = Pen_Create();
  pen->Set_Shapes(kShapes);
  for (auto _ : state) {
    QPainter dc(&image);
    for (int k = 0; k < count; ++k) pen->DrawShaped(&dc, 1, colors, 0, 5, points.data() + 5 * k);
  }
  pen->Free();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ShapedPolylines)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HatchedPolygons(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const std::vector<QPoint> points = Polylines(count, 5);
  const int pens[2] = {0, 0};
  const std::uint32_t colors[2] = {0x0000FF, 0x00FF00};
  const double angles[2] = {30, -60}, offsets[2] = {0, 0.5}, spacings[2] = {1, 2};
  IBrush* brush = Brush_Create();
  for (auto _ : state) {
    QPainter dc(&image);
    for (int k = 0; k < count; ++k)
      brush->DrawHatched(&dc, 0x1000, 0xCCCCCC, 2, pens, colors, angles, offsets, spacings, 5, points.data() + 5 * k, 1,
                         nullptr);
  }
  brush->Free();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HatchedPolygons)->Arg(50000)->Unit(benchmark::kMillisecond);

// Second argument 1: every text at its own angle, so that no glyph is drawn twice alike.
void BM_Texts(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const double turn = state.range(1) != 0 ? 0.001 : 0;
  const std::vector<QPoint> points = Polylines(count, 1);
  IText* text = Text_Create();
  for (auto _ : state) {
    QPainter dc(&image);
    for (int k = 0; k < count; ++k) text->Draw(&dc, 0x000000, 2.5, 0x01, 0x66, turn * k, &points[k], "Имот 1234");
  }
  text->Free();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Texts)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_Symbols(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const std::vector<QPoint> points = Polylines(count, 1);
  const int codes[2] = {12, 300};
  const std::uint32_t colors[2] = {0x0000FF, 0x000000};
  ISymbol* symbol = Symbol_Create();
  for (auto _ : state) {
    QPainter dc(&image);
    for (int k = 0; k < count; ++k) symbol->Draw(&dc, 3, 2, codes, colors, 0x66, 0, &points[k]);
  }
  symbol->Free();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Symbols)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
