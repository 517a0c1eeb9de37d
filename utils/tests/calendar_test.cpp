// The civil calendar against dates whose day numbers are known, and round trips over the range a
// map's dates can take (the leap-year rules at the century years most of all).
#include "utils/calendar.h"

#include <gtest/gtest.h>

namespace calendar_test {

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. Adding 31 days of January and 28 of
// February gives 61 for 1 March 1900; a 29 February in that year would make it 62. Earlier dates
// have negative numbers.
TEST(Calendar, KnownDayNumbers) {
  const struct {
    calendar::CivilDate date;
    std::int64_t day;
  } cases[] = {
      {{1899, 12, 30}, 0},   {{1899, 12, 31}, 1},       {{1900, 1, 1}, 2},       {{1900, 3, 1}, 61},
      {{1970, 1, 1}, 25569}, {{2000, 2, 29}, 36585},    {{2000, 3, 1}, 36586},   {{1600, 1, 1}, -109571},
      {{1, 1, 1}, -693593},  {{9999, 12, 31}, 2958465}, {{2026, 12, 15}, 46371},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendar::DayOfDate(c.date), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    // The inverse starts from the expected number, not from what DayOfDate returned, so errors
    // that cancel out between the two functions still show.
    const calendar::CivilDate back = calendar::DateOfDay(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

TEST(Calendar, EveryDayFollowsTheDayBefore) {
  calendar::CivilDate previous = calendar::DateOfDay(-693593);  // 1 January of the year 1
  for (std::int64_t day = -693592; day <= 2958465; ++day) {
    const calendar::CivilDate d = calendar::DateOfDay(day);
    const bool nextDay = d.year == previous.year && d.month == previous.month && d.day == previous.day + 1;
    // A new month is accepted only after the last day that DaysInMonth gives: 1 March 2000 after
    // the 29th, 1 March 1900 after the 28th.
    const bool nextMonth = d.day == 1 && previous.day == calendar::DaysInMonth(previous.year, previous.month) &&
                           ((d.year == previous.year && d.month == previous.month + 1) ||
                            (d.year == previous.year + 1 && d.month == 1 && previous.month == 12));
    // ASSERT ends the walk at the first break, since more than 3.6 million days may follow.
    ASSERT_TRUE(nextDay || nextMonth) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(calendar::DayOfDate(d), day);
    previous = d;
  }
}

// A year divisible by 100 is a leap year only when 400 divides it too.
TEST(Calendar, LeapYearsAtTheCenturies) {
  EXPECT_TRUE(calendar::IsLeapYear(2000));
  EXPECT_TRUE(calendar::IsLeapYear(1600));
  EXPECT_FALSE(calendar::IsLeapYear(1900));
  EXPECT_FALSE(calendar::IsLeapYear(2100));
  EXPECT_EQ(calendar::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(calendar::DaysInMonth(2024, 2), 29);
}

TEST(Calendar, ValidDates) {
  struct Case {
    int year, month, day;
    bool valid;
  };
  for (const Case& c :
       {Case{2024, 2, 29, true}, Case{1900, 2, 29, false}, Case{2023, 12, 31, true}, Case{2023, 4, 31, false},
        Case{2023, 0, 1, false}, Case{2023, 13, 1, false}, Case{2023, 1, 0, false}})
    EXPECT_EQ(calendar::IsValidDate(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
}

}  // namespace calendar_test
