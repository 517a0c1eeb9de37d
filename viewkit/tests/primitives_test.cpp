// The primitive drawer on an image of ten pixels per millimetre: the pixels of each primitive kind
// are checked at the device positions that the drawer's own transformation gives for the world
// points, never against a stored picture.
#include "viewkit/primitives.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

#include "error_code.h"
#include "shape_file_fixture.h"
#include "tools/dib.h"
#include "tools/status_codes.h"
#include "tools/tests/raster_probe.h"
#include "utils/assertion.h"
#include "utils/exception.h"
#include "utils/tests/scripted_prompts.h"
#include "viewkit/bundles.h"
#include "viewkit/viewkit_errors.h"

namespace primitives_test {

using tools::test::InkBounds;
using tools::test::InkCount;
using tools::test::IsColor;
using tools::test::IsInk;
using tools::test::Ref;

// Draws lines, fills, hatches, text, symbols and images through TPrimitives and inspects the
// resulting pixels. The fixture maps a fixed world window to a small canvas; Draw opens a painter
// on it, activates the drawer, runs the drawing and deactivates again, and Device turns world
// points into the pixels to probe. A drawing has to happen between activation and deactivation,
// and the canvas is read once the painter is gone. Tests that draw repeatedly replace the canvas
// in between, while the drawer lives on, so state it carries from one drawing to the next is
// exercised as well.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;

using viewkit_test::CodeOf;

class Primitives : public ::testing::Test {
protected:
  // QApplication keeps referring to argc and argv for as long as it lives, hence the statics. One
  // application serves the whole process, so it is made only if none exists, and it is left alive
  // for the suites that follow.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "viewkit_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  // A world window of 20 × 15 metres from (1000, 2000) on the device rectangle given.
  void SetUp() override { View({0, 0, 200, 150}); }
  void TearDown() override {
    if (drawer.Active()) drawer.Deactivate();
  }

  void View(const TDRect& rect) {
    // On the default 200 × 150 rectangle this gives 10 pixels per metre. World y grows upwards and
    // device y downwards, so (1005, 2005) lands near pixel (50, 100).
    const TUWindow window{1000, 2000, 1020, 2015};
    drawer.SetTransformation(&window, rect);
  }

  TDPoint Device(double x, double y) const {
    const TUPoint w{x, y};
    TDPoint d;
    drawer.WorldToDevicePnts(&w, 1, &d);
    return d;
  }

  // Runs the drawing with the drawer active on the image.
  void Draw(const std::function<void()>& draw, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) {
    // The painter is local, so it ends when Draw returns, after the drawer has let go of it.
    // Callers may then read the canvas or assign a new one to it.
    QPainter dc(&image);
    dc.setCompositionMode(mode);
    drawer.Activate(&dc);
    draw();
    drawer.Deactivate();
  }

