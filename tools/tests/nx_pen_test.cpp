// Plain lines and the pen's handling of the line-shape buffer.
#include "tools/nx_pen.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include "raster_probe.h"
#include "tools/status_codes.h"
#include "utils/string_tables.h"

namespace tools {
namespace nx_pen_test {

using test::Canvas;
using test::IsColor;
using test::IsInk;

struct PenDeleter {
  void operator()(IPen* pen) const { pen->Free(); }
};
using PenPtr = std::unique_ptr<IPen, PenDeleter>;

// Pixels of the image column x that the line crosses, top to bottom.
int InkInColumn(const QImage& image, int x) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) n += IsInk(image, x, y) ? 1 : 0;
  return n;
}

TEST(NxPen, OnePixelLineLandsOnItsDevicePoints) {
  QImage image = Canvas(100, 60);
  PenPtr pen(Pen_Create());
  const QPoint points[] = {{10, 20}, {80, 20}, {80, 50}};
  {
    QPainter dc(&image);
    EXPECT_EQ(pen->DrawSimple(&dc, 0, 0.05, test::Ref(qRgb(255, 0, 0)), 3, points), kOk);
  }
  for (int x = 10; x < 80; ++x) EXPECT_TRUE(IsColor(image, x, 20, qRgb(255, 0, 0))) << x;
  for (int y = 20; y < 50; ++y) EXPECT_TRUE(IsColor(image, 80, y, qRgb(255, 0, 0))) << y;
  EXPECT_FALSE(IsInk(image, 9, 20));
  EXPECT_FALSE(IsInk(image, 40, 19));
  EXPECT_FALSE(IsInk(image, 40, 21));
  EXPECT_EQ(test::InkCount(image, image.rect()), (80 - 10) + (50 - 20) + 1);
}

TEST(NxPen, StyledLinesAreOnePixelWideAndSolidOnesTakeTheWidth) {
  struct Case {
    int style;
    double widthMm;
    int thickness;  // pixels across a horizontal line
    bool gaps;
  };
  const Case cases[] = {
      {0, 2.0, 2 * test::kPixelsPerMm, false},
      {0, 0.05, 1, false},  // truncates to 0: the thinnest pen
      {1, 2.0, 1, true},
      {2, 2.0, 1, true},
      {3, 0.3, 1, true},
  };
  for (const Case& c : cases) {
    QImage image = Canvas(200, 60);
    PenPtr pen(Pen_Create());
    const QPoint points[] = {{20, 30}, {180, 30}};
    {
      QPainter dc(&image);
      pen->DrawSimple(&dc, c.style, c.widthMm, 0, 2, points);
    }
    EXPECT_EQ(InkInColumn(image, 100), c.thickness) << "style " << c.style;
    int inkOnRow = 0;
    for (int x = 20; x < 180; ++x) inkOnRow += IsInk(image, x, 30) ? 1 : 0;
    if (c.gaps) {
      EXPECT_LT(inkOnRow, 160) << "style " << c.style;
      EXPECT_GT(inkOnRow, 40) << "style " << c.style;
    } else {
      EXPECT_GE(inkOnRow, 160) << "style " << c.style;
    }
  }
}

TEST(NxPen, NullStyleDrawsNothingAndThePainterKeepsItsPen) {
  QImage image = Canvas(50, 50);
  PenPtr pen(Pen_Create());
  const QPoint points[] = {{5, 5}, {45, 45}};
  QPainter dc(&image);
  const QPen before(Qt::blue, 3);
  dc.setPen(before);
  pen->DrawSimple(&dc, 5, 1.0, 0, 2, points);
  EXPECT_EQ(dc.pen(), before);
  dc.end();
  EXPECT_EQ(test::InkCount(image, image.rect()), 0);
}

TEST(NxPen, ShapeBufferIsKeptOnlyWhenItIsAShapeFile) {
  // size word, magic, count, one entry offset
  std::uint8_t good[12] = {12, 0, 0, 0, 0x53, 0x46, 1, 0, 0, 0, 0, 0};
  std::uint8_t zeroSize[12], badMagic[12], noShapes[12];
  std::copy(good, good + 12, zeroSize);
  zeroSize[0] = 0;
  std::copy(good, good + 12, badMagic);
  badMagic[4] = 0x54;
  std::copy(good, good + 12, noShapes);
  noShapes[6] = 0;
  struct Case {
    const std::uint8_t* buffer;
    bool kept;
  };
  for (const Case& c : {Case{good, true}, {zeroSize, false}, {badMagic, false}, {noShapes, false}, {nullptr, false}}) {
    PenPtr pen(Pen_Create());
    pen->Set_Shapes(good);
    pen->Set_Shapes(c.buffer);
    EXPECT_EQ(pen->Get_Shapes(), c.kept ? c.buffer : nullptr);
  }
}

