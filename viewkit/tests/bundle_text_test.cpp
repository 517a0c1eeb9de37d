// Bundle values of the INI files: what each scanner takes (signs, both decimal separators, the
// eleven-character limit, fields missing from the right), the written forms, and texts that come
// back as the same record.
#include "viewkit/bundle_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "utils/exception.h"

namespace bundle_text_test {

using BundleText::Format;
using BundleText::Parse;

// The record starts as garbage instead of zeros, so a zero that a test expects for a missing field
// can only have been written by Parse. The memset needs Record to be trivially copyable. Padding
// bytes may keep the pattern, so compare results field by field or with operator==, not with
// memcmp.
template <class Record>
Record Parsed(std::string_view text) {
  Record r;
  std::memset(&r, 0x5A, sizeof r);  // every field the parse leaves alone would show
  Parse(text, r);
  return r;
}

// Style and colours are read as hexadecimal, the width as decimal with either separator. A field
// that fails ends the reading and the rest become zero: in "1 .5 FF" the width fails at its
// separator, so FF is never reached as a colour.
TEST(BundleText, LineValues) {
  const struct {
    const char* text;
    std::int32_t style;
    double width;
    std::uint32_t colors[3];
  } cases[] = {
      {"1000 0.35 FF 0 0", 0x1000, 0.35, {0xFF, 0, 0}},
      {"  3 1,5 ff00 aBc 12", 3, 1.5, {0xFF00, 0xABC, 0x12}},
      {"FFFFFFFF 2 1 2 3", -1, 2, {1, 2, 3}},
      {"-1 +0.25 FFFFFF", -1, 0.25, {0xFFFFFF, 0, 0}},
      {"1 0.5 FF zz 7", 1, 0.5, {0xFF, 0, 0}},  // reading stops at the first field not found
      {"1 .5 FF", 1, 0, {0, 0, 0}},             // a number needs a digit before its separator
      {"1 5. FF", 1, 5, {0, 0, 0}},             // and one after it
      {"", 0, 0, {0, 0, 0}},
      {"1 0.5 00000000FFAB 1", 1, 0.5, {0xFF, 1, 0}},    // "$" and ten digits at most; the rest passed over
      {"2 123456789.123 1", 2, 123456789.1, {1, 0, 0}},  // eleven characters of a number
  };
  // In the last row the first eleven characters of 123456789.123 give 123456789.1. The leftover 23
  // is passed over and not taken as the first colour, which is why Colors[0] is 1.
  for (const auto& c : cases) {
    const auto r = Parsed<TLineBundle>(c.text);
    EXPECT_EQ(r.Style, c.style) << c.text;
    EXPECT_DOUBLE_EQ(r.Width, c.width) << c.text;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.Colors[k], c.colors[k]) << c.text << " colour " << k;
  }
}

// The text order is height, colour, flags, with the last two hexadecimal. The partial value lacks
// its flags, which must come out as 0 and not as the filler of Parsed.
TEST(BundleText, TextValues) {
  const auto r = Parsed<TTextBundle>("2.50 FF 4C");
  EXPECT_DOUBLE_EQ(r.Height, 2.5);
  EXPECT_EQ(r.Color, 0xFFu);
  EXPECT_EQ(r.Flags, 0x4C);
  const auto partial = Parsed<TTextBundle>("3 FF");
  EXPECT_DOUBLE_EQ(partial.Height, 3);
  EXPECT_EQ(partial.Color, 0xFFu);
  EXPECT_EQ(partial.Flags, 0);
}

// Count is the only guide to the layers in use. A zero colour can be a real one, as in "450 0",
// and a code can be present without its colour, as the 8 in "1 -7 A 8", where Count stays 1.
TEST(BundleText, SymbolLayersCountOnlyCompletePairs) {
  const struct {
    const char* text;
    double size;
    int count;
    std::int32_t codes[3];
    std::uint32_t colors[3];
  } cases[] = {
      {"2.5 225 FF 450 0", 2.5, 2, {225, 450, 0}, {0xFF, 0, 0}},
      {"2.5", 2.5, 0, {0, 0, 0}, {0, 0, 0}},
      {"4 33 1 34 2 35 3 36 4", 4, 3, {33, 34, 35}, {1, 2, 3}},  // three layers at most
      {"1 -7 A 8", 1, 1, {-7, 8, 0}, {0xA, 0, 0}},               // an unpaired code is read, not counted
      {"1 A 1", 1, 0, {0, 0, 0}, {0, 0, 0}},                     // codes are decimal
  };
  for (const auto& c : cases) {
    const auto r = Parsed<TSymbolBundle>(c.text);
    EXPECT_DOUBLE_EQ(r.Size, c.size) << c.text;
    EXPECT_EQ(r.Count, c.count) << c.text;
    // All three slots are compared, also those past Count, so an unused slot left unset would fail
    // here.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(r.Codes[k], c.codes[k]) << c.text << " layer " << k;
      EXPECT_EQ(r.Colors[k], c.colors[k]) << c.text << " layer " << k;
    }
  }
}

