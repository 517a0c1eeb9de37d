// Date literals of local SQL.
#include "app/core/base/helpers/sql_date.h"

#include <cmath>
#include <cstdio>

#include "platform/db/date_time.h"

std::string DateToSQLString(TDateTime date) {
  const db::DateParts p = db::fromDayNumber(std::floor(date));
  char text[40];
  std::snprintf(text, sizeof text, "'%u/%u/%u'", unsigned(p.month), unsigned(p.day), unsigned(p.year));
  return text;
}
