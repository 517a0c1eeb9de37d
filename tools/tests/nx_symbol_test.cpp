// Symbols: codes to fonts and characters, the drawing of up to three layers from the default face
// when the symbol fonts are not installed, and the anchor and extent rules.
#include "tools/nx_symbol.h"

#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <numbers>

#include "raster_probe.h"
#include "tools/status_codes.h"

namespace tools {
namespace nx_symbol_test {

using test::Canvas;
using test::InkBounds;

TEST(NxSymbol, CodeSelectsFontAndCharacter) {
  struct Case {
    int code;
    int font;
    int character;
    const char* face;
  };
  const Case cases[] = {
      {0, 0, 33, "NXSYMB00"}, {450, 2, 37, "NXSYMB02"}, {222, 0, 255, "NXSYMB00"}, {223, 1, 33, "NXSYMB01"}};
  for (const Case& c : cases) {
    const SymbolGlyph glyph = GlyphOfCode(c.code);
    EXPECT_EQ(glyph.font, c.font) << c.code;
    EXPECT_EQ(glyph.character, c.character) << c.code;
    EXPECT_EQ(SymbolFontName("NXSYMB", glyph.font).toStdString(), c.face);
  }
}

constexpr int kCodeOfH = 'H' - 33;
constexpr int kCodeOfO = 'O' - 33;

TEST(NxSymbol, LayersAreDrawnInTheirColoursAndAtMostThree) {
  QImage image = Canvas(200, 200);
  NxSymbol tool;
  const int codes[4] = {kCodeOfO, kCodeOfH, 'I' - 33, 'X' - 33};
  const QRgb rgb[4] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 128, 0), qRgb(255, 0, 255)};
  std::uint32_t colors[4];
  for (int k = 0; k < 4; ++k) colors[k] = test::Ref(rgb[k]);
  const QPoint at(100, 100);
  {
    QPainter dc(&image);
    dc.setBackgroundMode(Qt::TransparentMode);
    EXPECT_EQ(tool.Draw(&dc, 8, 4, codes, colors, 0x66, 0, &at), kOk);
    EXPECT_EQ(dc.backgroundMode(), Qt::TransparentMode);
  }
  int seen[4] = {};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      for (int k = 0; k < 4; ++k) seen[k] += test::IsColor(image, x, y, rgb[k]) ? 1 : 0;
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(seen[3], 0) << "a fourth layer is not drawn";
}

TEST(NxSymbol, InkLiesInsideTheExtentAtEveryRotation) {
  for (double degrees : {0.0, 45.0, 90.0, 270.0}) {
    QImage image = Canvas(200, 200);
    NxSymbol tool;
    const int code = kCodeOfH;
    const std::uint32_t color = 0;
    const QPoint at(100, 100);
    QPolygon extent(5);
    const double angle = degrees * std::numbers::pi / 180;
    {
      QPainter dc(&image);
      EXPECT_EQ(tool.CalculateSymbolExtentPoints(&dc, 6, 0x66, angle, &at, code, extent.data()), kOk);
      tool.Draw(&dc, 6, 1, &code, &color, 0x66, angle, &at);
    }
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty()) << degrees;
    EXPECT_TRUE(extent.boundingRect().adjusted(-2, -2, 2, 2).contains(ink)) << degrees;
    EXPECT_NEAR(ink.center().x(), at.x(), 3) << degrees;
    EXPECT_NEAR(ink.center().y(), at.y(), 6) << degrees;
  }
}

