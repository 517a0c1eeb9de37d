// The plain records and the missing-value convention that cross the boundary of the exchange
// library: every reader, writer and their users share them.
#pragma once

#include <compare>

#include "utils/missing_values.h"

namespace formatbank {

// Missing values: an absent integer, real or date travels as one of these.
using ::kMissingInt;
using ::kMissingReal;
// The missing integer carried in a real: an unread version, a symbol's missing code.
inline constexpr double kMissingIntAsReal = kMissingInt;

// A date-time value of the program (::TDateTime of utils/calendar.h, the same day count) wrapped in a
// type of its own: the table rows and the recorded events tell a date field from a real one by its
// type, so dates and reals never mix in overloads; `value` is the program's TDateTime. 0 is the null
// date.
struct TDateTime {
  double value = 0.0;
  friend auto operator<=>(const TDateTime&, const TDateTime&) = default;
};
inline constexpr TDateTime kNullDate{};

// One vertex of a line record; x is the second coordinate of the file's pair, y the first.
struct LinePoint {
  int number;
  double x;
  double y;
  int code;
};

struct Q97Point {
  double x;
  double y;
};

// A point seen from a station of an RGO file.
struct RGOVisPnt {
  int number;
  int type;
  bool first;
  bool second;
};

// The vertex of a CAD4 line: number, the two coordinates (x second in the file) and three values.
struct CAD4LinePoint {
  int Number;
  double X;
  double Y;
  int Attr1;
  int Attr2;
  int Attr3;
};

}  // namespace formatbank
