// Civil-date arithmetic on the proleptic Gregorian calendar (days counted as in the exchange files:
// day 0 is 30 December 1899; a negative value's fraction is still the time of day).
#include "formatbank/date_time.h"

#include <cmath>
#include <cstdio>

namespace formatbank {

namespace {

// Days from 1970-01-01 of a civil date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const long long kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  return TDateTime{static_cast<double>(DaysFromCivil(year, month, day) - kEpoch)};
}

std::optional<TDateTime> EncodeDateTime(int year, int month, int day, int hour, int minute) {
  const auto date = EncodeDate(year, month, day);
  if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const double time = (hour * 60 + minute) / 1440.0;
  return TDateTime{date->value >= 0 ? date->value + time : date->value - time};
}

DateParts DecodeDateTime(TDateTime value) {
  DateParts p{};
  const double days = std::trunc(value.value);
  // Rounded to the minute so that 10:30 stored as a binary fraction does not print as 10:29.
  long long minutes = std::llround(std::fabs(value.value - days) * 1440.0);
  long long day = static_cast<long long>(days);
  if (minutes >= 1440) minutes -= 1440, day += value.value >= 0 ? 1 : -1;
  CivilFromDays(day + kEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(minutes / 60);
  p.minute = static_cast<int>(minutes % 60);
  return p;
}

std::string FormatDate(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
  return text;
}

std::string FormatDateTime(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", p.day, p.month, p.year, p.hour, p.minute);
  return text;
}

}  // namespace formatbank
