// Contour numbers between the packed code of the exchange files, the dotted text and the short
// text of labels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "app/core/semantic/regulation/regulation_number.h"

namespace regulation_number_test {

using Parts = std::array<std::int32_t, 4>;

std::string show(const Parts& p) {
  return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." + std::to_string(p[3]);
}

TEST(RegulationNumberTest, PackedCodeSplitsIntoItsFourParts) {
  const struct {
    std::int64_t code;
    bool ok;
    Parts parts;
  } cases[] = {
      {10LL * 100000000 + 12 * 10000 + 3 * 100 + 4, true, {10, 12, 3, 4}},
      {0, true, {0, 0, 0, 0}},
      {99, true, {0, 0, 0, 99}},
      {9999, true, {0, 0, 99, 99}},
      {12 * 10000, true, {0, 12, 0, 0}},
      // The largest first part a 32-bit number holds, and beyond it.
      {2147483647LL * 100000000 + 1, true, {2147483647, 0, 0, 1}},
      {2147483648LL * 100000000, false, {}},
      // Truncating division keeps the sign in every part.
      {-(10LL * 100000000 + 12 * 10000 + 3 * 100 + 4), true, {-10, -12, -3, -4}},
      {-2147483649LL * 100000000, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code));
    Parts p{-7, -7, -7, -7};
    ASSERT_EQ(SplitRegConturCode(c.code, p[0], p[1], p[2], p[3]), c.ok);
    if (c.ok) {
      EXPECT_EQ(show(p), show(c.parts));
    }
  }
}

TEST(RegulationNumberTest, DottedTextIsReadWithShortFormsAlignedRight) {
  const struct {
    const char* text;
    bool ok;
    Parts parts;
  } cases[] = {
      {"12", true, {0, 12, 0, 0}},
      {"12.3", true, {0, 12, 3, 0}},
      {"1.12.3", true, {1, 12, 3, 0}},
      {"1.12.3.4", true, {1, 12, 3, 4}},
      {"1.0.5", true, {0, 1, 5, 0}},
      {"кв.12", true, {0, 12, 0, 0}},               // a prefix of letters and a dot
      {"12 кв.3", true, {0, 12, 3, 0}},             // anything up to the next dot is passed over
      {"1.12.3.4.5", true, {1, 12, 3, 4}},          // a fifth number is ignored
      {"1.2.3.4x", true, {1, 2, 3, 4}},             // so is what follows the fourth
      {"0.0.7", true, {0, 0, 7, 0}},                // a plot without a block stays as it is
      {"123456789.1", true, {0, 123456789, 1, 0}},  // nine digits fit
      {"", false, {}},                              // no digits at all
      {"кв. А", false, {}},
      {"12.", false, {}},   // a dot and nothing after it
      {"12.а", false, {}},  // a dot and no digit after it
      {"1.2.3.", false, {}},
      {"1234567890", false, {}},  // ten digits
      {"1.12345678901", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Parts p{-7, -7, -7, -7};
    ASSERT_EQ(ParseRegConturNumber(c.text, p[0], p[1], p[2], p[3]), c.ok);
    if (c.ok) {
      EXPECT_EQ(show(p), show(c.parts));
    }
  }
}

TEST(RegulationNumberTest, ShortTextIsTheBlockAndThePlotInRomanNumerals) {
  const struct {
    std::int32_t regkv, regpar;
    const char* text;
  } cases[] = {
      {7, 0, "7"},      {7, 4, "7.IV"}, {12, 3, "12.III"}, {0, 9, "0.IX"}, {101, 1994, "101.MCMXCIV"},
      {5, 4000, "5. "},  // beyond the numerals: a blank
  };
  for (const auto& c : cases) {
    TSDRegConturiData contur;
    contur.regnum = 3;  // neither the first nor the fourth part shows
    contur.regkv = c.regkv;
    contur.regpar = c.regpar;
    contur.regnn = 8;
    EXPECT_EQ(FormatRegKvPar(contur), c.text);
  }
}

}  // namespace regulation_number_test
