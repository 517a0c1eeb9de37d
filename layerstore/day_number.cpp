// The current local date and time as TDateTime.
#include "layerstore/day_number.h"

#include <ctime>

#include "platform/db/date_time.h"

namespace day_number {

TDateTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return db::toDayNumber({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec});
}

}  // namespace day_number
