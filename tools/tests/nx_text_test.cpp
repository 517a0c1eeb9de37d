// Texts: where the ink lands for each alignment and rotation, compared with the extent the tool
// computes and with the anchor point; heights, capitals and the background mode.
#include "tools/nx_text.h"

#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "raster_probe.h"
#include "tools/status_codes.h"

namespace tools {
namespace nx_text_test {

using test::Canvas;
using test::InkBounds;

constexpr double kPi = std::numbers::pi;

// One measured and drawn text. The extent is a ring of five points, the last repeating the first,
// in the same pixels as the image.
struct Drawn {
  QImage image;
  QPolygon extent;
};

// Measures and draws with the same painter and arguments, so that the two results can be compared.
// The checks inside are EXPECT and not ASSERT, because gtest's ASSERT needs a function that
// returns void. The angle is in radians and the height in millimetres, so 5 gives 50 pixels on
// this canvas.
Drawn DrawText(const char* text, double height, int flags, std::uint8_t alignment, double angle, QPoint at,
               QSize size = {300, 300}) {
  Drawn d{Canvas(size.width(), size.height()), QPolygon(5)};
  NxText tool;
  QPainter dc(&d.image);
  EXPECT_EQ(tool.CalculateTextExtentPoints(&dc, height, flags, alignment, angle, &at, text, d.extent.data()), kOk);
  EXPECT_EQ(tool.Draw(&dc, 0, height, flags, alignment, angle, &at, text), kOk);
  return d;
}

TEST(NxText, RotatedInkLiesInsideTheRotatedExtent) {
  for (double degrees : {0.0, 30.0, 90.0, 180.0, -45.0}) {
    const Drawn d = DrawText("Карта", 5, 0, 0x00, degrees * kPi / 180, {150, 150});
    EXPECT_EQ(d.extent[4], d.extent[0]) << "a closed ring";
    const QRect ink = InkBounds(d.image);
    const QRect box = d.extent.boundingRect();
    ASSERT_FALSE(ink.isEmpty()) << degrees;
    EXPECT_TRUE(box.adjusted(-2, -2, 2, 2).contains(ink))
        << degrees << "°: ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // The bounding box alone is too weak a test: at 30° or -45° it has empty corners outside the
    // ring. So each ink pixel must have a point of the ring's inside within two pixels of it.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x)
        if (test::IsInk(d.image, x, y)) {
          // Two pixels of slack for the truncated font rotation.
          bool near = false;
          for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx)
              near = d.extent.containsPoint(QPoint(x + dx, y + dy), Qt::OddEvenFill);
          ASSERT_TRUE(near) << degrees << "°: ink at " << x << "," << y;
        }
    // The ink fills most of the extent along the text.
    EXPECT_GT(std::max(ink.width(), ink.height()), 0.7 * std::max(box.width(), box.height())) << degrees;
  }
}

// The high four bits of the alignment place the anchor across the text and the low four down it,
// in twelfths: 0x00 is the top left, 0x66 the middle, 0xCC the bottom right. A low part of 15 is
// outside that scale and means the baseline.
TEST(NxText, AlignmentPutsTheAnchorWhereItSays) {
  const QPoint at(150, 100);
  struct Case {
    std::uint8_t alignment;
    const char* what;
  };
  for (const Case& c : {Case{0x0F, "baseline"}, Case{0x00, "top"}, Case{0x66, "middle"}, Case{0xCC, "bottom right"}}) {
    const Drawn d = DrawText("HEH", 4, 0, c.alignment, 0, at);
    const QRect ink = InkBounds(d.image);
    const QRect box = d.extent.boundingRect();
    switch (c.alignment) {
      // The anchor's row is the first one below the capitals, so their last ink row is one less
      // than its y.
      case 0x0F: EXPECT_NEAR(ink.bottom(), at.y() - 1, 1) << "capitals stand on the baseline"; break;
      case 0x00:
        EXPECT_EQ(box.topLeft(), at);
        EXPECT_GE(ink.top(), at.y());
        EXPECT_NEAR(ink.left(), at.x(), 3);
        break;
      case 0x66:
        // Halving as a double keeps the half pixel that an integer division would drop from the
        // centre.
        EXPECT_NEAR((ink.left() + ink.right()) / 2.0, at.x(), 2);
        EXPECT_NEAR((box.top() + box.bottom()) / 2.0, at.y(), 1);
        break;
      default:
        // right() and bottom() are the last coordinates inside a QRect, so one is added to get the
        // edge that should meet the anchor. For x = 150, a right() of 148 to 150 passes.
        EXPECT_NEAR(box.right() + 1, at.x(), 1);
        EXPECT_NEAR(box.bottom() + 1, at.y(), 1);
        EXPECT_LT(ink.right(), at.x());
        EXPECT_LT(ink.bottom(), at.y());
        break;
    }
  }
}

TEST(NxText, CapitalsFlagMakesTheCapitalsTheGivenHeight) {
  const QPoint at(20, 40);
  const Drawn capitals = DrawText("H", 5, 0x01, 0x00, 0, at, {200, 200});
  const Drawn cell = DrawText("H", 5, 0x00, 0x00, 0, at, {200, 200});
  // 5 mm at 10 pixels each is 50 pixels: with the flag the H must be 47 to 53 pixels high, without
  // it less than 45.
  const int height = 5 * test::kPixelsPerMm;
  EXPECT_NEAR(InkBounds(capitals.image).height(), height, 3);
  // The capitals are measured as the ascent less the internal leading, a few pixels above the
  // glyphs' own top in most faces.
  EXPECT_NEAR(InkBounds(capitals.image).top(), at.y(), 4) << "the top of the capitals at the anchor";
  EXPECT_LT(InkBounds(cell.image).height(), height - 5) << "without the flag the whole cell is 5 mm";
}

TEST(NxText, TinyHeightStillGivesAOnePixelFont) {
  // 0.01 mm is a tenth of a pixel here, which would round to a font height of zero.
  const Drawn d = DrawText("Текст", 0.01, 0, 0x00, 0, {10, 10}, {100, 100});
  const QRect box = d.extent.boundingRect();
  EXPECT_GE(box.height(), 1);
  // QRect counts both edge rows, so a height of 3 means that top and bottom differ by two pixels.
  EXPECT_LE(box.height(), 3);
}

TEST(NxText, BackgroundModeIsSetOnlyByItsFlag) {
  struct Case {
    int flags;
    Qt::BGMode before;
    Qt::BGMode after;
  };
  // 0x40 asks for a change of mode, and 0x02 beside it chooses transparent in place of opaque. The
  // mode before differs from the expected one wherever a change is due, so a tool that did nothing
  // would fail.
  const Case cases[] = {
      {0x40, Qt::TransparentMode, Qt::OpaqueMode},
      {0x42, Qt::OpaqueMode, Qt::TransparentMode},
      {0x02, Qt::OpaqueMode, Qt::OpaqueMode},  // 0x02 alone changes nothing
      {0x00, Qt::TransparentMode, Qt::TransparentMode},
  };
  for (const Case& c : cases) {
    QImage image = Canvas(200, 100);
    image.fill(qRgb(255, 0, 0));
    NxText tool;
    const QPoint at(20, 20);
    QPolygon extent(5);
    QPainter dc(&image);
    // Text is black and the canvas red, so a green pixel can come only from the text's background.
    dc.setBackground(QColor(0, 255, 0));
    dc.setBackgroundMode(c.before);
    tool.CalculateTextExtentPoints(&dc, 5, c.flags, 0, 0, &at, "ab", extent.data());
    tool.Draw(&dc, 0, 5, c.flags, 0, 0, &at, "ab");
    EXPECT_EQ(dc.backgroundMode(), c.after) << c.flags;
    // Ends the painting before the pixels are counted.
    dc.end();
    int filled = 0;
    const QRect box = extent.boundingRect();
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) filled += test::IsColor(image, x, y, qRgb(0, 255, 0)) ? 1 : 0;
    // The glyphs cover part of the filled box, so green is asked of just over half of it and not
    // of all.
    if (c.after == Qt::OpaqueMode)
      EXPECT_GT(filled, box.width() * box.height() / 2) << c.flags;
    else
      EXPECT_EQ(filled, 0) << c.flags;
  }
}

