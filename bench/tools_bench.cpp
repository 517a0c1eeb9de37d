// The drawing tools on a 2000 x 1500 image: plain and shaped polylines and line-hatched polygons,
// the primitives a map of 100 000 objects is mostly made of. The last lines time the pen, the brush
// and the text tool in pairs against Qt's painter drawing the same primitives, their floor.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/headless_app.h"
#include "bench/paired_runs.h"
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

// One drawing of `count` five-point polylines through the pen, and the same lines given straight to
// Qt's painter with a one-pixel pen (0.25 mm at 4 pixels per millimetre): the pen's floor.
int PenPolylines(QImage& image, IPen* pen, const std::vector<QPoint>& points) {
  QPainter dc(&image);
  const int count = static_cast<int>(points.size() / 5);
  for (int k = 0; k < count; ++k) pen->DrawSimple(&dc, 0, 0.25, 0xFF0000, 5, points.data() + 5 * k);
  return count;
}
int QtPolylines(QImage& image, const std::vector<QPoint>& points) {
  QPainter dc(&image);
  dc.setPen(QPen(QColor(0, 0, 0xFF), 1));
  const int count = static_cast<int>(points.size() / 5);
  for (int k = 0; k < count; ++k) dc.drawPolyline(points.data() + 5 * k, 5);
  return count;
}

void BM_PlainPolylines(benchmark::State& state) {
  QImage image = Canvas();
  const std::vector<QPoint> points = Polylines(static_cast<int>(state.range(0)), 5);
  IPen* pen = Pen_Create();
  for (auto _ : state) PenPolylines(image, pen, points);
  pen->Free();
  state.SetItemsProcessed(state.iterations() * state.range(0));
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

// Two families of hatch lines through the brush, and Qt's own one-family pattern brush as the floor.
int BrushHatches(QImage& image, IBrush* brush, const std::vector<QPoint>& points) {
  const int pens[2] = {0, 0};
  const std::uint32_t colors[2] = {0x0000FF, 0x00FF00};
  const double angles[2] = {30, -60}, offsets[2] = {0, 0.5}, spacings[2] = {1, 2};
  QPainter dc(&image);
  const int count = static_cast<int>(points.size() / 5);
  for (int k = 0; k < count; ++k)
    brush->DrawHatched(&dc, 0x1000, 0xCCCCCC, 2, pens, colors, angles, offsets, spacings, 5, points.data() + 5 * k, 1,
                       nullptr);
  return count;
}
int QtHatches(QImage& image, const std::vector<QPoint>& points) {
  QPainter dc(&image);
  dc.setPen(Qt::NoPen);
  dc.setBrush(QBrush(QColor(0xFF, 0, 0), Qt::BDiagPattern));
  const int count = static_cast<int>(points.size() / 5);
  for (int k = 0; k < count; ++k) dc.drawPolygon(points.data() + 5 * k, 5);
  return count;
}

void BM_HatchedPolygons(benchmark::State& state) {
  QImage image = Canvas();
  const std::vector<QPoint> points = Polylines(static_cast<int>(state.range(0)), 5);
  IBrush* brush = Brush_Create();
  for (auto _ : state) BrushHatches(image, brush, points);
  brush->Free();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HatchedPolygons)->Arg(50000)->Unit(benchmark::kMillisecond);

// Texts through the text tool, and Qt's painter turning and drawing the same text as the floor.
int ToolTexts(QImage& image, IText* text, const std::vector<QPoint>& points, double turn) {
  QPainter dc(&image);
  const int count = static_cast<int>(points.size());
  for (int k = 0; k < count; ++k) text->Draw(&dc, 0x000000, 2.5, 0x01, 0x66, turn * k, &points[k], "Имот 1234");
  return count;
}
int QtTexts(QImage& image, const std::vector<QPoint>& points, double turn) {
  QPainter dc(&image);
  QFont font = dc.font();
  font.setPixelSize(10);  // 2.5 mm at 4 pixels per millimetre
  dc.setFont(font);
  const QString label = QString::fromUtf8("Имот 1234");
  const int count = static_cast<int>(points.size());
  for (int k = 0; k < count; ++k) {
    dc.save();
    dc.translate(points[k]);
    dc.rotate(-turn * k);
    dc.drawText(0, 0, label);
    dc.restore();
  }
  return count;
}

// Second argument 1: every text at its own angle, so that no glyph is drawn twice alike.
void BM_Texts(benchmark::State& state) {
  QImage image = Canvas();
  const int count = static_cast<int>(state.range(0));
  const double turn = state.range(1) != 0 ? 0.001 : 0;
  const std::vector<QPoint> points = Polylines(count, 1);
  IText* text = Text_Create();
  for (auto _ : state) ToolTexts(image, text, points, turn);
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

// Each tool against Qt's painter drawing the same primitives on the same image, in pairs.
void PrintToolsAgainstQt() {
  QImage image = Canvas();
  const std::vector<QPoint> lines = Polylines(100000, 5), polygons = Polylines(50000, 5), spots = Polylines(100000, 1);
  IPen* pen = Pen_Create();
  IBrush* brush = Brush_Create();
  IText* text = Text_Create();
  const auto print = [](const char* what, std::pair<double, double> times) {
    std::printf("%s: Qt %.1f ms, tool %.1f ms, tool/Qt %.2f\n", what, times.first * 1e3, times.second * 1e3,
                times.second / times.first);
  };
  print("100 000 polylines",
        BestOfPairs(
            5, [&] { return QtPolylines(image, lines); }, [&] { return PenPolylines(image, pen, lines); }));
  print("50 000 hatched polygons (two families against Qt's one)",
        BestOfPairs(
            5, [&] { return QtHatches(image, polygons); }, [&] { return BrushHatches(image, brush, polygons); }));
  print("100 000 turned texts",
        BestOfPairs(
            5, [&] { return QtTexts(image, spots, 0.001); }, [&] { return ToolTexts(image, text, spots, 0.001); }));
  text->Free();
  brush->Free();
  pen->Free();
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintToolsAgainstQt();
  return 0;
}
