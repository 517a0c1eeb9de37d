// Day numbers of the tables: days since 30.12.1899 as a double, the time of day as its fraction
// (the desktop engine's date-time form, kept so that dates compare with each other and with bound
// values as plain numbers).
#pragma once

#include <string>

namespace db {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

double toDayNumber(const DateParts& parts);
DateParts fromDayNumber(double dayNumber);  // rounded to the nearest second

// "dd.mm.yyyy", and " hh:nn:ss" after it when withTime and the time is not midnight.
std::string formatDayNumber(double dayNumber, bool withTime);

}  // namespace db
