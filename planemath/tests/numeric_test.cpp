// Rounding, tolerant signs, digit counts, the floating remainder and the angle conversions.
#include "planemath/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "utils/exception.h"
#include "utils/string_tables.h"

namespace numeric_test {

using planemath::kPi;
using planemath::kTwoPi;

// The value gets a half added and is then cut toward zero, so results for negatives are not the
// nearest integer.
TEST(NumericRound, HalvesRoundUpAndNegativesTruncateAfterAddingAHalf) {
  struct Case {
    double value;
    int16_t expected;
  };
  // -2.7 becomes -2.2 and is cut to -2, not -3. -32768.6 lies below the sixteen-bit minimum, yet
  // it becomes -32768.1 and still fits as -32768.
  const Case cases[] = {{2.5, 3},         {2.4999, 2},        {-2.7, -2},
                        {-2.5, -2},       {-0.4, 0},          {0.0, 0},
                        {32766.5, 32767}, {-32768.2, -32767}, {-32768.6, -32768}};
  for (const Case& c : cases) {
    int16_t out = 0;
    NXMU_Round(c.value, out);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(NumericRound, ValuesBeyondSixteenBitsRaiseInsteadOfWrapping) {
  // The range applies after the half is added: 32767.5 becomes 32768, one past the maximum, and
  // -32769.6 becomes -32769.1. NaN compares false with any bound, so a check that only looks for
  // values outside the range would let it through.
  for (const double value : {32767.5, 40000.0, -32769.6, 1e12, std::nan("")}) {
    int16_t out = 7;
    try {
      NXMU_Round(value, out);
      ADD_FAILURE() << value << " was accepted as " << out;
    } catch (const Exception& e) {
      EXPECT_EQ(e.HelpContext(), planemath::kErrUndocumented);
      EXPECT_FALSE(e.Message().empty());
      EXPECT_EQ(out, 7) << "the out value stays untouched";
    }
  }
}

TEST(NumericDoubleSign, ComparesAgainstTheTolerance) {
  struct Case {
    double value;
    float tolerance;
    int expected;
  };
  // 0.001f widened to double is slightly more than 0.001, so the first two cases lie just inside
  // the tolerance. The case with zero value and zero tolerance is the one that shows the bound
  // itself counts as zero.
  const Case cases[] = {{0.001, 0.001f, 0},    {-0.001, 0.001f, 0}, {0.0011, 0.001f, 1},
                        {-0.0011, 0.001f, -1}, {5, 0, 1},           {0, 0, 0},
                        {-1e-12, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(NXMU_DoubleSign(c.value, c.tolerance), c.expected) << c.value << " / " << c.tolerance;
}

TEST(NumericNumDigits, CountsDecimalDigits) {
  struct Case {
    uint32_t n;
    int expected;
  };
  // Zero has no digits by this count, not one. The largest 32-bit value has ten, so a running
  // power of ten kept in 32 bits would overflow before passing it.
  const Case cases[] = {{0, 0}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {4294967295u, 10}};
  for (const Case& c : cases) {
    uint8_t digits = 77;
    NXMU_NumDigits(c.n, digits);
    EXPECT_EQ(digits, c.expected) << c.n;
  }
}

TEST(NumericDoubleMod, KeepsTheSignOfTheDividend) {
  struct Case {
    double a, b, expected;
  };
  // The quotient is truncated toward zero: 7 pi over 2 pi is 3.5, cut to 3, which leaves pi, and
  // the negated dividend leaves -pi.
  const Case cases[] = {{7 * kPi, kTwoPi, kPi},
                        {-kPi, kTwoPi, -kPi},
                        {-7 * kPi, kTwoPi, -kPi},
                        {kTwoPi + 0.0005, kTwoPi, 0.0005},
                        {5.5, 2, 1.5},
                        {-5.5, 2, -1.5},
                        {1.0, 3.0, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(NXMU_DoubleMod(c.a, c.b), c.expected, 1e-9) << c.a;
}

TEST(NumericDoubleMod, LargeQuotientsDoNotWrap) {
  // 100000 turns and a quarter: a 16-bit quotient would have wrapped.
  EXPECT_NEAR(NXMU_DoubleMod(100000.25 * kTwoPi, kTwoPi), 0.25 * kTwoPi, 1e-6);
  EXPECT_NEAR(NXMU_DoubleMod(4700123.75, 1.0), 0.75, 1e-9);
  // The quotient -850000.05 is cut to -850000, leaving -0.5 rather than 9.5.
  EXPECT_NEAR(NXMU_DoubleMod(-8500000.5, 10.0), -0.5, 1e-9);
}

TEST(NumericAngles, ConvertBetweenDegreesAndRadians) {
  struct Case {
    double degrees, radians;
  };
  // 400 degrees must not be reduced to 40, as the conversion is plain scaling.
  const Case cases[] = {{0, 0},          {180, kPi},    {90, kPi / 2},
                        {-45, -kPi / 4}, {360, kTwoPi}, {400, 400 * kPi / 180}};
  for (const Case& c : cases) {
    EXPECT_NEAR(NXMU_DegToRad(c.degrees), c.radians, 1e-12) << c.degrees;
    EXPECT_NEAR(NXMU_RadToDeg(c.radians), c.degrees, 1e-9) << c.radians;
  }
}

TEST(MathErrors, CarryTheCodeAndTheModuleText) {
  // The assertion ends the test when the lookup finds nothing, because the next lines dereference
  // the result.
  ASSERT_TRUE(stringtables::Find(planemath::kErrUndocumented).has_value());
  EXPECT_EQ(stringtables::Find(planemath::kErrUndocumented)->text, "MATH: недокументирана грешка");
  EXPECT_EQ(stringtables::Find(planemath::kErrUndocumented)->moduleName,
            "MATH (Mathematics utilities)");
  for (const int code : {planemath::kErrDegenerate, planemath::kErrBadInput,
                         planemath::kErrTooManyPoints, planemath::kErrEqualEnds}) {
    try {
      planemath::RaiseError(code);
    } catch (const Exception& e) {
      EXPECT_EQ(e.HelpContext(), code);
      // The message is the text looked up above with a space and the numeric code appended.
      EXPECT_EQ(e.Message(), "MATH: недокументирана грешка " + std::to_string(code));
    }
  }
}

}  // namespace numeric_test
