// The rectangle helpers (touching windows, quads and rectangles), the tokenizers with their sign,
// range and cursor rules, and the aspect-ratio helpers with the window system's MulDiv rounding.
#include "utils/transform_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "utils/assertion.h"
#include "utils/errors.h"

namespace transform_helpers_test {

using namespace Transformhelpers;

// Exercises the coordinate, tokenizer and aspect-ratio helpers, mostly through tables of inputs
// and expected results that one loop per test walks. Outputs are filled beforehand with a marker
// no case yields, -7 for boxes and 999 for numbers, so that a false return can also be shown to
// have left them alone. SameWindow compares the fields with ==, for which 0.0 and -0.0 are equal,
// so it cannot stand in for the byte-wise UWindow_IsEmpty. The tests share nothing but constants
// and may run in any order.
bool SameWindow(const TUWindow& a, const TUWindow& b) {
  return a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax;
}

// Serves both as the value put into an output before the call and as the expected value of a miss.
const TUWindow kUntouched{-7, -7, -7, -7};

TEST(UWindowIntersect, OverlapTouchAndDisjoint) {
  struct Case {
    TUWindow a, b;
    bool intersects;
    // For a miss this is kUntouched, because the output must keep what it held.
    TUWindow expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},  // shared edge: zero width
      {{0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}},
      {{0, 0, 10, 10}, {10.001, 0, 20, 10}, false, kUntouched},
      {{0, 0, 10, 10}, {0, -5, 10, -0.5}, false, kUntouched},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that the result of the case before cannot pass for this one's.
    TUWindow out = kUntouched;
    EXPECT_EQ(UWindow_Intersect(c.a, c.b, &out), c.intersects);
    EXPECT_TRUE(SameWindow(out, c.expected)) << out.XMin << " " << out.YMin << " " << out.XMax << " " << out.YMax;
    // A null output asks only whether the windows intersect, and the answer must be the same.
    EXPECT_EQ(UWindow_Intersect(c.a, c.b, nullptr), c.intersects);
  }
}

TEST(UWindowUnion, SmallerMinimaLargerMaxima) {
  TUWindow out{};
  // Each input supplies two of the sides: the first YMin 5 and XMax 10, the second XMin -1 and
  // YMax 20.
  UWindow_Union({0, 5, 10, 6}, {-1, 7, 3, 20}, &out);
  EXPECT_TRUE(SameWindow(out, {-1, 5, 10, 20}));
}

TEST(UWindowOfPoints, BoxOfPointsInAnyOrder) {
  // A single point gives a box of zero width and height at that point, not one that reaches to the
  // origin.
  const TUPoint one[] = {{4, -2}};
  EXPECT_TRUE(SameWindow(UWindow_OfPoints(one, 1), {4, -2, 4, -2}));
  // The extremes lie on different points, none of them the first.
  const TUPoint points[] = {{1, 1}, {-3, 5}, {7, 0}, {2, -4}, {0, 9}};
  // The four sides come from four points: -3 from the second, 7 from the third, -4 from the fourth
  // and 9 from the fifth.
  EXPECT_TRUE(SameWindow(UWindow_OfPoints(points, 5), {-3, -4, 7, 9}));
  // Only the first count points take part.
  EXPECT_TRUE(SameWindow(UWindow_OfPoints(points, 2), {-3, 1, 1, 5}));
  TUWindow grown = UWindow_OfPoints(points, 2);
  UWindow_Extend(grown, {0, 3});  // inside: unchanged
  EXPECT_TRUE(SameWindow(grown, {-3, 1, 1, 5}));
  // Lies right of and below the box, so XMax goes from 1 to 8 and YMin from 1 to -1 while the
  // other two sides stay.
  UWindow_Extend(grown, {8, -1});
  EXPECT_TRUE(SameWindow(grown, {-3, -1, 8, 5}));
}

TEST(UWindowIsEmpty, ByteWiseZero) {
  EXPECT_TRUE(UWindow_IsEmpty(TUWindow{0, 0, 0, 0}));
  // -0.0 equals 0 under == but has its sign bit set, so only a comparison of bytes tells the two
  // apart.
  EXPECT_FALSE(UWindow_IsEmpty(TUWindow{-0.0, -0.0, -0.0, -0.0}));
  EXPECT_FALSE(UWindow_IsEmpty(TUWindow{0, 0, 0, 1e-300}));
}

