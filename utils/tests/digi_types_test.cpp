// The digitizer's helper unit: strict window intersection, the y-up quad, the NxError of an absent
// key, the platform-style float tokenizer and the debug cross.
#include "utils/digi_types.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <regex>

#include "utils/errors.h"

namespace digi_types_test {

using namespace Digi_types;

// Windows that share just an edge do not intersect, and then the output keeps its old values; the
// -1 makes a stray write visible.
TEST(DigiTypes, WindowIntersectionIsStrictAndSparesTheNullWindow) {
  TUWindow out{-1, -1, -1, -1};
  EXPECT_FALSE(UWindow_Intersect({0, 0, 10, 10}, {10, 0, 20, 10}, &out));  // touching
  EXPECT_EQ(out.XMin, -1);
  EXPECT_TRUE(UWindow_Intersect({0, 0, 10, 10}, {5, 5, 20, 20}, &out));
  EXPECT_EQ(out.XMin, 5);
  EXPECT_EQ(out.XMax, 10);
  // UWindow_NULL can be passed as the output when only the answer matters. It is a shared object,
  // so a write of 5 and 10 here would spoil it for its other users.
  EXPECT_TRUE(UWindow_Intersect({0, 0, 10, 10}, {5, 5, 20, 20}, &UWindow_NULL));
  EXPECT_EQ(UWindow_NULL.XMin, 0);
  EXPECT_EQ(UWindow_NULL.XMax, 0);
}

TEST(DigiTypes, QuadsWithYGrowingUpwards) {
  // Top is the larger y. For the first case the result takes the larger Left (5), the smaller Top
  // (10), the smaller Right (10) and the larger Bottom (5). Unlike the windows above, quads that
  // only touch do intersect, with a result of zero width.
  const TDRect a{0, 10, 10, 0};  // Left, Top, Right, Bottom
  struct Case {
    TDRect b;
    bool intersects;
    TDRect expected;
  } cases[] = {
      {{5, 15, 15, 5}, true, {5, 10, 10, 5}},
      {{10, 10, 20, 0}, true, {10, 10, 10, 0}},  // a shared edge counts
      {{11, 10, 20, 0}, false, {}},
      {{0, -1, 10, -5}, false, {}},
  };
  for (const Case& c : cases) {
    TDRect out{};
    EXPECT_EQ(Quad_Intersect(a, c.b, &out), c.intersects);
    if (!c.intersects) continue;
    EXPECT_EQ(out.Left, c.expected.Left);
    EXPECT_EQ(out.Top, c.expected.Top);
    EXPECT_EQ(out.Right, c.expected.Right);
    EXPECT_EQ(out.Bottom, c.expected.Bottom);
  }
}

TEST(DigiTypes, PointsAreEqualOnlyExactly) {
  EXPECT_TRUE(UPoint_Equal(UPoint(1.5, 2), UPoint(1.5, 2)));
  // There is no tolerance: 1e-12 is far above the spacing of doubles near 2, so the two values
  // really differ.
  EXPECT_FALSE(UPoint_Equal(UPoint(1.5, 2), UPoint(1.5, 2 + 1e-12)));
}

TEST(DigiTypes, AbsentKeyIsNumberedError) {
  const std::int32_t items[] = {3, 4};
  // The arguments are the array, its length and the key; the result is a zero-based index.
  EXPECT_EQ(IntArr_IndexOf(items, 2, 4), 1);
  try {
    IntArr_IndexOf(items, 2, 5);
    FAIL();
  } catch (const NxError& e) {
    EXPECT_EQ(e.Module(), Types_Errors);
    EXPECT_EQ(e.Error(), 1);
  }
}

TEST(DigiTypes, NextIntStoresZeroWhenNothingIsLeft) {
  const char* cursor = "ab";
  // The 99 shows that a failed read still writes the value.
  std::int32_t value = 99;
  EXPECT_FALSE(NextInt(cursor, &value));
  EXPECT_EQ(value, 0);
  cursor = "x-41y";
  EXPECT_TRUE(NextInt(cursor, &value));
  EXPECT_EQ(value, -41);
}

// Other characters before the number are skipped, and the cursor stops just after it. In "x 1,5 y"
// the number fills positions 2 to 4, so the cursor ends at 5. A comma counts as the decimal point.
// With no number the cursor reaches the end and the value is 0.
TEST(DigiTypes, NextFloatTakesRunsOfSignsDigitsPointsAndCommas) {
  struct Case {
    const char* text;
    bool read;
    double value;
    int cursorAfter;
  } cases[] = {
      {"x 1,5 y", true, 1.5, 5},
      {"-2.25;", true, -2.25, 5},
      {"+3", true, 3, 2},
      {"abc", false, 0, 3},
      {"4700000,25", true, 4700000.25, 10},
      {"12345678901234567890123", true, 12345678901234567890.0, 20},  // at most 20 characters
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    double value = 99;
    EXPECT_EQ(NextFloat(cursor, &value), c.read) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.cursorAfter) << c.text;
  }
  // These consist of accepted characters but do not form a number, so they raise an exception,
  // whereas text without such characters just returns false.
  for (const char* malformed : {"1.2.3", "-", "5-3", "+-2", ",,"}) {
    const char* cursor = malformed;
    double value = 0;
    EXPECT_THROW(NextFloat(cursor, &value), Exception) << malformed;
  }
}

TEST(DigiTypes, DebugCrossReachesFivePixelsEachWay) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter before the pixels are read.
    QPainter painter(&image);
    // A pen of width 0 is cosmetic: one pixel wide under any transformation, so the exact pixels
    // can be tested.
    painter.setPen(QPen(Qt::black, 0));
    DEBUG_Cross(painter, TDPoint{20, 15});
  }
  const auto black = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
  EXPECT_TRUE(black(15, 15));
  EXPECT_TRUE(black(25, 15));
  EXPECT_TRUE(black(20, 10));
  EXPECT_TRUE(black(20, 20));
  // One pixel beyond the right and lower arms, and one diagonally off the centre, must stay white.
  EXPECT_FALSE(black(26, 15));
  EXPECT_FALSE(black(20, 21));
  EXPECT_FALSE(black(21, 16));
}

TEST(DigiTypes, VersionText) {
  std::string text;
  ASSERT_TRUE(GetVersionString(text));
  EXPECT_TRUE(std::regex_match(text, std::regex("Версия: [0-9]+\\.[0-9]+ \\(build: [0-9]+\\)"))) << text;
}

}  // namespace digi_types_test
