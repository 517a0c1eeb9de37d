// The program's one date-time value and the civil calendar under it. A TDateTime counts days since
// 30 December 1899, the time of day as its fraction: the form the tables, the layers, the forms and
// the exchange files all keep. The day arithmetic is the proleptic Gregorian calendar, as days from
// 1 January 1970 (H. Hinnant's algorithm, exact over the whole range of the dates a map can hold).
#pragma once

#include <cstdint>

using TDateTime = double;

namespace calendar {

// TDateTime of 1 January 1970, the zero of the day counts below.
inline constexpr std::int64_t kUnixEpochDay = 25569;

struct CivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

constexpr bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Whether the month and the day exist in that year.
constexpr bool IsValidDate(std::int64_t year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Days from 1 January 1970 to a date; month and day must be valid (the callers check them).
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const auto m = static_cast<unsigned>(month), d = static_cast<unsigned>(day);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The date of a count of days from 1 January 1970.
constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2)), month, day};
}

// Whole days of a date as a TDateTime, and back.
constexpr std::int64_t DayOfDate(const CivilDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) + kUnixEpochDay;
}
constexpr CivilDate DateOfDay(std::int64_t day) { return CivilFromDays(day - kUnixEpochDay); }

}  // namespace calendar
