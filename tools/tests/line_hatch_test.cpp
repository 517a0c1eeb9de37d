// The hatch line set: angles a half turn apart give the same lines, thin spacings give none, and
// the lines of a family cover the whole box.
#include "tools/line_hatch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tools {
namespace line_hatch_test {

const QRect kBox(10, 20, 150, 90);
const PixelsPerMm kPpm{10, 10};

std::vector<QLine> Sorted(std::vector<QLine> lines) {
  std::sort(lines.begin(), lines.end(), [](const QLine& a, const QLine& b) {
    return std::make_tuple(a.x1(), a.y1(), a.x2(), a.y2()) < std::make_tuple(b.x1(), b.y1(), b.x2(), b.y2());
  });
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

TEST(LineHatch, AnglesAHalfTurnApartGiveTheSameLines) {
  struct Case {
    double angle;
    double same;
  };
  for (const Case& c : {Case{100, -80}, Case{300, -60}, Case{200, 20}, Case{-100, 80}, Case{-300, 60}, Case{90.04, 90}})
    EXPECT_EQ(Sorted(HatchLines({c.angle, 0.3, 1.5}, kBox, kPpm)), Sorted(HatchLines({c.same, 0.3, 1.5}, kBox, kPpm)))
        << c.angle;
}

TEST(LineHatch, SpacingBelowAHundredthOfAMillimetreGivesNoLines) {
  EXPECT_TRUE(HatchLines({30, 0, 0.009}, kBox, kPpm).empty());
  EXPECT_TRUE(HatchLines({30, 0, 0}, kBox, kPpm).empty());
  EXPECT_FALSE(HatchLines({30, 0, 0.01}, kBox, kPpm).empty()) << "a step is at least one pixel";
  EXPECT_TRUE(HatchLines({30, 0, 1}, QRect(), kPpm).empty());
}

// Every pixel of the box lies less than a step (measured along the step axis) from some line.
TEST(LineHatch, LinesCoverTheWholeBox) {
  for (double angle : {0.0, 10.0, 45.0, 60.0, 89.0, 90.0, -10.0, -45.0, -75.0}) {
    const std::vector<QLine> lines = HatchLines({angle, 0.7, 1}, kBox, kPpm);
    for (int y = kBox.top(); y < kBox.top() + kBox.height(); y += 7)
      for (int x = kBox.left(); x < kBox.left() + kBox.width(); x += 7) {
        bool covered = false;
        for (const QLine& l : lines) {
          // Signed distance of the pixel from the line, along the normal.
          const double dx = l.dx(), dy = l.dy();
          const double distance = std::abs((x - l.x1()) * dy - (y - l.y1()) * dx) / std::hypot(dx, dy);
          if (distance <= 10.5) covered = true;
        }
        ASSERT_TRUE(covered) << angle << "° at " << x << "," << y;
      }
  }
}

TEST(LineHatch, LinesAreCutToTheRingsByTheAlternateRule) {
  const std::vector<QPolygon> squareWithHole = {QPolygon({{20, 20}, {180, 20}, {180, 180}, {20, 180}}),
                                                QPolygon({{80, 80}, {120, 80}, {120, 120}, {80, 120}})};
  struct Case {
    QLine line;
    std::vector<QLineF> parts;
  };
  const Case cases[] = {
      {QLine(0, 50, 200, 50), {QLineF(20, 50, 180, 50)}},
      {QLine(0, 100, 200, 100), {QLineF(20, 100, 80, 100), QLineF(120, 100, 180, 100)}},  // through the hole
      {QLine(100, 100, 100, 0), {QLineF(100, 80, 100, 20)}},                              // starts in the hole
      {QLine(50, 50, 60, 60), {QLineF(50, 50, 60, 60)}},                                  // wholly inside
      {QLine(0, 0, 10, 200), {}},                                                         // outside
      {QLine(0, 190, 200, -10), {QLineF(20, 170, 80, 110), QLineF(110, 80, 170, 20)}},    // y = 190 - x
  };
  for (const Case& c : cases) {
    const std::vector<QLineF> parts = ClipToRings({c.line}, squareWithHole);
    ASSERT_EQ(parts.size(), c.parts.size()) << c.line.x1() << "," << c.line.y1();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      EXPECT_NEAR(parts[k].x1(), c.parts[k].x1(), 1e-9);
      EXPECT_NEAR(parts[k].y1(), c.parts[k].y1(), 1e-9);
      EXPECT_NEAR(parts[k].x2(), c.parts[k].x2(), 1e-9);
      EXPECT_NEAR(parts[k].y2(), c.parts[k].y2(), 1e-9);
    }
  }
}

}  // namespace line_hatch_test
}  // namespace tools
