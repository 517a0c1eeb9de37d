// Dates of the exchange files on the program's calendar (day 0 is 30 December 1899; a negative
// value's fraction is still the time of day).
#include "formatbank/date_time.h"

#include <cmath>
#include <cstdio>

#include "utils/calendar.h"

namespace formatbank {

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || !calendar::IsValidDate(year, month, day)) return std::nullopt;
  return TDateTime{static_cast<double>(calendar::DayOfDate({year, month, day}))};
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
  const calendar::CivilDate date = calendar::DateOfDay(day);
  p.year = date.year, p.month = date.month, p.day = date.day;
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