  QImage image = tools::test::Canvas(200, 150);
  TPrimitives drawer;
};

TEST_F(Primitives, ViewScaleRange) {
  // 20 m on 200 pixels of 0.1 mm each is 20 m on 20 mm, hence 1:1000. The scale comes from the
  // transformation set in SetUp, with no call to Set_ViewScale.
  EXPECT_EQ(drawer.ViewScale(), 1000);
  const struct {
    int scale;
    bool accepted;
  } cases[] = {{100, true}, {200000, true}, {99, false}, {200001, false}, {0, false}, {-500, false}, {5000, true}};
  for (const auto& c : cases) {
    // A refused scale must leave the last accepted one in force: the four refusals in the middle
    // of the table all have to keep 200000. The closing 5000 shows that the setter still works
    // after them.
    const int before = drawer.ViewScale();
    try {
      drawer.Set_ViewScale(c.scale);
      // Reached only if the setter did not throw, so it reports an out-of-range scale that was let
      // through.
      EXPECT_TRUE(c.accepted) << c.scale;
      EXPECT_EQ(drawer.ViewScale(), c.scale);
    } catch (const Exception& e) {
      EXPECT_FALSE(c.accepted) << c.scale;
      EXPECT_STREQ(e.what(), "VIEWKITErr:Bad view scale!");
      EXPECT_EQ(drawer.ViewScale(), before);
    }
  }
  EXPECT_EQ(drawer.MinObjectSize, 3);
  EXPECT_EQ(drawer.DetailWidthLimit, 1000.0);
}

TEST_F(Primitives, ActivationNeedsAPaintingContextAndASetTransformation) {
  // This painter was not begun on any device. Activation reports that as an error with a code and
  // leaves the drawer inactive, whereas a null painter or an unset transformation is a failed
  // assertion.
  QPainter idle;
  EXPECT_EQ(CodeOf([&] { drawer.Activate(&idle); }), ViewkitErrors::kCannotSaveDeviceState);
  EXPECT_FALSE(drawer.Active());
  EXPECT_THROW(drawer.Activate(nullptr), EAssertionFailed);
  TPrimitives unset;
  QPainter dc(&image);
  EXPECT_THROW(unset.Activate(&dc), EAssertionFailed);
  const TLineBundle line{0, 0, {0, 0, 0}};
  const TDPoint p[2] = {{1, 1}, {5, 5}};
  EXPECT_THROW(drawer.DevPolyline(line, 2, p), EAssertionFailed) << "drawing needs the active state";

  drawer.Activate(&dc);
  EXPECT_TRUE(drawer.Active());
  EXPECT_EQ(drawer.DC(), &dc);
  // Without an argument the scale is that of the active painter's device, here the same image.
  EXPECT_NEAR(drawer.Get_Scale(), drawer.Get_Scale(image), 1e-9);
  drawer.Deactivate();
  EXPECT_FALSE(drawer.Active());
  EXPECT_EQ(drawer.DC(), nullptr);
}

TEST_F(Primitives, ActiveDrawerClipsToItsDeviceRectangleAndRestoresThePainter) {
  const TDRect rect{30, 20, 130, 95};
  View(rect);
  QPainter dc(&image);
  const QPen pen(Qt::green);
  dc.setPen(pen);
  drawer.Activate(&dc);
  const TPolygonBundle fill{0, Ref(kRed), 0, {}, {}, {}, {}, {}};
  // The polygon reaches past the canvas on all four sides, so the shape of the ink is decided by
  // the clipping alone.
  const TDPoint everywhere[4] = {{-10, -10}, {300, -10}, {300, 300}, {-10, 300}};
  EXPECT_EQ(drawer.DevPolygon(fill, 4, everywhere, 1, nullptr), 0);
  drawer.Deactivate();
  // The painter is still open here, which lets the test see that its pen is back and the clipping
  // is gone.
  EXPECT_EQ(dc.pen(), pen);
  EXPECT_FALSE(dc.hasClipping());
  dc.end();
  // Right and bottom are exclusive: the ink takes columns 30 to 129 and rows 20 to 94.
  EXPECT_EQ(InkBounds(image), QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
  // The bounds alone would not notice gaps; the count, 100 × 75 = 7500, does.
  EXPECT_EQ(InkCount(image, image.rect()), (rect.Right - rect.Left) * (rect.Bottom - rect.Top));
}

TEST_F(Primitives, OnePixelLinesLandOnTheDevicePixelsOfTheirWorldPoints) {
  const TLineBundle line{0, 0, {Ref(kRed), 0, 0}};
  // The coordinates fall between pixels on purpose: x = 1002.33 is 23.3 pixels from the left edge,
  // so the line has to round in the same way as WorldToDevicePnts.
  const TUPoint points[3] = {{1002.33, 2011.07}, {1016.81, 2011.07}, {1016.81, 2003.46}};
  Draw([&] { EXPECT_EQ(drawer.Polyline(line, 3, points), 0); });
  const TDPoint a = Device(points[0].x, points[0].y), b = Device(points[1].x, points[1].y),
                c = Device(points[2].x, points[2].y);
  // The loops below walk one row and one column, which is valid only if the two legs are exactly
  // horizontal and vertical on the device.
  ASSERT_EQ(a.Y, b.Y);
  ASSERT_EQ(b.X, c.X);
  for (int x = a.X; x <= b.X; ++x) {
    EXPECT_TRUE(IsColor(image, x, a.Y, kRed)) << x;
    EXPECT_FALSE(IsInk(image, x, a.Y - 1)) << x;
    if (x != b.X) {
      EXPECT_FALSE(IsInk(image, x, a.Y + 1)) << x;  // the corner turns downwards
    }
  }
  for (int y = b.Y; y <= c.Y; ++y) EXPECT_TRUE(IsColor(image, b.X, y, kRed)) << y;
  EXPECT_FALSE(IsInk(image, a.X - 1, a.Y));
  // The corner pixel belongs to both legs but is counted once. Columns 23 to 168, for example,
  // give 146 pixels, and going from row 39 down to 115 adds 76.
  EXPECT_EQ(InkCount(image, image.rect()), (b.X - a.X + 1) + (c.Y - b.Y));
}

TEST_F(Primitives, ShortListAfterALongOneDrawsOnlyItsOwnPoints) {
  // Fifty points spread over most of the canvas. If any of them survived in the drawer after this
  // call, the two-point line drawn next would show ink far outside its own row.
  std::vector<TUPoint> zigzag;
  for (int k = 0; k < 50; ++k) zigzag.push_back({1000.5 + 0.35 * k, k % 2 ? 2001.0 : 2014.0});
  const TLineBundle line{0, 0, {Ref(kRed), 0, 0}};
  const TUPoint shortLine[2] = {{1005, 2007.5}, {1009, 2007.5}};
  Draw([&] { drawer.Polyline(line, static_cast<int>(zigzag.size()), zigzag.data()); });
  image = tools::test::Canvas(200, 150);
  Draw([&] { drawer.Polyline(line, 2, shortLine); });
  const TDPoint a = Device(1005, 2007.5), b = Device(1009, 2007.5);
  // Built from two corner points, a QRect includes both, so this one is a single pixel high.
  EXPECT_EQ(InkBounds(image), QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y)));
}

