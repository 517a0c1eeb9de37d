// Calendar dates as date-time values (days from 30 December 1899), and their text forms in the
// exchange files.
#pragma once

#include <optional>
#include <string>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

// The date of a valid day, month and year (1..9999); nothing for an invalid one.
std::optional<TDateTime> EncodeDate(int year, int month, int day);
// A valid date and time of day (hours 0-23, minutes 0-59).
std::optional<TDateTime> EncodeDateTime(int year, int month, int day, int hour, int minute);

struct DateParts {
  int year, month, day, hour, minute;
};
DateParts DecodeDateTime(TDateTime value);

// "dd.mm.yyyy" and "dd.mm.yyyy hh:nn".
std::string FormatDate(TDateTime value);
std::string FormatDateTime(TDateTime value);

}  // namespace formatbank
