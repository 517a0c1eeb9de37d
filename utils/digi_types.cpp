// The digitizer's helper unit: the platform-style variants of the world-type helpers.
#include "utils/digi_types.h"

#include <QPainter>
#include <charconv>
#include <cstdio>

#include "utils/errors.h"
#include "utils/exception.h"

namespace Digi_types {

namespace {

constexpr int kMaxFloatChars = 20;

bool IsFloatChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.'; }

}  // namespace

TUWindow UWindow_NULL = {0, 0, 0, 0};

TUPoint UPoint(double x, double y) { return TUPoint{x, y}; }

bool UPoint_Equal(const TUPoint& a, const TUPoint& b) { return a.x == b.x && a.y == b.y; }

bool UWindow_Intersect(const TUWindow& a, const TUWindow& b, TUWindow* out) {
  const TUWindow r{Transformhelpers::Double_max(a.XMin, b.XMin), Transformhelpers::Double_max(a.YMin, b.YMin),
                   Transformhelpers::Double_min(a.XMax, b.XMax), Transformhelpers::Double_min(a.YMax, b.YMax)};
  // Windows that only share an edge do not intersect: x ranges 0..10 and 10..20 give width 0 and
  // false. The negated test also rejects a NaN width or height. On false, out is left untouched.
  if (!(r.XMax - r.XMin > 0 && r.YMax - r.YMin > 0)) return false;
  if (out && out != &UWindow_NULL) *out = r;
  return true;
}

bool Quad_Intersect(const TDRect& a, const TDRect& b, TDRect* out) {
  using Transformhelpers::max;
  using Transformhelpers::min;
  // With Top as the larger y, the common part has the smaller Top and the larger Bottom: y ranges
  // 10..0 and 15..5 give Top 10 and Bottom 5.
  const TDRect r{max(a.Left, b.Left), min(a.Top, b.Top), min(a.Right, b.Right), max(a.Bottom, b.Bottom)};
  // Equal edges pass here, unlike in UWindow_Intersect, so rectangles that merely touch yield one
  // of zero width or height.
  if (r.Right < r.Left || r.Top < r.Bottom) return false;
  if (out) *out = r;
  return true;
}

int IntArr_IndexOf(const std::int32_t* items, int count, std::int32_t key) {
  int index = -1;
  if (!Transformhelpers::IntArr_IndexOf2(items, count, key, &index)) throw NxError(Types_Errors, 1).LoadMessage();
  return index;
}

bool NextInt(const char*& cursor, std::int32_t* value) {
  if (Transformhelpers::NextInt(cursor, value)) return true;
  if (value) *value = 0;
  return false;
}

bool NextFloat(const char*& cursor, double* value) {
  while (*cursor && !IsFloatChar(*cursor)) ++cursor;
  if (!*cursor) {
    if (value) *value = 0.0;
    return false;
  }
  std::string run;
  // A run longer than 20 characters is cut, and its rest stays at the cursor for the next call. A
  // comma becomes a point, so "12,5" is converted as 12.5.
  for (; IsFloatChar(*cursor) && static_cast<int>(run.size()) < kMaxFloatChars; ++cursor)
    run += *cursor == ',' ? '.' : *cursor;
  // from_chars accepts no leading plus, so it is skipped. "+-5" keeps its plus and is rejected, as
  // is a lone "+".
  const char* first = run.data() + (run[0] == '+' && run.size() > 1 && run[1] != '-' ? 1 : 0);
  double number = 0;
  const auto [end, error] = std::from_chars(first, run.data() + run.size(), number, std::chars_format::fixed);
  // The whole run must be used up: in "1-2" the conversion stops after the 1, so it throws. The
  // cursor is already past the run by then, while value is unchanged.
  if (error != std::errc() || end != run.data() + run.size()) throw Exception("\"" + run + "\" не е валидно число");
  if (value) *value = number;
  return true;
}

void DEBUG_Cross(QPainter& painter, const TDPoint& point) {
  painter.drawLine(point.X - 5, point.Y, point.X + 5, point.Y);
  painter.drawLine(point.X, point.Y - 5, point.X, point.Y + 5);
}

// The version parts come from the build (the project's version), standing in for a version resource.
bool GetVersionString(std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Версия: %d.%d (build: %d)", TRV_VERSION_MAJOR, TRV_VERSION_MINOR,
                TRV_VERSION_PATCH);
  text = buffer;
  return true;
}

}  // namespace Digi_types