TEST_F(Primitives, SolidLineWidthInMillimetres) {
  const TLineBundle line{0, 0.5, {Ref(kBlue), 0, 0}};
  const TUPoint points[2] = {{1003, 2007.5}, {1017, 2007.5}};
  Draw([&] { drawer.Polyline(line, 2, points); });
  const TDPoint a = Device(1003, 2007.5);
  int thickness = 0;
  // The probe column is 40 pixels into a line of 140, well away from the line's ends.
  for (int y = 0; y < image.height(); ++y) thickness += IsColor(image, a.X + 40, y, kBlue) ? 1 : 0;
  EXPECT_EQ(thickness, 5);  // 0.5 mm at ten pixels per millimetre
}

// Shape k of the fixture marks k × 20 pixels right of the first point; its pen is the line's
// width in whole millimetres. A line whose shape is not there is drawn solid, not lost.
TEST_F(Primitives, ShapedLineDrawsItsShapeWithTheWidthTruncatedOrSolidWithoutIt) {
  vktest::ScratchFolder folder;
  vktest::WriteBytes(folder / "l.shp", vktest::MarkerShapeFile(4));
  vktest::WriteBytes(folder / "b.ini", {});
  TBundles bundles;
  // The drawer gets the bundles only through this callback, so the first drawing below runs
  // without any shapes.
  bundles.OnLoaded = [&](TBundles& sender) { sender.LendToDrawer(drawer); };
  const TLineBundle shaped{0x1003, 2.9, {Ref(kRed), Ref(kRed), Ref(kRed)}};
  const TUPoint points[2] = {{1002, 2007.5}, {1018, 2007.5}};
  const TDPoint a = Device(1002, 2007.5), b = Device(1018, 2007.5);
  // Captures the canvas by reference and therefore checks whatever is on it at the time of the
  // call. One pixel of another colour along the row is enough for false.
  auto solid = [&](auto colour) {
    int missing = 0;
    for (int x = a.X; x <= b.X; ++x) missing += IsColor(image, x, a.Y, colour) ? 0 : 1;
    return missing == 0;
  };

  Draw([&] { EXPECT_EQ(drawer.Polyline(shaped, 2, points), 0); });
  EXPECT_TRUE(solid(kRed)) << "no shapes: a solid line";

  // The shapes have to be in the buffer before the bundles are loaded, because loading is what
  // hands them to the drawer.
  bundles.ShapeBuffer.LoadShapeFile(folder / "l.shp");
  ScriptedUserPrompts<> user;
  bundles.LoadBundlesRepr(folder / "b.ini", user);
  image = tools::test::Canvas(200, 150);
  Draw([&] { EXPECT_EQ(drawer.Polyline(shaped, 2, points), 0); });
  // Style 0x1003 selects shape 3, whose mark sits 60 pixels from the start. The probes look at the
  // middle of each possible mark, so ink in any other place shows the wrong shape was taken.
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(IsColor(image, a.X + k * vktest::kMarkStep + vktest::kMarkLength / 2, a.Y, kRed), k == 3) << k;
  // Measured across the mark itself, as the line is blank elsewhere. A width of 2.9 mm would be
  // about 29 pixels if it were not truncated, well outside the tolerance.
  int thickness = 0;
  for (int y = 0; y < image.height(); ++y)
    thickness += IsInk(image, a.X + 3 * vktest::kMarkStep + vktest::kMarkLength / 2, y) ? 1 : 0;
  EXPECT_NEAR(thickness, 20, 1) << "2.9 mm truncated to 2 mm";

  image = tools::test::Canvas(200, 150);
  Draw([&] { EXPECT_EQ(drawer.Polyline(TLineBundle{0x1004, 1, {Ref(kBlue), 0, 0}}, 2, points), 0); });
  EXPECT_TRUE(solid(kBlue)) << "a shape the file lacks: a solid line";
}