TEST(NxPen, ShapedLineStatusCodes) {
  std::uint8_t file[12] = {12, 0, 0, 0, 0x53, 0x46, 1, 0, 200, 0, 0, 0};  // its entry lies outside the file
  const std::uint32_t colors[3] = {0, 0, 0};
  const QPoint points[] = {{0, 0}, {10, 0}};
  QImage image = Canvas(20, 20);
  QPainter dc(&image);
  PenPtr pen(Pen_Create());
  EXPECT_EQ(pen->DrawShaped(&dc, 1, colors, 0, 2, points), kShapesNotInitialized);
  pen->Set_Shapes(file);
  EXPECT_EQ(pen->DrawShaped(&dc, 1, colors, 1, 2, points), kBadShapeIndex) << "index equal to the count";
  EXPECT_EQ(pen->DrawShaped(&dc, 1, colors, -1, 2, points), kBadShapeIndex);
  EXPECT_EQ(pen->DrawShaped(&dc, 1, nullptr, 0, 2, points), kBadArguments);
  EXPECT_EQ(pen->DrawShaped(&dc, 1, colors, 0, 2, nullptr), kBadArguments);
  EXPECT_EQ(pen->DrawShaped(&dc, 1, colors, 0, 2, points), kBadArguments) << "a damaged entry is not read";
}

TEST(NxPen, StatusTextsAreFoundThroughTheProcessWideTables) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c : {Case{kShapesNotInitialized, "Shapes not initialized"},
                        {kBadShapeIndex, "Shape index is invalid"},
                        {kNotSupported, "Not supported feature"},
                        {kHpdUnknownCommand, "Bad HPD: Unknown command."}}) {
    const auto found = stringtables::Find(c.code);
    ASSERT_TRUE(found.has_value()) << c.code;
    EXPECT_EQ(found->text, c.text);
    EXPECT_EQ(found->moduleName, "TOOLS (basic routines for drawing VIEWKIT primitives)");
  }
}

// On a held painter a line leaves its pen there for the next line of that pen; a pen that another
// drawing set on the painter between lines is not taken for the line's own. Each line gives the
// pixels it gives on a painter that is not held, where it puts back the pen it found.
TEST(NxPen, HeldPainterDrawsAsOneThatIsNotHeld) {
  struct Line {
    int style;
    double widthMm;
    QRgb rgb;
    bool otherPenBefore;  // set on the painter by another drawing before this line
  };
  const Line lines[] = {
      {0, 0.05, qRgb(255, 0, 0), false}, {0, 0.05, qRgb(255, 0, 0), false}, {2, 0.3, qRgb(0, 0, 255), false},
      {5, 1.0, qRgb(255, 0, 0), false},  {0, 0.5, qRgb(0, 128, 0), false},  {0, 0.5, qRgb(0, 128, 0), true},
      {0, 0.05, qRgb(255, 0, 0), true},  {5, 1.0, qRgb(0, 0, 255), true},   {1, 0.3, qRgb(0, 0, 255), false},
  };
  const QPen other(Qt::cyan, 7);
  QImage drawn[2];
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "not held");
    QImage image = Canvas(200, 120);
    PenPtr pen(Pen_Create());
    {
      QPainter dc(&image);
      dc.setPen(QPen(Qt::magenta, 3));
      if (held) pen->HoldPainter(&dc);
      int row = 0;
      for (const Line& l : lines) {
        if (l.otherPenBefore) dc.setPen(other);
        const QPoint points[] = {{10, 8 + 12 * row}, {100, 14 + 12 * row}, {190, 8 + 12 * row}};
        const QPen before = dc.pen();
        EXPECT_EQ(pen->DrawSimple(&dc, l.style, l.widthMm, test::Ref(l.rgb), 3, points), kOk);
        if (!held) {
          EXPECT_EQ(dc.pen(), before) << "row " << row;
        }
        ++row;
      }
      pen->HoldPainter(nullptr);
    }
    EXPECT_GT(test::InkCount(image, image.rect()), 0);
    drawn[held ? 1 : 0] = image;
  }
  EXPECT_TRUE(drawn[0] == drawn[1]);
}

// A held painter ended and begun on a device of another resolution while held: the width of a
// solid line follows the device it is drawn on now.
TEST(NxPen, HeldPainterTakesTheResolutionOfItsCurrentDevice) {
  QImage first = Canvas(60, 60);
  QImage finer = Canvas(60, 60);
  finer.setDotsPerMeterX(2 * finer.dotsPerMeterX());
  finer.setDotsPerMeterY(2 * finer.dotsPerMeterY());
  PenPtr pen(Pen_Create());
  const QPoint points[] = {{5, 30}, {55, 30}};
  QPainter dc(&first);
  pen->HoldPainter(&dc);
  EXPECT_EQ(pen->DrawSimple(&dc, 0, 1.0, test::Ref(qRgb(255, 0, 0)), 2, points), kOk);
  dc.end();
  dc.begin(&finer);
  EXPECT_EQ(pen->DrawSimple(&dc, 0, 1.0, test::Ref(qRgb(255, 0, 0)), 2, points), kOk);
  pen->HoldPainter(nullptr);
  dc.end();
  EXPECT_EQ(InkInColumn(first, 30), test::kPixelsPerMm);
  EXPECT_EQ(InkInColumn(finer, 30), 2 * test::kPixelsPerMm);
}

}  // namespace nx_pen_test
}  // namespace tools