TEST(QuadIntersect, TouchingQuadsIntersect) {
  const TQuadWindow taken{0, 0, 10, 10};
  struct Case {
    TQuadWindow q;
    bool intersects;
  } cases[] = {
      {{10, 0, 20, 10}, true},   // edge
      {{10, 10, 20, 20}, true},  // corner
      {{-5, -5, 0, 0}, true},    // corner at the minimum
      {{2, 2, 3, 3}, true},      // inside
      {{11, 0, 20, 10}, false},  // one unit away
      {{0, -10, 10, -1}, false},
      {{INT_MIN, INT_MIN, -1, INT_MAX}, false},  // extreme values must not overflow
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true},
  };
  for (const Case& c : cases) {
    // The marker is outside the taken quad, so no true intersection with it can yield -7.
    TQuadWindow out{-7, -7, -7, -7};
    EXPECT_EQ(Quad_Intersect(taken, c.q, &out), c.intersects) << c.q.XMin << "," << c.q.YMin;
    if (c.intersects) {
      // One minimum and one maximum are compared with the standard library's functions,
      // independently of the helpers' own min and max.
      EXPECT_EQ(out.XMin, std::max(taken.XMin, c.q.XMin));
      EXPECT_EQ(out.YMax, std::min(taken.YMax, c.q.YMax));
    } else {
      EXPECT_EQ(out.XMin, -7);
    }
  }
}

TEST(RectIntersect, TouchingRectanglesDoNot) {
  struct Case {
    TDRect a, b;
    bool intersects;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
      {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
  };
  for (const Case& c : cases) {
    TDRect out{-7, -7, -7, -7};
    EXPECT_EQ(Rect_Intersect(c.a, c.b, &out), c.intersects);
    // Only the third case overlaps, in {9, 9, 10, 10}, so its Left is 9; the touching pairs must
    // leave the marker.
    EXPECT_EQ(out.Left, c.intersects ? 9 : -7);
  }
}

TEST(UPointEqual, ToleranceIsInclusiveAndZeroIsExact) {
  EXPECT_TRUE(UPoint_Equal({1, 2}, {1, 2}, 0));
  EXPECT_FALSE(UPoint_Equal({1, 2}, {1, 2.0000001}, 0));
  // Both coordinates differ by exactly 0.5, a value doubles hold without rounding, so this tests
  // the inclusive limit itself. In the next line y differs by about 0.6, and one axis beyond the
  // tolerance is enough to fail.
  EXPECT_TRUE(UPoint_Equal({1, 2}, {1.5, 1.5}, 0.5));
  EXPECT_FALSE(UPoint_Equal({1, 2}, {1.5, 1.4}, 0.5));
  EXPECT_TRUE(Point_Equal({3, 4}, {3, 4}));
  EXPECT_FALSE(Point_Equal({3, 4}, {4, 3}));
}

TEST(MinMax, DoubleVariantsFollowTheirComparison) {
  EXPECT_EQ(Double_min(1, 2), 1);
  EXPECT_EQ(Double_max(1, 2), 2);
  // Unqualified, these are the 32-bit helpers brought in by the using directive, not the standard
  // templates.
  EXPECT_EQ(min(-3, 2), -3);
  EXPECT_EQ(max(-3, 2), 2);
  double a = 1, b = 2;
  Double_Swap(a, b);
  EXPECT_EQ(a, 2);
  std::uint8_t c = 1, d = 9;
  Byte_Swap(c, d);
  EXPECT_EQ(c, 9);
}

TEST(NextInt, ReadsSignedNumbersAndLeavesTheCursorAfterThem) {
  struct Case {
    const char* text;
    bool read;
    std::int32_t value;
    int cursorAfter;  // offset of the cursor afterwards
  } cases[] = {
      {"ab-17cd", true, -17, 5},
      {"-12", true, -12, 3},
      {"x - 5", true, 5, 5},  // a minus that does not touch the digits is a separator
      {"abc", false, 0, 3},
      {"", false, 0, 0},
      {"007", true, 7, 3},
      {"2147483647", true, 2147483647, 10},
      {"-2147483648", true, INT_MIN, 11},
  };
  // Checks three things per text: the result, how far the cursor moved and the value. "ab-17cd"
  // stops at offset 5, on the 'c'; "abc" has no digit, so the cursor ends on the terminator at
  // offset 3 and the value stays 999.
  for (const Case& c : cases) {
    const char* cursor = c.text;
    std::int32_t value = 999;
    EXPECT_EQ(NextInt(cursor, &value), c.read) << c.text;
    EXPECT_EQ(cursor - c.text, c.cursorAfter) << c.text;
    EXPECT_EQ(value, c.read ? c.value : 999) << c.text;
  }
}

TEST(NextInt, WalksThroughAListAndRefusesOverflow) {
  // Commas, blanks and semicolons all separate, since whatever is not a digit is skipped. The loop
  // ends because the call after the 4 meets the terminator and returns false.
  const char* text = "12, -3;4";
  const char* cursor = text;
  std::int32_t v = 0;
  std::string got;
  while (NextInt(cursor, &v)) got += std::to_string(v) + " ";
  EXPECT_EQ(got, "12 -3 4 ");

  // The first two lie one beyond either end of the 32-bit range; the third would not fit 64 bits
  // either, so the accumulation itself has to be bounded.
  for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"}) {
    const char* p = big;
    EXPECT_THROW(NextInt(p, &v), Exception) << big;
  }
  // A null cursor breaks the precondition and raises the assertion's exception, unlike an empty
  // text, which just returns false.
  const char* null = nullptr;
  EXPECT_THROW(NextInt(null, &v), EAssertionFailed);
}

