// Tests of the date functions, the periodic date codes, Roman numerals and the identifier checks.
#include "formkit/date_utils.h"
#include "formkit/number_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace date_number_utils_test {

using namespace formkit;

// Checks pure functions on dates and numbers, mostly through tables of inputs with their expected
// results, so a new case is usually one more row. Dates are day counts with the time of day as a
// fraction, which lets the tests compare them as numbers and add days directly. The failing rows
// matter as much as the others: they fix what is rejected and what a caller's variable holds
// afterwards.
TEST(DateUtils, Formats) {
  const TDateTime d = EncodeDateTime(2006, 2, 3, 14, 5, 59);
  EXPECT_EQ(strdt(d), "03.02.2006");
  EXPECT_EQ(XMLstrdt(d), "2006-02-03");
  EXPECT_EQ(strdttm(d), "03.02.2006:14:05");
  // Seconds are cut off, not rounded: rounding 23:59:59 would carry into the next day.
  EXPECT_EQ(strdttm(EncodeDateTime(2006, 2, 3, 23, 59, 59)), "03.02.2006:23:59");
  // Day 0 is 30.12.1899, so 31.12.1899 is 1 and 1.1.1900 is 2.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(MinDate(d, d - 1), d - 1);
  EXPECT_EQ(MaxDate(d, d - 1), d);
  // Both ends of the range count as inside it.
  EXPECT_TRUE(BetweenDates(d, d, d));
  EXPECT_FALSE(BetweenDates(d, d + 1, d + 2));
  // The blanks around the text go as well as the time.
  EXPECT_EQ(cutGdate("  12.03.2004 10:00 "), "12.03.2004");
}

TEST(DateUtils, ParsingDates) {
  struct Case {
    std::string text;
    bool ok;
    int y, m, d;
  };
  // Dots mean day first and slashes month first, so "12.03.2004" and "3/12/2004" are both 12
  // March. A day that its month lacks is refused, not carried into the next month.
  for (const Case& c : std::vector<Case>{{"12.03.2004", true, 2004, 3, 12},
                                         {"1.3.2004", true, 2004, 3, 1},
                                         {"12.03.2004 10:30", true, 2004, 3, 12},
                                         {"3/12/2004", true, 2004, 3, 12},
                                         {"31.02.2004", false, 0, 0, 0},
                                         {"2/30/2004", false, 0, 0, 0},
                                         {"12.03", false, 0, 0, 0},
                                         {"abc", false, 0, 0, 0},
                                         {"", false, 0, 0, 0}}) {
    // A start value that no case gives as a result, so any write on failure would show.
    TDateTime d = -7;
    EXPECT_EQ(AStrToDate(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, EncodeDate(c.y, c.m, c.d)) << c.text;
    } else {
      EXPECT_EQ(d, -7) << c.text;  // unchanged on failure
    }
  }
}

TEST(DateUtils, MovingByMonths) {
  struct Case {
    int y, m, d, months, wantY, wantM, wantD;
  };
  // A day missing from the target month becomes that month's last: 31 January 2004 plus 1 gives 29
  // February, and 29 February 2004 plus 12 gives 28 February 2005. Going back 25 months from
  // January 2004, 24 lead to January 2002 and one more to December 2001.
  for (const Case& c : std::vector<Case>{{2004, 1, 31, 1, 2004, 2, 29},
                                         {2005, 1, 31, 1, 2005, 2, 28},
                                         {2004, 11, 15, 3, 2005, 2, 15},
                                         {2004, 2, 29, 12, 2005, 2, 28},
                                         {2004, 3, 31, -1, 2004, 2, 29},
                                         {2004, 1, 10, -1, 2003, 12, 10},
                                         {2004, 1, 10, -25, 2001, 12, 10},
                                         {1899, 12, 30, -1, 1899, 11, 30}}) {
    const TDateTime moved = IncMonth(EncodeDateTime(c.y, c.m, c.d, 6, 0, 0), c.months);
    int y, m, d;
    DecodeDate(moved, y, m, d);
    EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.wantY, c.wantM, c.wantD}))
        << c.y << "-" << c.m << "-" << c.d << " by " << c.months;
    // 6:00 is 6/24 = 0.25. Before day 0 the fraction still counts forward: 30.11.1899 at 6:00 is
    // -30 + 0.25 = -29.75, whose floor is -30. A value of -30.25 would give 0.75 here.
    EXPECT_DOUBLE_EQ(moved - std::floor(moved), 0.25);  // the time of day stays
  }
}