TEST(NxSymbol, LeftOrTopAlignmentMovesTheAnchorByAPixel) {
  QImage image = Canvas(50, 50);
  QPainter dc(&image);
  NxSymbol tool;
  const QPoint at(20, 20);
  struct Case {
    std::uint8_t alignment;
    QPoint corner;  // the first extent point relative to the anchor, before the alignment offsets
  };
  for (const Case& c : {Case{0x00, {1, 1}}, Case{0x60, {1, 0}}, Case{0x06, {0, 1}}}) {
    QPoint out[5];
    tool.CalculateSymbolExtentPoints(&dc, 3, c.alignment, 0, &at, kCodeOfH, out);
    const int width = out[2].x() - out[0].x();
    const int height = out[2].y() - out[0].y();
    const QPoint expected = at + c.corner - QPoint((c.alignment >> 4) * width / 12, (c.alignment & 15) * height / 12);
    EXPECT_NEAR(out[0].x(), expected.x(), 1) << int(c.alignment);
    EXPECT_NEAR(out[0].y(), expected.y(), 1) << int(c.alignment);
    if (c.alignment == 0) {
      EXPECT_EQ(out[0], at + c.corner);
    }
  }
}

// A tool that draws many markers keeps the fonts and measures of their characters: drawn in turn
// by one tool, markers of several sizes, layers, alignments and angles, with sizes met again after
// others, give the pixels each gives drawn alone by a new tool, and the same extents.
TEST(NxSymbol, KeptGlyphsDrawAndMeasureAsNewOnes) {
  struct Marker {
    double size;
    int count;
    int codes[3];
    std::uint8_t alignment;
    double angle;
  };
  const Marker markers[] = {
      {3, 1, {kCodeOfO}, 0x66, 0},
      {8, 2, {kCodeOfO, kCodeOfH}, 0x00, 0},
      {3, 1, {kCodeOfH}, 0xCC, 0.5},
      {5, 3, {kCodeOfO, 'I' - 33, 223 + 10}, 0x66, std::numbers::pi / 2},
      {8, 2, {kCodeOfO, kCodeOfH}, 0x6C, -1.2},
      {3, 1, {kCodeOfO}, 0x66, 0},
  };
  const std::uint32_t colors[3] = {test::Ref(qRgb(255, 0, 0)), test::Ref(qRgb(0, 0, 255)), test::Ref(qRgb(0, 128, 0))};
  NxSymbol kept;
  for (int round = 0; round < 2; ++round)
    for (const Marker& m : markers) {
      SCOPED_TRACE(testing::Message() << "size " << m.size << ", angle " << m.angle << ", round " << round);
      const QPoint at(60, 60);
      QImage byKept = Canvas(120, 120), byNew = Canvas(120, 120);
      NxSymbol fresh;
      QPoint keptExtent[5], newExtent[5];
      {
        QPainter dc(&byKept);
        ASSERT_EQ(kept.Draw(&dc, m.size, m.count, m.codes, colors, m.alignment, m.angle, &at), kOk);
        ASSERT_EQ(kept.CalculateSymbolExtentPoints(&dc, m.size, m.alignment, m.angle, &at, m.codes[0], keptExtent),
                  kOk);
      }
      {
        QPainter dc(&byNew);
        ASSERT_EQ(fresh.Draw(&dc, m.size, m.count, m.codes, colors, m.alignment, m.angle, &at), kOk);
        ASSERT_EQ(fresh.CalculateSymbolExtentPoints(&dc, m.size, m.alignment, m.angle, &at, m.codes[0], newExtent),
                  kOk);
      }
      EXPECT_GT(test::InkCount(byNew, byNew.rect()), 0);
      EXPECT_EQ(byKept, byNew);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(keptExtent[i], newExtent[i]) << i;
    }
}

TEST(NxSymbol, BadArgumentsAreRefused) {
  QImage image = Canvas(20, 20);
  QPainter dc(&image);
  NxSymbol tool;
  const int code = 0;
  const std::uint32_t color = 0;
  const QPoint at(5, 5);
  QPoint out[5];
  EXPECT_EQ(tool.Draw(&dc, 2, 0, &code, &color, 0, 0, &at), kBadArguments);
  EXPECT_EQ(tool.Draw(&dc, 2, 1, nullptr, &color, 0, 0, &at), kBadArguments);
  EXPECT_EQ(tool.Draw(&dc, 2, 1, &code, nullptr, 0, 0, &at), kBadArguments);
  EXPECT_EQ(tool.CalculateSymbolExtentPoints(&dc, 2, 0, 0, nullptr, 0, out), kBadArguments);
  EXPECT_EQ(tool.CalculateSymbolExtentPoints(&dc, 2, 0, 0, &at, 0, nullptr), kBadArguments);
  EXPECT_STREQ(tool.Get_SymbolFace(), "NXSYMB");
  EXPECT_STREQ(tool.Set_SymbolFace("Знаци"), "Знаци");
}

