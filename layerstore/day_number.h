// Dates of the layer database. Callers pass dates as TDateTime (days since 30.12.1899, the time of
// day as the fraction, the table layer's form); the kind tables store day numbers, the day count
// since 1 January of the year 1 plus one, so that whole days compare as integers.
#pragma once

#include <cmath>

#include "utils/calendar.h"

namespace day_number {

// Day number of 30.12.1899, the zero of TDateTime.
inline constexpr int kDateDelta = 693594;
// The death day of a row that is alive: beyond any real date.
inline constexpr int kAlive = 11274306;

inline int FromDate(TDateTime date) { return static_cast<int>(std::floor(date)) + kDateDelta; }
inline TDateTime ToDate(int dayNumber) { return static_cast<TDateTime>(dayNumber - kDateDelta); }

// The local date and time now, as TDateTime.
TDateTime Now();
inline TDateTime Today() { return std::floor(Now()); }

}  // namespace day_number
