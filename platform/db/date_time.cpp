// Day numbers of the tables to calendar dates and back, on the program's calendar (day 0 = 30.12.1899).
#include "platform/db/date_time.h"

#include <cmath>
#include <cstdio>

#include "utils/calendar.h"

namespace db {

double toDayNumber(const DateParts& p) {
  const std::int64_t days = calendar::DayOfDate({p.year, p.month, p.day});
  return static_cast<double>(days) + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts fromDayNumber(double dayNumber) {
  // Round to the second first, so that 23:59:59.7 becomes the next day rather than 23:59:60.
  const long long seconds = std::llround(dayNumber * 86400.0);
  long long days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) rest += 86400, --days;
  DateParts p;
  const calendar::CivilDate date = calendar::DateOfDay(days);
  p.year = date.year, p.month = date.month, p.day = date.day;
  p.hour = static_cast<int>(rest / 3600);
  p.minute = static_cast<int>(rest / 60 % 60);
  p.second = static_cast<int>(rest % 60);
  return p;
}

std::string formatDayNumber(double dayNumber, bool withTime) {
  const DateParts p = fromDayNumber(dayNumber);
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
  if (withTime && (p.hour | p.minute | p.second) != 0)
    n += std::snprintf(buf + n, sizeof buf - n, " %02d:%02d:%02d", p.hour, p.minute, p.second);
  return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace db