TEST_F(Primitives, SolidFillCoversTheInsideOfItsOutlineOnly) {
  const TPolygonBundle fill{0, Ref(kBlue), 0, {}, {}, {}, {}, {}};
  // An outer square with a square hole.
  const TUPoint rings[10] = {{1002, 2002}, {1012, 2002}, {1012, 2012}, {1002, 2012}, {1002, 2002},
                             {1005, 2005}, {1009, 2005}, {1009, 2009}, {1005, 2009}, {1005, 2005}};
  // Points per ring; each ring repeats its first point at the end. Both rings run in the same
  // direction, so the hole must come from the even-odd rule: filling by nonzero winding would
  // cover it.
  const int parts[2] = {5, 5};
  Draw([&] { EXPECT_EQ(drawer.Polygon(fill, 10, rings, 2, parts), 0); });
  // lo is the lower left corner in the world, so on the device it has the larger Y. That is why
  // the tests below run from hi.Y to lo.Y.
  const TDPoint lo = Device(1002, 2002), hi = Device(1012, 2012), holeLo = Device(1005, 2005),
                holeHi = Device(1009, 2009);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Pixels on an edge may go either way; every other pixel must be exact.
      const bool edge = x == lo.X || x == hi.X || y == lo.Y || y == hi.Y || x == holeLo.X || x == holeHi.X ||
                        y == holeLo.Y || y == holeHi.Y;
      if (edge) continue;
      const bool inOuter = x > lo.X && x < hi.X && y > hi.Y && y < lo.Y;
      const bool inHole = x > holeLo.X && x < holeHi.X && y > holeHi.Y && y < holeLo.Y;
      // An assertion rather than an expectation, so a wrong fill reports its first pixel instead
      // of thousands.
      ASSERT_EQ(IsColor(image, x, y, kBlue), inOuter && !inHole) << x << "," << y;
    }
}

TEST_F(Primitives, HatchStyleIsTheLowByteOfAHatchedStyleWithoutLineHatches) {
  const struct {
    int hatch;
    int dx, dy;  // the next pixel along a hatch line
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, -1}};
  const TUPoint square[4] = {{1002, 2002}, {1012, 2002}, {1012, 2012}, {1002, 2012}};
  for (const auto& c : cases) {
    image = tools::test::Canvas(200, 150);
    // The third field is the number of line hatches. With 0 there, style 0x1003, for example,
    // takes hatch 3 from its low byte, whose strokes climb to the right.
    const TPolygonBundle fill{0x1000 | c.hatch, Ref(kRed), 0, {}, {}, {}, {}, {}};
    Draw([&] { EXPECT_EQ(drawer.Polygon(fill, 4, square, 1, nullptr), 0); });
    const TDPoint lo = Device(1002, 2002), hi = Device(1012, 2012);
    int ink = 0, along = 0;
    // The margin of two keeps the outline out of the count and the neighbour probed below inside
    // the square.
    for (int y = hi.Y + 2; y < lo.Y - 2; ++y)
      for (int x = lo.X + 2; x < hi.X - 2; ++x) {
        if (!IsInk(image, x, y)) continue;
        ++ink;
        along += IsInk(image, x + c.dx, y + c.dy) ? 1 : 0;
      }
    // About 96 × 96 pixels once the margin is taken off each side.
    const int inside = (hi.X - lo.X - 4) * (lo.Y - hi.Y - 4);
    EXPECT_GT(ink, 0) << c.hatch;
    EXPECT_LT(ink, inside / 2) << c.hatch << ": a hatch, not a solid fill";
    // Each ink pixel needs an ink neighbour in the direction of the hatch, which fails if the
    // strokes run another way. A solid fill would also pass, so the upper limit on the ink above
    // is needed too.
    EXPECT_EQ(along, ink) << c.hatch;
    EXPECT_EQ(InkCount(image, QRect(0, 0, lo.X, image.height())), 0) << c.hatch;
  }
}

