// The rules of the CAD4 import that need no map: the cadastral identifier of a row and the column
// values of the property tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/import/cad4_import_rules.h"
#include "formatbank/date_time.h"
#include "utils/missing_values.h"

namespace cad4_rules_test {

using namespace cad4_rules;

struct IdentCase {
  const char* text;
  bool parsed;
  std::vector<std::int32_t> parts;  // district, property, building, object
};

TEST(Cad4Rules, IdentifiersGiveTheirPartsOrAreInvalid) {
  const IdentCase cases[] = {
      {"100.25", true, {100, 25, 0, 0}},
      {"100.25.1", true, {100, 25, 1, 0}},
      {"100.25.1.3", true, {100, 25, 1, 3}},
      {"ab 100.25", true, {100, 25, 0, 0}},     // leading text skipped
      {"100x.25y.1", true, {100, 25, 1, 0}},    // text between a part and its dot ignored
      {"100.25.1.3.9", true, {100, 25, 1, 3}},  // a fifth part is not read
      {"  7", true, {7, 0, 0, 0}},
      {"1234567890.1", true, {1234567890, 1, 0, 0}},  // ten digits
      {"", false, {0, 0, 0, 0}},
      {"абв", false, {0, 0, 0, 0}},
      {"100..5", false, {100, 0, 0, 0}},  // a part without digits
      {"100.a5", false, {100, 0, 0, 0}},
      {"100.25.", false, {100, 25, 0, 0}},        // a dot at the end
      {"12345678901.1", false, {0, 0, 0, 0}},     // eleven digits
      {"100.9999999999", false, {100, 0, 0, 0}},  // ten digits beyond 32 bits
  };
  for (const IdentCase& c : cases) {
    std::int32_t parts[4] = {-1, -1, -1, -1};
    EXPECT_EQ(c.parsed, ParseImotIdent(c.text, parts[0], parts[1], parts[2], parts[3])) << c.text;
    EXPECT_EQ(c.parts, std::vector<std::int32_t>(parts, parts + 4)) << c.text;
  }
}

TEST(Cad4Rules, MissingValuesBecomeZeroOrNull) {
  EXPECT_EQ(0, IntOrZero(kMissingInt));
  EXPECT_EQ(-3, IntOrZero(-3));
  EXPECT_EQ(0.0, RealOrZero(kMissingReal));
  EXPECT_EQ(65.5, RealOrZero(65.5));
  EXPECT_TRUE(IntOrNull(kMissingInt).IsEmpty());
  EXPECT_EQ(0, IntOrNull(0).Value());
  EXPECT_TRUE(RealOrNull(kMissingReal).IsEmpty());
  EXPECT_EQ(0.0, RealOrNull(0.0).Value());  // a width of 0 is kept
  EXPECT_TRUE(DateOrNull(formatbank::kNullDate).IsEmpty());
  EXPECT_EQ(38200.0, DateOrNull(formatbank::TDateTime{38200}).Value());
}

TEST(Cad4Rules, BlockParcelYearAndAddressNumber) {
  struct NumberCase {
    const char* text;
    int whole;  // -1: null
    int roman;  // -1: null
  };
  const NumberCase cases[] = {{"12", 12, -1},  {" 12 ", 12, -1}, {"12a", -1, -1}, {"", -1, -1},
                              {"XIV", -1, 14}, {"IV", -1, 4},    {"x", -1, 10},   {"-4", -4, -1}};
  for (const NumberCase& c : cases) {
    const OptionalInt whole = WholeNumber(c.text), roman = RomanNumber(c.text);
    EXPECT_EQ(c.whole, whole.IsEmpty() ? -1 : whole.Value()) << c.text;
    EXPECT_EQ(c.roman, roman.IsEmpty() ? -1 : roman.Value()) << c.text;
  }
  EXPECT_EQ(formatbank::EncodeDate(1960, 1, 1)->value, YearDate(1960));
  EXPECT_EQ(0.0, YearDate(kMissingInt));
  EXPECT_EQ(0.0, YearDate(0));      // no year 0
  EXPECT_EQ(0.0, YearDate(10000));  // beyond the calendar
  EXPECT_EQ("", AddressNumber("0"));
  EXPECT_EQ("10", AddressNumber("10"));
  EXPECT_EQ("00", AddressNumber("00"));
}

}  // namespace cad4_rules_test
