// The second helper unit of the base services, used by the digitizer: the names of
// Transformhelpers with stricter or platform-style behaviour, and a few extra helpers.
#pragma once

#include <string>

#include "utils/transform_helpers.h"

class QPainter;

namespace Digi_types {

inline constexpr int Types_Errors = 10;  // module number of this unit's numbered errors

// The all-zero window; passing its address as out means "do not write".
extern TUWindow UWindow_NULL;

TUPoint UPoint(double x, double y);
// Exact equality of both coordinates.
bool UPoint_Equal(const TUPoint& a, const TUPoint& b);
// Strict: true only for a positive width and height.
bool UWindow_Intersect(const TUWindow& a, const TUWindow& b, TUWindow* out);
// On rectangle fields with y growing upwards: Top is the larger y, Bottom the smaller.
bool Quad_Intersect(const TDRect& a, const TDRect& b, TDRect* out);
// Index of the first element equal to key; NxError(10, 1) when it is absent.
int IntArr_IndexOf(const std::int32_t* items, int count, std::int32_t key);
// As Transformhelpers::NextInt, but stores 0 when no number is left.
bool NextInt(const char*& cursor, std::int32_t* value);
// Takes the next run of digits, signs, points and commas (at most 20 characters; ',' and '.' are
// the decimal separator) and converts it; a malformed run raises Exception, no run stores 0.
bool NextFloat(const char*& cursor, double* value);
// A cross of 5 pixels each side of the point, with the painter's pen.
void DEBUG_Cross(QPainter& painter, const TDPoint& point);
// "Версия: <major>.<minor> (build: <patch>)" of the program; false when it has no version.
bool GetVersionString(std::string& text);

}  // namespace Digi_types
