// Fills: inside the outline only (holes stay empty), the window system's hatch brushes, and line
// hatches whose lines lie where the clip box, angle, spacing and offset put them.
#include "tools/nx_brush.h"

#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "raster_probe.h"
#include "tools/status_codes.h"

namespace tools {
namespace nx_brush_test {

using test::Canvas;
using test::IsColor;
using test::IsInk;

constexpr QRgb kFill = qRgb(0, 0, 255);
constexpr QRgb kHatch = qRgb(255, 0, 0);

struct Rings {
  std::vector<QPoint> points;
  std::vector<int> sizes;
};

// A triangle with a square hole.
Rings TriangleWithHole() {
  return {{{20, 180}, {180, 180}, {100, 20}, {80, 120}, {120, 120}, {120, 160}, {80, 160}}, {3, 4}};
}

// Where the pixel's centre lies: 1 inside, -1 outside, 0 within a pixel of an edge.
int Side(const Rings& rings, int x, int y) {
  const QPointF centre(x + 0.5, y + 0.5);
  int inside = 0;
  std::size_t at = 0;
  for (int size : rings.sizes) {
    QPolygonF ring;
    for (int k = 0; k < size; ++k) ring << QPointF(rings.points[at + k]);
    at += size;
    for (int k = 0; k < size; ++k) {
      const QPointF a = ring[k];
      const QPointF b = ring[(k + 1) % size];
      const QPointF d = b - a;
      const double t = std::clamp(QPointF::dotProduct(centre - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
      const QPointF n = a + d * t - centre;
      if (std::hypot(n.x(), n.y()) < 1.5) return 0;
    }
    inside ^= ring.containsPoint(centre, Qt::OddEvenFill) ? 1 : 0;
  }
  return inside ? 1 : -1;
}

TEST(NxBrush, SolidFillCoversTheInsideAndLeavesTheHoleAndTheOutside) {
  const Rings rings = TriangleWithHole();
  QImage image = Canvas(200, 200);
  {
    QPainter dc(&image);
    EXPECT_EQ(NxBrush().DrawSimple(&dc, 0, test::Ref(kFill), 7, rings.points.data(), 2, rings.sizes.data()), kOk);
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const int side = Side(rings, x, y);
      if (side == 1) {
        ASSERT_TRUE(IsColor(image, x, y, kFill)) << x << "," << y;
      }
      if (side == -1) {
        ASSERT_FALSE(IsInk(image, x, y)) << x << "," << y;
      }
    }
}

TEST(NxBrush, HatchStyleSelectsTheWindowSystemPattern) {
  struct Case {
    int style;
    int dx, dy;  // the direction along which the pattern's lines run
  };
  const Case cases[] = {{0x1000, 1, 0}, {0x1001, 0, 1}, {0x1002, 1, 1}, {0x1003, 1, -1}};
  const std::vector<QPoint> square = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
  for (const Case& c : cases) {
    QImage image = Canvas(100, 100);
    {
      QPainter dc(&image);
      NxBrush().DrawSimple(&dc, c.style, test::Ref(kFill), 4, square.data(), 1, nullptr);
    }
    int ink = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 20; x < 80; ++x) {
        ink += IsInk(image, x, y) ? 1 : 0;
        ASSERT_EQ(IsInk(image, x, y), IsInk(image, x + c.dx, y + c.dy)) << c.style << " at " << x << "," << y;
      }
    EXPECT_GT(ink, 0) << c.style;
    EXPECT_LT(ink, 60 * 60 / 4) << c.style << ": a pattern, not a solid fill";
  }
}

TEST(NxBrush, BadRingsAreRefused) {
  QImage image = Canvas(20, 20);
  QPainter dc(&image);
  NxBrush brush;
  const QPoint points[4] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
  const int tooMany[2] = {3, 3};
  const int negative[2] = {-1, 4};
  EXPECT_EQ(brush.DrawSimple(&dc, 0, 0, 4, nullptr, 1, nullptr), kBadArguments);
  EXPECT_EQ(brush.DrawSimple(&dc, 0, 0, 4, points, 0, nullptr), kBadArguments);
  EXPECT_EQ(brush.DrawSimple(&dc, 0, 0, 4, points, 2, nullptr), kBadArguments);
  EXPECT_EQ(brush.DrawSimple(&dc, 0, 0, 4, points, 2, tooMany), kBadArguments) << "rings beyond the points";
  EXPECT_EQ(brush.DrawSimple(&dc, 0, 0, 4, points, 2, negative), kBadArguments);
  const int pen[3] = {};
  const std::uint32_t colors[3] = {};
  const double values[3] = {0, 0, 1};
  EXPECT_EQ(brush.DrawHatched(&dc, 0x1000, 0, 3, pen, colors, values, values, values, 4, points, 1, nullptr),
            kBadArguments);
  dc.end();
  EXPECT_EQ(test::InkCount(image, image.rect()), 0);
}

struct Family {
  double angle, offset, spacing;
};

QImage Hatch(int style, const std::vector<Family>& families, const std::vector<QPoint>& ring, QSize size = {200, 200}) {
  QImage image = Canvas(size.width(), size.height());
  std::vector<int> pens(families.size(), 0);
  std::vector<std::uint32_t> colors(families.size(), test::Ref(kHatch));
  std::vector<double> angles, offsets, spacings;
  for (const Family& f : families)
    angles.push_back(f.angle), offsets.push_back(f.offset), spacings.push_back(f.spacing);
  QPainter dc(&image);
  EXPECT_EQ(NxBrush().DrawHatched(&dc, style, test::Ref(kFill), static_cast<int>(families.size()), pens.data(),
                                  colors.data(), angles.data(), offsets.data(), spacings.data(),
                                  static_cast<int>(ring.size()), ring.data(), 1, nullptr),
            kOk);
  return image;
}

const std::vector<QPoint> kSquare = {{20, 20}, {180, 20}, {180, 180}, {20, 180}};  // clip box 20..180

TEST(NxBrush, HatchLinesLieTheSpacingApartFromTheBoxCorner) {
  // 2 mm = 20 pixels; the base line starts at the lower left corner (20, 180) of the clip box.
  struct Case {
    Family family;
    std::function<bool(int x, int y)> onLine;
  };
  const Case cases[] = {
      {{90, 0, 2}, [](int x, int) { return (x - 20) % 20 == 0; }},
      {{90, 0.5, 2}, [](int x, int) { return (x - 25) % 20 == 0; }},  // a quarter step to the right
      {{0, 0, 2}, [](int, int y) { return (180 - y) % 20 == 0; }},
      {{0, 0.5, 2}, [](int, int y) { return (185 - y) % 20 == 0; }},  // against the upward step
      {{45, 0, 2}, [](int x, int y) { return (x - 20 - (180 - y)) % 20 == 0; }},
      {{-45, 0, 2}, [](int x, int y) { return (x - 20 - (y - 20)) % 20 == 0; }},
      {{225, 0, 2}, [](int x, int y) { return (x - 20 - (180 - y)) % 20 == 0; }},  // a half turn more
  };
  for (const Case& c : cases) {
    const QImage image = Hatch(0x1000, {c.family}, kSquare);
    for (int y = 25; y < 175; ++y)
      for (int x = 25; x < 175; ++x) {
        const bool line = c.onLine(x + 1000, y);  // keep the remainders non-negative
        ASSERT_EQ(IsColor(image, x, y, kHatch), line)
            << c.family.angle << "° offset " << c.family.offset << " at " << x << "," << y;
        if (!line) {
          ASSERT_TRUE(IsColor(image, x, y, kFill)) << "background at " << x << "," << y;
        }
      }
  }
}

TEST(NxBrush, HatchStaysInsideThePolygonAndItsBackgroundFlag) {
  const Rings triangle{{{20, 180}, {180, 180}, {100, 20}}, {3}};
  struct Case {
    int style;
    std::vector<Family> families;
    bool background;
    bool lines;
  };
  const Case cases[] = {
      {0x1000, {{30, 0, 1}}, true, true},
      {0x3000, {{30, 0, 1}, {-30, 0, 1}}, false, true},
      {0x1000, {{30, 0, 0}}, true, false},  // no spacing: no lines
      {0x3000, {{30, 0, 0.005}}, false, false},
  };
  for (const Case& c : cases) {
    const QImage image = Hatch(c.style, c.families, triangle.points);
    int lines = 0, background = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const int side = Side(triangle, x, y);
        if (side == -1) {
          ASSERT_FALSE(IsInk(image, x, y)) << c.style << " outside at " << x << "," << y;
        }
        if (side != 1) continue;
        lines += IsColor(image, x, y, kHatch) ? 1 : 0;
        background += IsColor(image, x, y, kFill) ? 1 : 0;
        if (!c.background) {
          ASSERT_FALSE(IsColor(image, x, y, kFill));
        }
      }
    EXPECT_EQ(lines > 0, c.lines) << c.style;
    EXPECT_EQ(background > 0, c.background) << c.style;
  }
}

TEST(NxBrush, NoFamiliesFillLikeTheSimpleFill) {
  QImage simple = Canvas(200, 200);
  {
    QPainter dc(&simple);
    NxBrush().DrawSimple(&dc, 0x1004, test::Ref(kFill), 4, kSquare.data(), 1, nullptr);
  }
  EXPECT_EQ(Hatch(0x1004, {}, kSquare), simple);
}

TEST(NxBrush, HatchKeepsToThePaintersClip) {
  QImage image = Canvas(200, 200);
  const int pen = 0;
  const std::uint32_t color = test::Ref(kHatch);
  const double angle = 90, offset = 0, spacing = 1;
  {
    QPainter dc(&image);
    dc.setClipRect(QRect(50, 50, 40, 40));
    NxBrush().DrawHatched(&dc, 0x1000, test::Ref(kFill), 1, &pen, &color, &angle, &offset, &spacing, 4, kSquare.data(),
                          1, nullptr);
    EXPECT_EQ(dc.clipRegion(), QRegion(50, 50, 40, 40)) << "the clip is restored";
  }
  EXPECT_EQ(test::InkBounds(image), QRect(50, 50, 40, 40));
  for (int x = 50; x < 90; ++x) EXPECT_EQ(IsColor(image, x, 70, kHatch), (x - 50) % 10 == 0) << x;
}

// In XOR mode a line drawn twice vanishes, so every hatch line must be drawn once.
TEST(NxBrush, XorHatchDrawsEachLineOnceSoThatASecondPassErasesIt) {
  QImage image = Canvas(200, 200);
  const int pen = 0;
  const std::uint32_t color = test::Ref(kHatch);
  const double angle = 45, offset = 0, spacing = 2;
  auto pass = [&] {
    QPainter dc(&image);
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    EXPECT_EQ(NxBrush().DrawHatched(&dc, 0x3000, 0, 1, &pen, &color, &angle, &offset, &spacing, 4, kSquare.data(), 1,
                                    nullptr),
              kOk);
  };
  pass();
  for (const QPoint& onBase : {QPoint(100, 100), QPoint(60, 140), QPoint(150, 50)})
    EXPECT_TRUE(IsInk(image, onBase.x(), onBase.y())) << "the base line from the lower left corner";
  EXPECT_TRUE(IsInk(image, 120, 100)) << "a line one step to the right";
  pass();
  EXPECT_EQ(test::InkCount(image, image.rect()), 0);
}

}  // namespace nx_brush_test

}  // namespace tools