TEST(DateUtils, PayDaysMonthDaysAndConsume) {
  // The type comes first and is kept as an offset to the day: type 0 adds 200, type 2 adds 100 and
  // type 1 nothing.
  EXPECT_EQ(EncodePayDay(0, 5), 205);
  EXPECT_EQ(EncodePayDay(2, 5), 105);
  EXPECT_EQ(EncodePayDay(1, 5), 5);
  struct Case {
    short code, day, type;
  };
  // Code 0 stands for day 30 of type 1. Code 200 is still type 2 with day 100, so type 0 begins
  // above 200.
  for (const Case& c : std::vector<Case>{{0, 30, 1}, {205, 5, 0}, {200, 100, 2}, {105, 5, 2}, {15, 15, 1}}) {
    short day = -1, type = -1;
    DecodePayDay(c.code, day, type);
    EXPECT_EQ(day, c.day) << c.code;
    EXPECT_EQ(type, c.type) << c.code;
  }
  short day, month;
  DecodeMonthDay(EncodeMonthDay(31, 12), day, month);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 12);

  // The last argument is the payment's number, counted from 1 at the starting month: number 12
  // from February 2006 falls in January 2007. The day is taken from the start and not from the
  // payment before, so the 31st, cut to 28 in February, is 31 again in March.
  EXPECT_EQ(GetPayDate(2006, 1, 31, 2), EncodeDate(2006, 2, 28));
  EXPECT_EQ(GetPayDate(2006, 1, 31, 3), EncodeDate(2006, 3, 31));
  EXPECT_EQ(GetPayDate(2006, 2, 15, 3), EncodeDate(2006, 4, 15));
  EXPECT_EQ(GetPayDate(2006, 2, 15, 12), EncodeDate(2007, 1, 15));
  EXPECT_EQ(GetPayDate(2006, 5, 31, 2), EncodeDate(2006, 6, 30));

  // Each true flag writes its place, 1 to 5, as a digit: the first, third and fifth give "135".
  EXPECT_EQ(EncodeConsume(true, false, true, false, true), "135");
  // Left without values on purpose of the check: DecodeConsume has to write all five, the false
  // ones too. The digits may come in any order, as "52" does.
  bool b[5];
  DecodeConsume("52", b[0], b[1], b[2], b[3], b[4]);
  EXPECT_FALSE(b[0]);
  EXPECT_TRUE(b[1]);
  EXPECT_FALSE(b[2]);
  EXPECT_FALSE(b[3]);
  EXPECT_TRUE(b[4]);
}

TEST(NumberUtils, RomanNumerals) {
  struct Case {
    int n;
    std::string roman;
  };
  // Subtractive pairs are used at each power of ten, as in 1994 = M + CM + XC + IV. The range ends
  // at 3999, and from 4000 a word is returned in place of a numeral.
  for (const Case& c : std::vector<Case>{{0, ""},
                                         {1, "I"},
                                         {4, "IV"},
                                         {8, "VIII"},
                                         {9, "IX"},
                                         {14, "XIV"},
                                         {40, "XL"},
                                         {90, "XC"},
                                         {400, "CD"},
                                         {1994, "MCMXCIV"},
                                         {3999, "MMMCMXCIX"},
                                         {4000, "toobig"},
                                         {-5, ""}})
    EXPECT_EQ(Roman(c.n), c.roman) << c.n;
}

TEST(NumberUtils, Bits) {
  // CheckBit wants all bits of the mask: 1110 holds both bits of 0110, while 1010 holds just one
  // of them and fails.
  EXPECT_TRUE(CheckBit(0b1110, 0b0110));
  EXPECT_FALSE(CheckBit(0b1010, 0b0110));
  EXPECT_EQ(SetBit(0b1000, 0b0011), 0b1011);
  EXPECT_EQ(ResetBit(0b1011, 0b0011), 0b1000);
}

TEST(NumberUtils, PersonalNumbers) {
  struct Case {
    std::string egn;
    bool valid;
  };
  // The check digit is the weighted sum's remainder by 11, with 10 written as 0: 362 = 32 × 11 +
  // 10 gives 0, and 500 = 45 × 11 + 5 gives 5. The last three rows are too short, too long and not
  // all digits.
  for (const Case& c : std::vector<Case>{{"7501010010", true},   // sum 362, r = 10, last digit 0
                                         {"7501010011", false},  // r = 10 needs the last digit 0
                                         {"7552010005", true},   // sum 500, r = 5
                                         {"7552010006", false},
                                         {"755201000", false},
                                         {"75520100056", false},
                                         {"75520100a5", false}})
    EXPECT_EQ(CheckEGN(c.egn), c.valid) << c.egn;
}

TEST(NumberUtils, CompanyNumbers) {
  struct Case {
    std::string bulstat;
    bool valid;
  };
  // The first eight digits times 1 to 8 give the ninth as the remainder by 11. For 10000008 that
  // is 1 + 64 = 65, remainder 10, so weights 3 to 10 are tried: 3 + 80 = 83, remainder 6. Thirteen
  // digits need a second check over the ninth to twelfth: 1, 1, 2, 3 with weights 2, 7, 3, 5 give
  // 30, remainder 8. For 1, 0, 0, 6 the sum 32 leaves 10, and weights 4, 9, 5, 7 give 46,
  // remainder 2.
  for (const Case& c : std::vector<Case>{{"121212121", true},    // weighted sum 56, r = 1
                                         {"BG121212121", true},  // the letters drop out
                                         {"121 212-121", true},
                                         {"121212125", false},
                                         {"100000086", true},  // first weights give 10: retried
                                         {"100000080", false},
                                         {"12121212", false},
                                         {"1212121211238", true},  // second check: r = 8
                                         {"1212121211230", false},
                                         {"1212121210062", true},    // second check retried
                                         {"1212151211238", false}})  // the first check fails
    EXPECT_EQ(CheckBulStat(c.bulstat), c.valid) << c.bulstat;
}

}  // namespace date_number_utils_test