TEST_F(Primitives, LineHatchesAtTheirSpacingInsideTheOutline) {
  const int pen = 0;
  const std::uint32_t color = Ref(kRed);
  const TUPoint square[4] = {{1002, 2002}, {1012, 2002}, {1012, 2012}, {1002, 2012}};
  // 0x2000: no background, so only the hatch lines are ink.
  const TPolygonBundle fill{0x3000, Ref(kBlue), 1, {pen, 0}, {color, 0}, {0, 0}, {0, 0}, {1.5, 0}};
  Draw([&] { EXPECT_EQ(drawer.Polygon(fill, 4, square, 1, nullptr), 0); });
  const TDPoint lo = Device(1002, 2002), hi = Device(1012, 2012);
  // Rows where the middle column of the square meets a hatch line. The square is 100 pixels high
  // and the spacing 15, so at least six lines cross it.
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (IsColor(image, (lo.X + hi.X) / 2, y, kRed)) rows.push_back(y);
  ASSERT_GE(rows.size(), 5u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], 15) << i;  // 1.5 mm
  for (int y : rows) EXPECT_TRUE(y >= hi.Y && y <= lo.Y) << y;
  EXPECT_EQ(InkCount(image, QRect(0, 0, lo.X - 1, image.height())), 0);
  // Seven pixels below the first line is midway to the next one. The bundle's fill colour is blue,
  // and IsInk would notice it there as well as red.
  EXPECT_FALSE(IsInk(image, (lo.X + hi.X) / 2, rows[0] + 7)) << "no background between the lines";
}

TEST_F(Primitives, TextAndSymbolInkLiesInsideTheirClosedExtents) {
  const TUPoint at{1004, 2009};
  const TTextBundle text{Ref(kBlue), 3, 0};
  const TSymbolBundle symbol{4, 1, {65, 0, 0}, {Ref(kRed), 0, 0}};
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::function<void(TUPoint[5])> worldExtent;
    std::function<int(TDPoint[5])> deviceExtent;
  };
  const TDPoint d = Device(at.x, at.y);
  for (double angle : {0.0, 0.5}) {
    // The lambdas hold angle by reference, so the table is built anew for each angle and must not
    // outlive the iteration.
    const Case cases[] = {
        {"text", [&] { drawer.Text(text, 0, angle, at, 1.5, "Карта 12"); },
         [&](TUPoint out[5]) { drawer.CalculateTextExtentPoints(text, 0, angle, at, 1.5, "Карта 12", out); },
         [&](TDPoint out[5]) { return drawer.DevCalculateTextExtentPoints(text, 0, angle, d, 1.5, "Карта 12", out); }},
        {"symbol", [&] { EXPECT_EQ(drawer.Symbol(symbol, 0x66, angle, at, 2), 0); },
         [&](TUPoint out[5]) { drawer.CalculateSymbolExtentPoints(symbol, 0x66, angle, at, 2, out); },
         [&](TDPoint out[5]) { return drawer.DevCalculateSymbolExtentPoints(symbol, 0x66, angle, d, 2, out); }},
    };
    for (const Case& c : cases) {
      image = tools::test::Canvas(200, 150);
      TDPoint ring[5];
      TUPoint world[5];
      // The extents are asked with the same arguments as the drawing and while the drawer is still
      // active, so both describe the same ink.
      Draw([&] {
        c.draw();
        EXPECT_EQ(c.deviceExtent(ring), 0);
        c.worldExtent(world);
      });
      EXPECT_EQ(ring[4].X, ring[0].X) << c.what;
      EXPECT_EQ(ring[4].Y, ring[0].Y) << c.what;
      QPolygon outline;
      for (int i = 0; i < 5; ++i) {
        outline << QPoint(ring[i].X, ring[i].Y);
        // The world and the device versions must give the same corners in the same order. Each is
        // rounded to whole pixels separately, hence the tolerance of one.
        const TDPoint back = Device(world[i].x, world[i].y);
        EXPECT_NEAR(back.X, ring[i].X, 1) << c.what << " point " << i;
        EXPECT_NEAR(back.Y, ring[i].Y, 1) << c.what << " point " << i;
      }
      // For the rotated case this is the upright box around the tilted ring, so ink in the box's
      // corners outside the ring would pass. One pixel is added for smoothing and rounding at the
      // edges.
      const QRect box = outline.boundingRect().adjusted(-1, -1, 1, 1);
      const QRect ink = InkBounds(image);
      EXPECT_FALSE(ink.isEmpty()) << c.what;
      EXPECT_TRUE(box.contains(ink)) << c.what << " " << angle;
    }
  }
}