TEST(NextFloat, ReadsSignedFractionsWithoutExponent) {
  struct Case {
    const char* text;
    bool read;
    double value;
    int cursorAfter;
  } cases[] = {
      {"x 3.", true, 3.0, 4},
      {".25", true, 0.25, 3},
      {"1.5e3", true, 1.5, 3},
      {"-12.5", true, -12.5, 5},
      {"-.5", true, -0.5, 3},
      {"abc", false, 0, 3},
      {"4700000.123456789012", true, 4700000.123456789012, 20},  // more than nine fraction digits
      {"8500000.5", true, 8500000.5, 9},
  };
  // "1.5e3" stops at offset 3, on the 'e', because exponents are not read, and "x 3." takes the
  // trailing point with the number.
  for (const Case& c : cases) {
    const char* cursor = c.text;
    double value = 999;
    EXPECT_EQ(NextFloat(cursor, &value), c.read) << c.text;
    EXPECT_EQ(cursor - c.text, c.cursorAfter) << c.text;
    // Allows a few units in the last place, as adding up decimal digits need not give the very
    // double the compiler makes of the literal.
    EXPECT_DOUBLE_EQ(value, c.read ? c.value : 999) << c.text;
  }
}

TEST(IntArrIndexOf, FirstEqualElementOrAssertion) {
  const std::int32_t items[] = {5, 7, 5, 9};
  int index = -1;
  // With a count of 0 the key is not found although the array holds it, and index keeps its -1.
  EXPECT_FALSE(IntArr_IndexOf2(items, 0, 5, &index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(IntArr_IndexOf2(items, 4, 5, &index));
  // The key 5 stands at 0 and at 2; the first position wins.
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(IntArr_IndexOf2(items, 4, 6, &index));
  EXPECT_EQ(IntArr_IndexOf(items, 4, 9), 3);
  // Caught by hand instead of with EXPECT_THROW, because the code and the text of the exception
  // are checked too: the message has to name the source file whose assertion failed.
  try {
    IntArr_IndexOf(items, 4, 6);
    FAIL() << "absent key accepted";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.HelpContext(), Errors::kLibraryAssertCode);
    EXPECT_NE(std::string(e.what()).find("transform_helpers.cpp"), std::string::npos) << e.what();
  }
}

TEST(Normalize, ExtendAndShrinkWithMulDivRounding) {
  struct Case {
    int w, h, W, H;
    int extendW, extendH, shrinkW, shrinkH;
  } cases[] = {
      // r = 4/3 > R = 1: extend widens to 133.3 -> 133, shrink lowers to 75.
      {4, 3, 100, 100, 133, 100, 100, 75},
      // r = 1/2 < R = 1: extend raises H to 6, shrink narrows W to 1.5 -> 2 (halves away from 0).
      {1, 2, 3, 3, 3, 6, 2, 3},
      // Equal ratios change nothing.
      {2, 1, 200, 100, 200, 100, 200, 100},
  };
  for (const Case& c : cases) {
    // The helpers change W and H in place, so both are set again before the shrink; otherwise it
    // would start from the extended size.
    int W = c.W, H = c.H;
    NormalizeExtend(c.w, c.h, W, H);
    EXPECT_EQ(W, c.extendW);
    EXPECT_EQ(H, c.extendH);
    W = c.W, H = c.H;
    NormalizeShrink(c.w, c.h, W, H);
    EXPECT_EQ(W, c.shrinkW);
    EXPECT_EQ(H, c.shrinkH);
  }
  // A zero height has to stop at the assertion, before it becomes the divisor of W / H.
  int W = 10, H = 0;
  EXPECT_THROW(NormalizeExtend(1, 1, W, H), EAssertionFailed);
}

}  // namespace transform_helpers_test