TEST(NxText, MissingArgumentsAreRefused) {
  QImage image = Canvas(20, 20);
  QPainter dc(&image);
  NxText tool;
  const QPoint at(1, 1);
  QPoint out[5];
  // Each call leaves out one pointer and keeps the others valid, so the refusal can be put down to
  // that pointer.
  EXPECT_EQ(tool.CalculateTextExtentPoints(&dc, 1, 0, 0, 0, nullptr, "a", out), kBadArguments);
  EXPECT_EQ(tool.CalculateTextExtentPoints(&dc, 1, 0, 0, 0, &at, nullptr, out), kBadArguments);
  EXPECT_EQ(tool.CalculateTextExtentPoints(&dc, 1, 0, 0, 0, &at, "a", nullptr), kBadArguments);
  EXPECT_EQ(tool.Draw(&dc, 0, 1, 0, 0, 0, &at, nullptr), kBadArguments);
}

TEST(NxText, FaceAndCharacterSetAreKept) {
  NxText tool;
  // The defaults are read before any setter runs. EXPECT_STREQ compares the characters, so the
  // getter may return a pointer of its own.
  EXPECT_STREQ(tool.Get_TextFace(), "Arial");
  EXPECT_EQ(tool.Get_CharSet(), 1);
  tool.Set_TextFace("DejaVu Serif");
  tool.Set_CharSet(204);
  EXPECT_STREQ(tool.Get_TextFace(), "DejaVu Serif");
  EXPECT_EQ(tool.Get_CharSet(), 204);
}

}  // namespace nx_text_test
}  // namespace tools
