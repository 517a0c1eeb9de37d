// Kinds, texts, parsing and the packed form of cadastral numbers, as tables of cases.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/imot_number.h"

namespace imot_number_test {

using namespace ImotNumber;

TSDImotBaseData number(int eknm, int m, int i, int n, int a) {
  TSDImotBaseData d;
  d.eknm = eknm;
  d.identm = m;
  d.identi = i;
  d.identn = n;
  d.identa = a;
  return d;
}

// The text serves both as the expected result and as the trace label of a failing case.
struct KindCase {
  TSDImotBaseData n;
  int kind;
  const char* text;
  const char* kindName;
};

TEST(ImotNumberTest, KindTextAndKindName) {
  const KindCase cases[] = {
      {number(0, 12, 345, 0, 0), kLand, "12.345", "Поземлен имот"},
      {number(68134, 12, 345, 2, 0), kBuilding, "12.345.2", "Сграда"},
      {number(68134, 12, 345, 2, 14), kSelfContained, "12.345.2.14", "Самостоятелен обект в сграда"},
      {number(68134, 12, 0, 2, 14), kSelfContained, "12.0.2.14", "Самостоятелен обект в сграда"},
      {number(68134, 12, 345, 0, 14), kSelfContained, "12.345.0.14", "Самостоятелен обект в сграда"},
      {number(68134, 12, 0, 2, 0), kBuilding, "12.0.2", "Сграда"},
      {number(68134, 12, 0, 0, 14), kDistrictOnly, "12", ""},  // the object part alone makes no object
      {number(68134, 12, 0, 0, 0), kDistrictOnly, "12", ""},
      {number(68134, 0, 0, 0, 0), kInvalid, "", ""},
      {number(0, 0, 0, 0, 7), kInvalid, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetImotKind(c.n), c.kind);
    EXPECT_EQ(ImotNumberToStr(c.n), c.text);
    EXPECT_EQ(GetImotKindName(c.n), c.kindName);
  }
}

// Text before the first digit is skipped, as is anything between a part's digits and the next dot,
// and parts not given become 0.
TEST(ImotNumberTest, ParsesTheTextOfANumberLeniently) {
  struct Case {
    const char* text;
    bool ok;
    int m, i, n, a;
  };
  const Case cases[] = {
      {"12.345", true, 12, 345, 0, 0},
      {"  12.345.2.14", true, 12, 345, 2, 14},
      {"12a.5", true, 12, 5, 0, 0},
      {"abc", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"№ 7", true, 7, 0, 0, 0},
      {"1.2.3.4.5", true, 1, 2, 3, 4},            // text after the fourth part is ignored
      {"999999999.1", true, 999999999, 1, 0, 0},  // nine digits fit
      {"12 .345", true, 12, 345, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 shows that all four outputs are written even when parsing returns false:
    // "abc" leaves zeros, not the old values.
    std::int32_t m = -1, i = -1, n = -1, a = -1;
    EXPECT_EQ(ParseImotNumber(c.text, m, i, n, a), c.ok);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(a, c.a);
  }
}

// Leniency ends at the dot: each of the first three texts has a part after a dot that does not
// begin with a digit. Too many digits is a different error, and the limit is on their count:
// 1234567890 would fit in 32 bits but has ten digits.
TEST(ImotNumberTest, MalformedPartsAreErrors) {
  std::int32_t m, i, n, a;
  for (const char* text : {"12.345.", "12..5", "12.x"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseImotNumber(text, m, i, n, a), EConvertError);
  }
  for (const char* text : {"1234567890", "1.12345678901"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseImotNumber(text, m, i, n, a), ERangeError);
  }
}

// The packed value is m * 1000000 + i * 100 + n, so 12.345.2 gives 12000000 + 34500 + 2 =
// 12034502. That leaves four digits for the property and two for the building; 1.10000.0 would
// give 2000000, the same as 2.0.0.
TEST(ImotNumberTest, PackedFormRoundTripsAndRefusesWhatItCannotHold) {
  struct Case {
    int m, i, n;
    std::optional<std::int64_t> packed;
  };
  const Case cases[] = {
      {12, 345, 2, 12034502},
      {1, 9999, 99, 1999999},
      {0, 0, 0, 0},
      {2147483647, 9999, 99, 2147483647LL * 1000000 + 999999},
      {1, 10000, 0, std::nullopt},  // would read back as district 2, property 0
      {1, 5, 100, std::nullopt},    // would read back as property 6
      {-1, 5, 1, std::nullopt},
      {1, -5, 1, std::nullopt},
      {1, 5, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "." << c.i << "." << c.n);
    const auto packed = PackImotNumber(c.m, c.i, c.n);
    EXPECT_EQ(packed, c.packed);
    // A refused number has no packed value to split, so the way back is checked only for the
    // accepted ones.
    if (!packed) continue;
    std::int32_t m = -1, i = -1, n = -1;
    ASSERT_TRUE(SplitImotNumber(*packed, m, i, n));
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(n, c.n);
  }
  std::int32_t m = 7, i = 7, n = 7;
  EXPECT_FALSE(SplitImotNumber(-1, m, i, n));
  // The district would be 2147483648, one more than a 32-bit integer holds.
  EXPECT_FALSE(SplitImotNumber((2147483648LL) * 1000000, m, i, n));
  // After both refusals the district still has its starting value, so a failed split does not
  // write it.
  EXPECT_EQ(m, 7);
}

}  // namespace imot_number_test
