// Day numbers to calendar dates and back (proleptic Gregorian calendar, day 0 = 30.12.1899).
#include "platform/db/date_time.h"

#include <cmath>
#include <cstdio>

namespace db {

namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's algorithm).
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

constexpr long kEpochOffset = 25569;  // day number of 1970-01-01

}  // namespace

double toDayNumber(const DateParts& p) {
  const long days = daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) + kEpochOffset;
  return static_cast<double>(days) + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts fromDayNumber(double dayNumber) {
  // Round to the second first, so that 23:59:59.7 becomes the next day rather than 23:59:60.
  const long long seconds = std::llround(dayNumber * 86400.0);
  long long days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) rest += 86400, --days;
  DateParts p;
  civilFromDays(static_cast<long>(days - kEpochOffset), p.year, p.month, p.day);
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