// A marker met again is copied from an image kept of it; the copy gives the pixels of the text it
// stands for wherever it lands: cut by the canvas edges, on a painter moved by whole pixels, of one
// to three layers, small and larger than the font engine's cached glyphs. On a painter where a copy
// could not give them (one that blends, fills the text's background, moves by part of a pixel,
// rotates or scales to the device's pixels) the text is drawn every time.
TEST(NxSymbol, RepeatedMarkersGiveTheirTextsPixels) {
  struct Marker {
    double size;
    int count;
    int codes[3];
  };
  const Marker markers[] = {
      {3, 1, {kCodeOfO}}, {5, 2, {kCodeOfO, kCodeOfH}}, {4, 3, {kCodeOfO, 'I' - 33, 223 + 10}}, {9, 1, {'W' - 33}}};
  struct Painter {
    const char* what;
    QPainter::CompositionMode mode;
    Qt::BGMode background;
    QTransform transform;
    qreal pixelRatio = 1;
  };
  const Painter painters[] = {
      {"plain", QPainter::CompositionMode_SourceOver, Qt::TransparentMode, {}},
      {"moved", QPainter::CompositionMode_SourceOver, Qt::TransparentMode, QTransform::fromTranslate(7, -5)},
      {"moved by half a pixel", QPainter::CompositionMode_SourceOver, Qt::TransparentMode,
       QTransform::fromTranslate(0.5, 0.5)},
      {"xor", QPainter::RasterOp_SourceXorDestination, Qt::TransparentMode, {}},
      {"opaque background", QPainter::CompositionMode_SourceOver, Qt::OpaqueMode, {}},
      {"rotated", QPainter::CompositionMode_SourceOver, Qt::TransparentMode, QTransform().rotate(30)},
      {"on an image of two pixels a point", QPainter::CompositionMode_SourceOver, Qt::TransparentMode, {}, 2},
  };
  const QPoint places[] = {{60, 60}, {1, 1}, {119, 3}, {2, 118}, {118, 118}, {30, 90}, {60, 60}};
  const std::uint32_t colors[3] = {test::Ref(qRgb(255, 0, 0)), test::Ref(qRgb(0, 0, 255)), test::Ref(qRgb(0, 128, 0))};
  const auto prepare = [](QPainter& dc, const Painter& p) {
    dc.setCompositionMode(p.mode);
    dc.setBackgroundMode(p.background);
    dc.setBackground(QColor(255, 255, 0));
    dc.setTransform(p.transform);
  };
  for (const Painter& p : painters)
    for (const Marker& m : markers) {
      SCOPED_TRACE(testing::Message() << p.what << ", size " << m.size << ", layers " << m.count);
      QImage byKept = Canvas(120, 120), byNew = Canvas(120, 120);
      byKept.setDevicePixelRatio(p.pixelRatio);
      byNew.setDevicePixelRatio(p.pixelRatio);
      NxSymbol kept;
      {
        QPainter dc(&byKept);
        prepare(dc, p);
        for (const QPoint& at : places) ASSERT_EQ(kept.Draw(&dc, m.size, m.count, m.codes, colors, 0x66, 0, &at), kOk);
      }
      {
        QPainter dc(&byNew);
        prepare(dc, p);
        for (const QPoint& at : places) {
          NxSymbol fresh;
          ASSERT_EQ(fresh.Draw(&dc, m.size, m.count, m.codes, colors, 0x66, 0, &at), kOk);
        }
      }
      EXPECT_GT(test::InkCount(byNew, byNew.rect()), 0);
      EXPECT_TRUE(byKept == byNew);
    }
}

}  // namespace nx_symbol_test
}  // namespace tools
