// Shaped lines: patterns laid along the polyline, bent round vertices, stopped at its end; figures at
// segment ends and vertices. Expected pixels come from the device points and the scale of ten pixels
// per shape unit (ten pixels per millimetre, one shape unit per millimetre).
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "raster_probe.h"
#include "tools/drawing_tools.h"
#include "tools/status_codes.h"

namespace tools {
namespace shaped_line_test {

using test::Canvas;
using test::IsInk;

using Bytes = std::vector<std::uint8_t>;

// One pattern or figure before encoding. Points are in shape units, and commands name them by
// index. Bit k of bendMask marks point k as a bending point; it is written for patterns only.
struct Element {
  std::vector<std::pair<int, int>> points;
  std::uint32_t bendMask = 0;
  Bytes commands;  // without the final 0
};

// Encodes an element as the offset of its commands, the number of points, the bend mask for a
// pattern, the points, the commands and a closing 0. A pattern of five points has its commands at
// 6 + 4 * 5 = 26. That offset is one byte, which limits a pattern to 62 points and a figure to 63.
Bytes ElementBytes(const Element& e, bool pattern) {
  const std::size_t header = pattern ? 6 : 2;
  Bytes b{static_cast<std::uint8_t>(header + 4 * e.points.size()), static_cast<std::uint8_t>(e.points.size())};
  if (pattern)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(e.bendMask >> (8 * k)));
  // Each coordinate takes two bytes, low byte first, in two's complement: -2 becomes FE FF.
  for (const auto& [x, y] : e.points)
    for (int v : {x, y})
      b.push_back(static_cast<std::uint8_t>(v & 0xFF)), b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  b.insert(b.end(), e.commands.begin(), e.commands.end());
  b.push_back(0);
  return b;
}

// A shape file of one shape, one shape unit per millimetre, pen 1 (and pens 2 and 3) one pixel wide.
struct Shape {
  std::optional<Element> pattern;
  std::optional<Element> segmentStart, segmentEnd;
  std::optional<Element> first, inner, last;
  int pens = 7;
  int penWidth = 0;  // hundredths of the line width
};

// Builds the file as a 12-byte header and one entry. The entry has 15 fixed bytes, with the two
// segment figure offsets at 10 and the three vertex figure offsets at 12, followed by the elements
// themselves.
Bytes ShapeFile(const Shape& s) {
  constexpr std::size_t kEntry = 12;
  Bytes entry(15, 0);  // header, pair at 10, triple at 12
  // One bit for each kind of content: 1 for a pattern, 2 for segment end figures, 4 for vertex
  // figures. One figure of a kind is enough to set its bit.
  entry[1] = static_cast<std::uint8_t>((s.pattern ? 1 : 0) | (s.segmentStart || s.segmentEnd ? 2 : 0) |
                                       (s.first || s.inner || s.last ? 4 : 0));
  entry[2] = 1;
  entry[3] = entry[4] = entry[5] = static_cast<std::uint8_t>(s.penWidth);
  entry[6] = static_cast<std::uint8_t>(s.pens);
  entry[8] = 10;
  entry[9] = 12;
  // Puts an element at the end of the entry and records where it starts. A pattern's offset counts
  // from the entry, a figure's from its own table: a lone segment start figure at byte 15 is
  // stored as 15 - 10 = 5. An absent element leaves its offset 0. Offsets are single bytes, so the
  // elements must start within the first 255 bytes or so.
  auto append = [&](const std::optional<Element>& e, bool pattern, std::size_t table, std::size_t slot) {
    if (!e) return;
    const std::size_t at = entry.size();
    if (pattern)
      entry[7] = static_cast<std::uint8_t>(at);
    else
      entry[table + slot] = static_cast<std::uint8_t>(at - table);
    const Bytes bytes = ElementBytes(*e, pattern);
    entry.insert(entry.end(), bytes.begin(), bytes.end());
  };
  append(s.pattern, true, 0, 0);
  append(s.segmentStart, false, 10, 0);
  append(s.segmentEnd, false, 10, 1);
  append(s.first, false, 12, 0);
  append(s.inner, false, 12, 1);
  append(s.last, false, 12, 2);
  // The size covers header and entry together and is stored in two bytes, low byte first.
  const std::size_t size = kEntry + entry.size();
  Bytes file{static_cast<std::uint8_t>(size),
             static_cast<std::uint8_t>(size >> 8),
             0,
             0,
             0x53,
             0x46,
             1,
             0,
             static_cast<std::uint8_t>(kEntry),
             0,
             0,
             0};
  file.insert(file.end(), entry.begin(), entry.end());
  return file;
}

// A line between two of the element's points, given by index. A nonzero offset shifts it sideways
// by that many shape units: 3 moves a horizontal line at y 50 to y 80.
Bytes LineCmd(int pen, int offset, int from, int to) {
  return {1, static_cast<std::uint8_t>(pen), static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(from),
          static_cast<std::uint8_t>(to)};
}
Bytes DotCmd(int pen, int point) { return {2, static_cast<std::uint8_t>(pen), 0, static_cast<std::uint8_t>(point)}; }
Bytes PixelCmd(int color, int point) { return {7, static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(point)}; }
// Commands follow each other without a separator; the closing 0 is added once, by ElementBytes.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// In the 0x00BBGGRR order, so 0x0000FF is red. A command's pen or colour number is the index here.
const std::uint32_t kColors[3] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue

// Encodes the shape, draws it along the points with a new pen and returns the image. The file's
// bytes stay alive until after the pen is freed, so the drawing doesn't depend on whether the pen
// copies them.
QImage DrawShape(const Shape& shape, const std::vector<QPoint>& points, QSize size, int width = 1) {
  QImage image = Canvas(size.width(), size.height());
  const Bytes file = ShapeFile(shape);
  IPen* pen = Pen_Create();
  pen->Set_Shapes(file.data());
  {
    // The inner scope ends the painter before the image is returned.
    QPainter dc(&image);
    EXPECT_EQ(pen->DrawShaped(&dc, width, kColors, 0, static_cast<int>(points.size()), points.data()), kOk);
  }
  pen->Free();
  return image;
}

// Comparing whole sets also catches stray pixels that checks of chosen points would miss.
std::set<std::pair<int, int>> InkSet(const QImage& image) {
  std::set<std::pair<int, int>> ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (IsInk(image, x, y)) ink.emplace(x, y);
  return ink;
}

TEST(ShapedLine, PatternRepeatsAndItsLastInstanceStopsAtTheFirstBendingPointBeyondTheEnd) {
  // Ticks across the line at 0 and 6 units; the pattern is 10 units long; the line 35 units.
  struct Case {
    const char* name;
    std::uint32_t mask;
    bool tickBeyondEnd;
  };
  // Points 2 and 3 are the tick at 6 units and point 4 is the pattern's end. The first mask marks
  // point 4 only, the second marks all three.
  const Case cases[] = {
      {"ticks at 6 without bend bits are placed beyond the end", 0b10000, true},
      {"ticks at 6 with bend bits stop the last instance", 0b11100, false},
  };
  for (const Case& c : cases) {
    Shape shape;
    shape.pattern =
        Element{{{0, -2}, {0, 2}, {6, -2}, {6, 2}, {10, 0}}, c.mask, Join({LineCmd(0, 0, 0, 1), LineCmd(0, 0, 2, 3)})};
    const QImage image = DrawShape(shape, {{20, 50}, {370, 50}}, {400, 100});
    // Instances start every 100 pixels from x 20, with their second tick 60 further on. The fourth
    // starts at 320, so its second tick falls at 380, past the line's end at 370.
    std::set<int> ticks = {20, 80, 120, 180, 220, 280, 320};
    if (c.tickBeyondEnd) ticks.insert(380);
    // The line lies at y 50 and the ticks span 30 to 70, so row 35 meets ticks only and any extra
    // one shows up.
    for (int x = 0; x < 400; ++x) EXPECT_EQ(IsInk(image, x, 35), ticks.count(x) == 1) << c.name << ", x " << x;
    for (int x : ticks) EXPECT_TRUE(IsInk(image, x, 30) && IsInk(image, x, 70) && !IsInk(image, x, 28)) << c.name;
  }
}

TEST(ShapedLine, PatternBendsRoundAVertexAndDrawsItsLinesThroughIt) {
  // A tick and a backbone to the bending end point; 15 units right, then 20 units down.
  Shape shape;
  // Bit 3 marks the end point as bending. Instances start at 0, 10, 20 and 30 units, which are
  // (20, 20), (120, 20), (170, 70) and (170, 170). The second has 5 units left before the vertex,
  // so its backbone turns there and goes 5 units down.
  shape.pattern = Element{{{0, 0}, {0, -1}, {0, 1}, {10, 0}}, 0b1000, Join({LineCmd(0, 0, 1, 2), LineCmd(0, 0, 0, 3)})};
  const QImage image = DrawShape(shape, {{20, 20}, {170, 20}, {170, 220}}, {250, 250});

  for (int x = 20; x <= 170; ++x) EXPECT_TRUE(IsInk(image, x, 20)) << "along the first segment, x " << x;
  for (int y = 20; y <= 170; ++y) EXPECT_TRUE(IsInk(image, 170, y)) << "the bent backbone goes on down, y " << y;
  // The line is 35 units long, and the last instance would need to reach 40. Its tick at y 170 is
  // drawn but its backbone is not.
  for (int y = 172; y < 250; ++y) EXPECT_FALSE(IsInk(image, 170, y)) << "no room for the last backbone, y " << y;
  // Ticks across the line: vertical on the first segment, horizontal on the second.
  for (int x : {20, 120}) EXPECT_TRUE(IsInk(image, x, 10) && IsInk(image, x, 30)) << x;
  for (int y : {70, 170}) EXPECT_TRUE(IsInk(image, 160, y) && IsInk(image, 180, y)) << y;
  // The vertex is 15 units along, halfway through an instance, and (160, 120) is beside the middle
  // of the next one.
  EXPECT_FALSE(IsInk(image, 170, 10)) << "no tick at the vertex itself";
  EXPECT_FALSE(IsInk(image, 160, 120));
}

TEST(ShapedLine, TooWindingALineIsDrawnPlainUpToTheTenthBend) {
  // Twelve segments of 2 units in a staircase; a 100-unit pattern would bend eleven times.
  std::vector<QPoint> stairs;
  // Odd steps go right and even steps go down, 20 pixels each: (20, 20), (40, 20), (40, 40) and so
  // on. The tenth bend is at (120, 120).
  for (int k = 0; k <= 12; ++k) stairs.emplace_back(20 + 20 * ((k + 1) / 2), 20 + 20 * (k / 2));
  Shape shape;
  shape.pattern = Element{{{0, -1}, {0, 1}, {100, 0}}, 0b100, LineCmd(0, 0, 0, 1)};
  const QImage image = DrawShape(shape, stairs, {200, 200});
  for (int k = 0; k < 10; ++k) {
    const QPoint mid = (stairs[k] + stairs[k + 1]) / 2;
    EXPECT_TRUE(IsInk(image, mid.x(), mid.y())) << "plain line on segment " << k;
  }
  // Only 4 units remain after the tenth bend, so the 100-unit pattern doesn't fit again. Its one
  // command is a tick across the line, so nothing runs along these two segments.
  for (int k : {10, 11}) {
    const QPoint mid = (stairs[k] + stairs[k + 1]) / 2;
    EXPECT_FALSE(IsInk(image, mid.x(), mid.y())) << "the walk ends with a partial instance, segment " << k;
  }
  EXPECT_TRUE(IsInk(image, stairs[10].x(), stairs[10].y() - 10)) << "the next instance starts at the tenth bend";
}

TEST(ShapedLine, SegmentEndFiguresTurnWithTheSegmentAndSkipEmptySegments) {
  Shape shape;
  shape.segmentStart = Element{{{2, 0}}, 0, DotCmd(0, 0)};
  shape.segmentEnd = Element{{{-2, 0}}, 0, DotCmd(0, 0)};
  // The repeated point makes a segment of no length, which has no direction to turn a figure by.
  // The other two run right and down, so a figure 2 units in lands at (40, 20) on the first and at
  // (120, 40) on the second.
  const QImage image = DrawShape(shape, {{20, 20}, {120, 20}, {120, 20}, {120, 120}}, {160, 160});
  const std::set<std::pair<int, int>> expected = {{40, 20}, {100, 20}, {120, 40}, {120, 100}};
  EXPECT_EQ(InkSet(image), expected);
  EXPECT_TRUE(test::IsColor(image, 40, 20, qRgb(255, 0, 0)));
}

TEST(ShapedLine, VertexFiguresAreNotRotated) {
  Shape shape;
  // A colour for each kind of vertex shows which figure was used where, not only that something
  // was drawn.
  shape.first = Element{{{1, 1}}, 0, PixelCmd(0, 0)};
  shape.inner = Element{{{1, 1}}, 0, PixelCmd(1, 0)};
  shape.last = Element{{{1, 1}}, 0, PixelCmd(2, 0)};
  // The line starts downwards, so a figure turned with its segment would miss (30, 30). Unturned,
  // the point (1, 1) is 10 pixels right and down of each vertex.
  const QImage image = DrawShape(shape, {{20, 20}, {20, 120}, {120, 120}}, {160, 160});
  EXPECT_EQ(InkSet(image), (std::set<std::pair<int, int>>{{30, 30}, {30, 130}, {130, 130}}));
  EXPECT_TRUE(test::IsColor(image, 30, 30, qRgb(255, 0, 0)));
  EXPECT_TRUE(test::IsColor(image, 30, 130, qRgb(0, 255, 0)));
  EXPECT_TRUE(test::IsColor(image, 130, 130, qRgb(0, 0, 255)));
}

Bytes Cmd(std::initializer_list<int> bytes) {
  Bytes b;
  for (int v : bytes) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

// Each figure command, drawn as the start figure of a horizontal segment from (50, 50).
TEST(ShapedLine, FigureCommandsDrawWhereTheirPointsLie) {
  // The segment runs right, so the figure isn't turned, and a point lies at 50 plus ten times its
  // units: the corners are (50, 50), (70, 50), (70, 70) and (50, 70).
  const std::vector<std::pair<int, int>> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  struct Case {
    const char* name;
    Bytes commands;
    std::vector<QPoint> ink;
    std::vector<QPoint> blank;
    QRgb color = qRgb(255, 0, 0);
  };
  // The last operand closes a polyline or fills an ellipse or rectangle, so paired cases differ in
  // it alone. The point list visits corners 0, 2 and 1, which gives a diagonal and the right side.
  // Ellipse operands 2 and 1 reach 20 pixels sideways and 10 up and down from (70, 70), so (85,
  // 70) is inside and (93, 70) outside. A zero reach still leaves one pixel.
  const Case cases[] = {
      {"closed polyline", Cmd({3, 0, 0, 4, 1}), {{50, 50}, {70, 50}, {70, 70}, {50, 70}, {50, 60}}, {{60, 60}}},
      {"open polyline", Cmd({3, 0, 0, 4, 0}), {{70, 60}, {60, 70}}, {{50, 60}, {60, 60}}},
      {"point list", Cmd({5, 1, 3, 0, 2, 1}), {{60, 60}, {70, 50}}, {{60, 50}, {50, 70}}, qRgb(0, 255, 0)},
      {"filled ellipse", Cmd({4, 2, 2, 1, 1}), {{70, 70}, {85, 70}, {70, 62}}, {{93, 70}, {70, 58}}, qRgb(0, 0, 255)},
      {"hollow ellipse", Cmd({4, 2, 2, 1, 0}), {{90, 70}, {70, 60}}, {{70, 70}, {80, 70}}, qRgb(0, 0, 255)},
      {"filled rectangle", Cmd({6, 2, 1, 1, 1}), {{70, 70}, {62, 62}, {78, 78}}, {{82, 70}, {70, 58}}, qRgb(0, 0, 255)},
      {"ellipse below a pixel", Cmd({4, 2, 0, 1, 1}), {{70, 70}}, {{71, 70}, {70, 71}}, qRgb(0, 0, 255)},
      {"offset line", LineCmd(0, 3, 0, 1), {{50, 80}, {70, 80}}, {{60, 50}}},
  };
  for (const Case& c : cases) {
    Shape shape;
    shape.segmentStart = Element{square, 0, c.commands};
    const QImage image = DrawShape(shape, {{50, 50}, {150, 50}}, {160, 120});
    // Ink must have the exact colour of the pen named by the command, while blank points must
    // still be white.
    for (const QPoint& p : c.ink)
      EXPECT_TRUE(test::IsColor(image, p.x(), p.y(), c.color)) << c.name << " at " << p.x() << "," << p.y();
    for (const QPoint& p : c.blank)
      EXPECT_FALSE(IsInk(image, p.x(), p.y())) << c.name << " at " << p.x() << "," << p.y();
  }
}

TEST(ShapedLine, PartialInstanceDrawsThePlacedRunOfAPolyline) {
  // A zigzag polyline over the pattern's points; the line is 15 units long, so the second instance
  // stops at its bending point 2 and draws only the run of points 0 and 1.
  Shape shape;
  // The first instance has its points at (20, 50), (50, 30), (80, 50) and (120, 50). The second
  // would put point 2 at x 180, past the end at 170, so only its stroke from (120, 50) to (150,
  // 30) remains. The probes are midpoints of these strokes.
  shape.pattern = Element{{{0, 0}, {3, -2}, {6, 0}, {10, 0}}, 0b1100, Cmd({3, 0, 0, 4, 0})};
  const QImage image = DrawShape(shape, {{20, 50}, {170, 50}}, {200, 100});
  EXPECT_TRUE(IsInk(image, 35, 40)) << "first instance, rising part";
  EXPECT_TRUE(IsInk(image, 65, 40)) << "first instance, falling part";
  EXPECT_TRUE(IsInk(image, 135, 40)) << "second instance, its placed run";
  EXPECT_FALSE(IsInk(image, 165, 40)) << "second instance, not beyond its stop";
  EXPECT_FALSE(IsInk(image, 160, 50));
}

TEST(ShapedLine, PenWidthFollowsTheEntryAndTheLineWidth) {
  struct Case {
    int penWidth;   // hundredths
    int lineWidth;  // millimetres
    int pixels;
  };
  // Pixels are hundredths times millimetres times ten: 50 / 100 * 2 * 10 = 10. The first two cases
  // agree although their factors differ, so both factors must be used.
  for (const Case& c : {Case{50, 2, 10}, Case{100, 1, 10}, Case{30, 1, 3}}) {
    Shape shape;
    shape.segmentStart = Element{{{0, 0}, {8, 0}}, 0, LineCmd(0, 0, 0, 1)};
    shape.penWidth = c.penWidth;
    const QImage image = DrawShape(shape, {{20, 50}, {180, 50}}, {200, 100}, c.lineWidth);
    int thickness = 0;
    // The line runs from x 20 to 100, so column 60 crosses it away from its ends, where the caps
    // can't change the count.
    for (int y = 0; y < 100; ++y) thickness += IsInk(image, 60, y) ? 1 : 0;
    EXPECT_EQ(thickness, c.pixels) << c.penWidth << " / " << c.lineWidth;
  }
}

// A shaped line drawn on a painter that its pen does not hold leaves the painter's pen and brush as
// their owner set them.
TEST(ShapedLine, PaintersPenAndBrushAreKept) {
  Shape shape;
  shape.pattern = Element{{{0, 0}, {0, -1}, {0, 1}, {10, 0}}, 0b1000, Join({LineCmd(0, 0, 1, 2), LineCmd(0, 0, 0, 3)})};
  const Bytes file = ShapeFile(shape);
  QImage image = Canvas(200, 60);
  IPen* pen = Pen_Create();
  pen->Set_Shapes(file.data());
  // Unusual values, so that neither a default nor one set by the drawing can pass for them.
  const QPen ownPen(Qt::magenta, 3);
  const QBrush ownBrush(Qt::yellow, Qt::Dense4Pattern);
  {
    QPainter dc(&image);
    dc.setPen(ownPen);
    dc.setBrush(ownBrush);
    const QPoint points[] = {{20, 30}, {180, 30}};
    EXPECT_EQ(pen->DrawShaped(&dc, 1, kColors, 0, 2, points), kOk);
    EXPECT_EQ(dc.pen(), ownPen);
    EXPECT_EQ(dc.brush(), ownBrush);
  }
  pen->Free();
  // Without ink the test would also pass for a call that drew nothing and so touched no pen or
  // brush.
  EXPECT_GT(test::InkCount(image, image.rect()), 0);
}

}  // namespace shaped_line_test
}  // namespace tools
