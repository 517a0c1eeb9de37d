// The canvas fixture's drawing and helpers.
#include "canvas_fixture.h"

#include <QPainter>

#include "viewkit/bundle_records.h"

namespace canvas_test {

// Pictures of different sizes count as differing in every pixel of the first. The mask leaves out
// the alpha byte, so only the colours are compared.
int DiffCount(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

void CanvasFixture::SetUpTestSuite() {
  // QApplication keeps references to argc and argv, so they must be static. The application is
  // created once per process, shared by all suites and never deleted.
  static int argc = 1;
  static char name[] = "viewkit_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// The inverse of World: world y grows upwards and pixel rows downwards. World y 2010 gives row 150
// - 1 - 10 = 139.
QPoint CanvasFixture::Pixel(const TUPoint& p) {
  return QPoint(static_cast<int>(p.x - kX0), kHeight - 1 - static_cast<int>(p.y - kY0));
}

void CanvasFixture::SetUp() {
  canvas.BevelOuter = TPaintPanel::TBevel::None;
  canvas.Color = Qt::white;
  canvas.resize(kWidth, kHeight);
  canvas.OnDraw = [this](TPrimitives& drawer, const TUWindow* update) {
    ++draws;
    const TLineBundle black{0, 0.0, {0x000000, 0, 0}};
    const TUPoint frame[] = {World(10, 10), World(189, 10), World(189, 139), World(10, 139), World(10, 10)};
    drawer.Polyline(black, 5, frame);
    const TUPoint diagonal[] = {World(10, 139), World(189, 10)};
    drawer.Polyline(black, 2, diagonal);
    const TPolygonBundle blue{0, 0xFF0000, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const TUPoint block[] = {World(30, 100), World(60, 100), World(60, 120), World(30, 120)};
    const int sizes[] = {4};
    drawer.Polygon(blue, 4, block, 1, sizes);
    if (extraDraw) extraDraw(drawer, update);
  };
  canvas.show();
  View(TUWindow{kX0, kY0, kX0 + kWidth, kY0 + kHeight});
}

// The handler captures the fixture, so it is removed before the fixture goes away.
void CanvasFixture::TearDown() { canvas.OnDraw = nullptr; }

void CanvasFixture::View(const TUWindow& window) {
  // The transformation is set first, since the redraw uses it.
  canvas.Primitives().SetTransformation(&window, TDRect{0, 0, kWidth, kHeight});
  canvas.Redraw();
}

}  // namespace canvas_test