// A 24-bit bitmap of two pixels, red at the left and blue at the right.
struct TwoPixels {
  TBitmapInfoHeader header{40, 2, 1, 1, 24, 0, 8, 0, 0, 0, 0};
  // Pixels are stored blue, green, red. Two of them take six bytes, and the row is padded to a
  // multiple of four, which gives the 8 in the header.
  std::uint8_t bits[8] = {0, 0, 255, 255, 0, 0, 0, 0};
};

TEST_F(Primitives, RasterFillsTheDeviceRectangleOfItsWorldWindow) {
  const TwoPixels bmp;
  const TUWindow window{1003, 2004, 1011, 2010};
  Draw([&] { EXPECT_EQ(drawer.Raster(window, &bmp.header, bmp.bits, nullptr), 0); });
  TDRect r;
  drawer.WorldToDeviceWind(window, r);
  EXPECT_EQ(InkBounds(image), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  const int midY = (r.Top + r.Bottom) / 2;
  // Both probes lie two pixels inside the rectangle. Right is exclusive, so the last column is
  // Right - 1 and the probe is at Right - 3.
  EXPECT_TRUE(IsColor(image, r.Left + 2, midY, kRed));
  EXPECT_TRUE(IsColor(image, r.Right - 3, midY, kBlue));
}

TEST_F(Primitives, ImageKindsAndTheScaledSize) {
  // A bitmap file of one red pixel.
  std::vector<std::uint8_t> file = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
  // The file header before it takes 14 bytes and this one 40, so the pixel starts at offset 54;
  // with its three colour bytes and one of padding the file is 58 long. The bytes are copied as
  // they lie in memory, so the structure must have no gaps.
  const TBitmapInfoHeader header{40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0};
  const auto* h = reinterpret_cast<const std::uint8_t*>(&header);
  file.insert(file.end(), h, h + sizeof header);
  for (std::uint8_t b : {0, 0, 255, 0}) file.push_back(b);

  const TUPoint at{1005, 2010};
  const TDPoint d = Device(at.x, at.y);
  // Stretched (0x200), so that width and height show on their own; 0x800 rounds each, halves to even.
  const struct {
    int flags;
    double factor;
    int width, height;
  } sizes[] = {{0x200, 1.5, 30, 20}, {0xA00, 1.5, 40, 30}, {0xA00, 1.7, 50, 30}, {0xA00, 2.25, 70, 40}};
  for (const auto& s : sizes) {
    image = tools::test::Canvas(200, 150);
    Draw([&] {
      EXPECT_EQ(
          drawer.ImageX(3, 2, at, 0, s.flags, s.factor, 1, static_cast<int>(file.size()), file.data(), 0, nullptr), 0);
    });
    // The given point is the upper left corner of the image on the device.
    EXPECT_EQ(InkBounds(image), QRect(d.X, d.Y, s.width, s.height)) << s.flags << " " << s.factor;
  }

  image = tools::test::Canvas(200, 150);
  Draw([&] {
    // A kind that is not drawn returns itself less 5: kind 0 gives -5 and kind 9 gives 4. Failures
    // can therefore be positive, and a caller has to compare with 0 instead of testing the sign.
    for (int kind : {0, 2, 4, 6, 9})
      EXPECT_EQ(drawer.ImageX(3, 3, at, 0, 0, 1, kind, static_cast<int>(file.size()), file.data(), 0, nullptr),
                kind - 5)
          << kind;
    // A negative byte count is refused even though the data pointer is valid.
    EXPECT_EQ(drawer.DevImageX(3, 3, d, 0, 0, 1, -1, file.data(), 0, nullptr), tools::kBadArguments);
  });
  EXPECT_EQ(InkCount(image, image.rect()), 0);
}

TEST_F(Primitives, DrawingTwiceInXorModeErases) {
  const TLineBundle line{0, 0.3, {Ref(kRed), 0, 0}};
  const TUPoint points[3] = {{1001, 2001}, {1010, 2013}, {1019, 2002}};
  const TPolygonBundle fill{0, Ref(kBlue), 0, {}, {}, {}, {}, {}};
  const TUPoint square[4] = {{1003, 2003}, {1008, 2003}, {1008, 2008}, {1003, 2008}};
  // Each pass opens its own painter and activates the drawer again. The second one restores the
  // canvas only if it touches the same pixels as often as the first.
  auto pass = [&] {
    Draw(
        [&] {
          drawer.Polyline(line, 3, points);
          drawer.Polygon(fill, 4, square, 1, nullptr);
        },
        QPainter::RasterOp_SourceXorDestination);
  };
  pass();
  const TDPoint middle = Device(1010, 2013);
  EXPECT_TRUE(IsInk(image, middle.X, middle.Y));
  // The polyline passes about 0.8 m from this point and is only 0.3 m wide here, so the ink comes
  // from the fill alone. Together with the vertex probed above, it shows that the first pass drew
  // both primitives.
  const TDPoint inside = Device(1005, 2005);
  EXPECT_TRUE(IsInk(image, inside.X, inside.Y));
  pass();
  EXPECT_EQ(InkCount(image, image.rect()), 0);
}

// A run of primitives drawn in one activation gives the pixels each gives drawn alone by a drawer of
// its own, in copy and in XOR mode, and the painter gets back its owner's pen, brush and font. Lines
// of several pens (null ones among them) follow one another, fills and texts between them; markers
// of one, two and three layers, small, large, rotated and cut by the canvas edge, recur.
TEST_F(Primitives, ARunDrawsAsEachPrimitiveDrawnAlone) {
  vktest::ScratchFolder folder;
  vktest::WriteBytes(folder / "l.shp", vktest::MarkerShapeFile(4));
  TBundles bundles;
  bundles.ShapeBuffer.LoadShapeFile(folder / "l.shp");
  const std::uint32_t red = Ref(kRed), blue = Ref(kBlue), green = Ref(0x008000);
  const TLineBundle thin{0, 0.05, {red, red, red}}, dashed{1, 0.3, {blue, blue, blue}},
      wide{0, 0.6, {green, green, green}}, none{5, 1.0, {red, red, red}}, shaped{0x1003, 1.0, {red, red, red}};
  const TUPoint zigzag[4] = {{1001, 2001}, {1006, 2012}, {1011, 2002}, {1019, 2013}};
  const TUPoint across[2] = {{1000.5, 2007.5}, {1019.5, 2007.5}};
  const TUPoint down[2] = {{1010.5, 2000.5}, {1010.5, 2014.5}};
  const TUPoint square[4] = {{1003, 2003}, {1008, 2003}, {1008, 2008}, {1003, 2008}};
  const TPolygonBundle fill{0, blue, 0, {}, {}, {}, {}, {}};
  const TTextBundle text{blue, 3, 0};
  const TSymbolBundle one{3, 1, {65, 0, 0}, {red, 0, 0}}, two{4, 2, {'O' - 33, 'H' - 33, 0}, {red, blue, 0}},
      three{5, 3, {'O' - 33, 'I' - 33, 223 + 10}, {green, red, blue}}, large{9, 1, {'W' - 33, 0, 0}, {blue, 0, 0}};
  using Step = std::function<void(TPrimitives&)>;
  const auto line = [](const TLineBundle& b, int count, const TUPoint* points) -> Step {
    // The bundle is held by reference and the points by pointer, so both must outlive the run; the
    // callers pass named locals. The marker's position and angle are copied, since they arrive as
    // temporaries.
    return [&b, count, points](TPrimitives& d) { d.Polyline(b, count, points); };
  };
  const auto marker = [](const TSymbolBundle& b, TUPoint at, double angle = 0) -> Step {
    return [&b, at, angle](TPrimitives& d) { d.Symbol(b, 0x66, angle, at, 1); };
  };
  // Pens, markers and angles come back after something else was drawn between. Anything the drawer
  // keeps from an earlier step, such as a selected pen or a prepared marker, would show as a
  // difference if it were reused wrongly.
  const std::vector<Step> run = {
      line(thin, 4, zigzag),
      line(thin, 2, across),
      marker(one, {1004, 2004}),
      line(dashed, 2, down),
      line(none, 4, zigzag),
      marker(one, {1012, 2006}),
      line(thin, 2, down),
      marker(two, {1006, 2010}),
      line(wide, 2, across),
      [&](TPrimitives& d) { d.Polygon(fill, 4, square, 1, nullptr); },
      marker(two, {1015, 2011}),
      line(thin, 4, zigzag),
      [&](TPrimitives& d) {
        d.Text(text, 0, 0, {1002, 2013}, 1, "Карта 12");
      },
      line(thin, 2, across),
      marker(three, {1009, 2004}),
      line(shaped, 2, across),
      marker(three, {1017, 2003}),
      marker(one, {1000.1, 2014.9}),  // cut by the canvas's top left corner
      line(none, 2, down),
      marker(one, {1019.9, 2000.1}),
      marker(large, {1005, 2007}),
      line(dashed, 4, zigzag),
      marker(large, {1014, 2008}),
      marker(one, {1008, 2012}, 0.5),
      marker(one, {1013, 2013}, 0.5),
      line(thin, 2, down),
  };
  const QPen ownPen(Qt::magenta, 3);
  const QBrush ownBrush(Qt::yellow, Qt::Dense4Pattern);
  const QFont ownFont("Monospace", 17);
  for (const QPainter::CompositionMode mode :
       {QPainter::CompositionMode_SourceOver, QPainter::RasterOp_SourceXorDestination}) {
    SCOPED_TRACE(mode);
    image = tools::test::Canvas(200, 150);
    {
      // The enclosing block ends this painter before the canvas is compared.
      QPainter dc(&image);
      dc.setCompositionMode(mode);
      dc.setPen(ownPen);
      dc.setBrush(ownBrush);
      dc.setFont(ownFont);
      bundles.LendToDrawer(drawer);
      drawer.Activate(&dc);
      for (const Step& step : run) step(drawer);
      drawer.Deactivate();
      // Checked after deactivation but with the painter still open; the steps in between used
      // pens, brushes and fonts of their own.
      EXPECT_EQ(dc.pen(), ownPen);
      EXPECT_EQ(dc.brush(), ownBrush);
      EXPECT_EQ(dc.font(), ownFont);
    }
    // The steps share this canvas and keep their order, because later ones overlap earlier ones
    // and the result depends on what is already there, in XOR mode above all.
    QImage alone = tools::test::Canvas(200, 150);
    for (const Step& step : run) {
      TPrimitives own;
      // Has to match the window and rectangle of the fixture, or the two canvases would differ for
      // that reason alone.
      const TUWindow window{1000, 2000, 1020, 2015};
      own.SetTransformation(&window, {0, 0, 200, 150});
      bundles.LendToDrawer(own);
      QPainter dc(&alone);
      dc.setCompositionMode(mode);
      own.Activate(&dc);
      step(own);
      own.Deactivate();
    }
    // Two blank canvases would be equal too, so this makes sure that something was drawn.
    EXPECT_GT(InkCount(alone, alone.rect()), 0);
    EXPECT_TRUE(image == alone);
  }
}

}  // namespace primitives_test