TEST(BundleText, FillFamiliesCountOnlyCompleteOnes) {
  const auto two = Parsed<TPolygonBundle>("1000 FF00 0 FF 45.00 0.50 2.00 A 1 -30 0 1,25");
  EXPECT_EQ(two.Style, 0x1000);
  EXPECT_EQ(two.Color, 0xFF00u);
  EXPECT_EQ(two.HatchCount, 2);
  EXPECT_EQ(two.HatchPenStyles[1], 10) << "pen styles are hexadecimal, as written";
  EXPECT_EQ(two.HatchColors[0], 0xFFu);
  EXPECT_DOUBLE_EQ(two.HatchAngles[1], -30);
  EXPECT_DOUBLE_EQ(two.HatchOffsets[0], 0.5);
  EXPECT_DOUBLE_EQ(two.HatchSpacings[1], 1.25);

  // The family ends before its spacing, so it is not counted, yet the four fields that were read
  // stay in the record.
  const auto partial = Parsed<TPolygonBundle>("1000 0 2 FF 45 0.5");
  EXPECT_EQ(partial.HatchCount, 0);
  EXPECT_EQ(partial.HatchPenStyles[0], 2);
  EXPECT_DOUBLE_EQ(partial.HatchOffsets[0], 0.5);
  EXPECT_DOUBLE_EQ(partial.HatchSpacings[0], 0);
}

TEST(BundleText, IntegersBeyond32BitsAreRefusedWithTheirText) {
  for (const char* text : {"1FFFFFFFF 1", "1 0.5 100000000"}) {
    try {
      // Reaching the next line means that nothing was thrown. The message must quote the whole
      // value, not just the number that was too large.
      Parsed<TLineBundle>(text);
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(text), std::string::npos) << e.Message();
    }
  }
  // Codes are signed decimals: 2147483648 is one above the largest 32-bit value, while its
  // negative is exactly the smallest and is accepted.
  EXPECT_THROW(Parsed<TSymbolBundle>("1 2147483648 0"), Exception);
  EXPECT_EQ(Parsed<TSymbolBundle>("1 -2147483648 0").Codes[0], INT32_MIN);
}

// Widths, heights and sizes are rounded to two decimals, so 0.126 becomes 0.13. A negative style
// is written as its 32-bit pattern. The height comes first in the text although the colour comes
// first in the record, and layers or families beyond the count are not written.
TEST(BundleText, WrittenForms) {
  EXPECT_EQ(Format(TLineBundle{0x1003, 0.35, {0xFF, 0xFF00, 0}}), "1003 0.35 FF FF00 0");
  EXPECT_EQ(Format(TLineBundle{-1, 0.126, {0xFFFFFFFF, 0, 0}}), "FFFFFFFF 0.13 FFFFFFFF 0 0");
  EXPECT_EQ(Format(TTextBundle{0xAB, 2.5, 0x4C}), "2.50 AB 4C");
  EXPECT_EQ(Format(TTextBundle{}), "0.00 0 0");
  EXPECT_EQ(Format(TSymbolBundle{2.5, 2, {225, -450, 9}, {0xFF, 0, 7}}), "2.50 225 FF -450 0");
  EXPECT_EQ(Format(TSymbolBundle{1, 7, {1, 2, 3}, {4, 5, 6}}), "1.00 1 4 2 5 3 6") << "as many layers as there are";
  EXPECT_EQ(Format(TPolygonBundle{0x3000, 0xFF, 1, {0xA, 0}, {0x10, 0}, {45, 0}, {0.5, 0}, {2, 0}}),
            "3000 FF A 10 45.00 0.50 2.00");
  EXPECT_EQ(Format(TPolygonBundle{0x1002, 0, 0, {}, {}, {}, {}, {}}), "1002 0");
}

// The numbers have at most two decimals, because the written form rounds and 0.126 would come back
// as 0.13. Both layer and family lists are full, so no slot is lost through its count.
TEST(BundleText, WrittenRecordsReadBackTheSame) {
  const TLineBundle line{0x1005, 1.25, {0x123456, 0xFFFFFF, 0xABCDEF}};
  const TTextBundle text{0x00FF00, 12.75, 0x7F};
  const TSymbolBundle symbol{3.5, 3, {33, 1000, -2}, {1, 0xFFFFFF, 0x808080}};
  const TPolygonBundle fill{0x1000, 0x0000FF, 2, {3, 12}, {0xFF, 0xFF00}, {-45, 90}, {0.25, 1}, {2.5, 0.75}};
  const auto line2 = Parsed<TLineBundle>(Format(line));
  const auto text2 = Parsed<TTextBundle>(Format(text));
  const auto symbol2 = Parsed<TSymbolBundle>(Format(symbol));
  const auto fill2 = Parsed<TPolygonBundle>(Format(fill));
  EXPECT_TRUE(line == line2);
  EXPECT_TRUE(text == text2);
  EXPECT_TRUE(symbol == symbol2);
  EXPECT_TRUE(fill == fill2);
}

}  // namespace bundle_text_test
