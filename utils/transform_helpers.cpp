// The stateless helpers on world points, windows, quads and device rectangles, and the number
// tokenizers that read coordinates out of free text.
#include "utils/transform_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "utils/assertion.h"

namespace Transformhelpers {

namespace {

// Computes on plain values without keeping state: intersections and bounding boxes, number
// scanning and fitting a size to an aspect ratio. The intersection functions share one scheme:
// take the larger minima and the smaller maxima, reject the result if it is inverted, and only
// then write the output. They differ in whether a zero extent counts, which it does for windows
// and quads but not for device rectangles. The tokenizers move the caller's cursor forward, so
// repeated calls walk through a text, and the aspect helpers leave their rounding to MulDiv.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The window system's MulDiv: a × b / c in 64 bits, rounded to the nearest, halves away from 0.
int MulDiv(int a, int b, int c) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Adding half the divisor before the truncating division rounds to the nearest: 4 × 100 / 3
  // gives (400 + 1) / 3 = 133, and 1 × 3 / 2 gives (3 + 1) / 2 = 2. Working on magnitudes and
  // restoring the sign last makes -3 / 2 give -2, away from 0.
  const std::int64_t half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// A '-' right before the first digit (or the point) of a number gives its sign.
bool NegativeBefore(const char* start, const char* number) { return number > start && number[-1] == '-'; }

}  // namespace

// The tolerance applies to each axis by itself, so the points accepted around a form a square, not
// a circle.
bool UPoint_Equal(const TUPoint& a, const TUPoint& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool Point_Equal(const TDPoint& a, const TDPoint& b) { return a.X == b.X && a.Y == b.Y; }

bool UWindow_IsEmpty(const TUWindow& w) {
  static const TUWindow kEmpty{};
  return std::memcmp(&w, &kEmpty, sizeof w) == 0;
}

bool UWindow_Intersect(const TUWindow& a, const TUWindow& b, TUWindow* out) {
  // Built in a local first, so out may point to a or b.
  const TUWindow r{Double_max(a.XMin, b.XMin), Double_max(a.YMin, b.YMin), Double_min(a.XMax, b.XMax),
                   Double_min(a.YMax, b.YMax)};
  // A difference of exactly 0 passes, which is how windows sharing an edge or a corner count as
  // intersecting.
  if (r.XMax - r.XMin < 0 || r.YMax - r.YMin < 0) return false;
  if (out) *out = r;
  return true;
}

void UWindow_Union(const TUWindow& a, const TUWindow& b, TUWindow* out) {
  if (!out) return;
  *out = TUWindow{Double_min(a.XMin, b.XMin), Double_min(a.YMin, b.YMin), Double_max(a.XMax, b.XMax),
                  Double_max(a.YMax, b.YMax)};
}

TUWindow UWindow_OfPoints(const TUPoint* points, int count) {
  // Starts from the first point rather than from zeros, which would pull the origin into the box.
  // It is read without looking at count, hence the need for at least one point.
  TUWindow w{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) UWindow_Extend(w, points[i]);
  return w;
}

// Expects a box that already holds something: an all-zero window counts here as the point (0, 0)
// and stays inside the result.
void UWindow_Extend(TUWindow& w, const TUPoint& p) {
  w.XMin = std::min(w.XMin, p.x);
  w.YMin = std::min(w.YMin, p.y);
  w.XMax = std::max(w.XMax, p.x);
  w.YMax = std::max(w.YMax, p.y);
}

bool Quad_Intersect(const TQuadWindow& a, const TQuadWindow& b, TQuadWindow* out) {
  const TQuadWindow r{max(a.XMin, b.XMin), max(a.YMin, b.YMin), min(a.XMax, b.XMax), min(a.YMax, b.YMax)};
  // Compared, not subtracted: a difference of two extreme quads would overflow 32 bits.
  if (r.XMax < r.XMin || r.YMax < r.YMin) return false;
  if (out) *out = r;
  return true;
}

bool Rect_Intersect(const TDRect& a, const TDRect& b, TDRect* out) {
  const TDRect r{max(a.Left, b.Left), max(a.Top, b.Top), min(a.Right, b.Right), min(a.Bottom, b.Bottom)};
  // Equality is rejected as well: {0, 0, 10, 10} and {10, 0, 20, 10} give Left = Right = 10, an
  // area without width.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return false;
  if (out) *out = r;
  return true;
}

std::int32_t min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
double Double_min(double a, double b) { return b > a ? a : b; }
double Double_max(double a, double b) { return b > a ? b : a; }

void Double_Swap(double& a, double& b) { std::swap(a, b); }
void Int_Swap(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
void Byte_Swap(std::uint8_t& a, std::uint8_t& b) { std::swap(a, b); }

bool NextInt(const char*& cursor, std::int32_t* value) {
  NX_ASSERT(cursor != nullptr);
  // The sign is looked for only from here on. In "12-3" the second call starts on the '-', so the
  // numbers read are 12 and -3.
  const char* start = cursor;
  while (*cursor && !IsDigit(*cursor)) ++cursor;
  if (!*cursor) return false;
  const char* digits = cursor;
  const bool negative = NegativeBefore(start, digits);
  // Accumulated towards the sign, so that -2147483648 reads and nothing wraps silently.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (; IsDigit(*cursor); ++cursor) {
    magnitude = magnitude * 10 + (*cursor - '0');
    // Holding the magnitude at the limit keeps the next step far within 64 bits however long the
    // run is. The loop still takes the remaining digits, so the message quotes the whole number
    // and the cursor ends after it.
    if (magnitude > limit) overflow = true, magnitude = limit;
  }
  if (overflow)
    throw Exception("Числото \"" + std::string(negative ? "-" : "") + std::string(digits, cursor) +
                    "\" не се побира в 32-битово цяло число");
  // Negated while still 64 bits wide, since 2147483648 has no positive 32-bit form.
  if (value) *value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool NextFloat(const char*& cursor, double* value) {
  NX_ASSERT(cursor != nullptr);
  const char* start = cursor;
  while (*cursor && !IsDigit(*cursor) && *cursor != '.') ++cursor;
  if (!*cursor) return false;
  // The cursor is on the first digit or on a leading point, so "-.5" finds its sign as "-12.5"
  // does.
  const bool negative = NegativeBefore(start, cursor);
  // Every digit counts: the whole run is accumulated in extended precision.
  long double number = 0;
  for (; IsDigit(*cursor); ++cursor) number = number * 10 + (*cursor - '0');
  if (*cursor == '.') {
    ++cursor;
    long double scale = 1;
    // Each digit weighs a tenth of the one before: "12.25" becomes 12 + 2 × 0.1 + 5 × 0.01. A
    // second point ends the number.
    for (; IsDigit(*cursor); ++cursor) {
      scale /= 10;
      number += (*cursor - '0') * scale;
    }
  }
  if (value) *value = static_cast<double>(negative ? -number : number);
  return true;
}

int IntArr_IndexOf(const std::int32_t* items, int count, std::int32_t key) {
  int index = -1;
  const bool found = IntArr_IndexOf2(items, count, key, &index);
  NX_ASSERT(found);
  return index;
}

bool IntArr_IndexOf2(const std::int32_t* items, int count, std::int32_t key, int* index) {
  for (int i = 0; i < count; ++i) {
    if (items[i] != key) continue;
    // Written only on a match, so the caller's value survives a failed search.
    if (index) *index = i;
    return true;
  }
  return false;
}

void NormalizeExtend(int w, int h, int& W, int& H) {
  NX_ASSERT(w > 0 && h > 0 && W > 0 && H > 0);
  const double r = static_cast<double>(w) / h;
  const double R = static_cast<double>(W) / H;
  // Leaving here on equal ratios keeps W and H as they are, with no rounding applied.
  if (r == R) return;
  // The wanted shape is wider than the present one, so W grows: 4:3 in 100 × 100 gives W = 4 × 100
  // / 3 = 133. Otherwise H grows, and 1:2 in 3 × 3 gives H = 6.
  if (r > R)
    W = MulDiv(w, H, h);
  else
    H = MulDiv(h, W, w);
}

void NormalizeShrink(int w, int h, int& W, int& H) {
  NX_ASSERT(w > 0 && h > 0 && W > 0 && H > 0);
  const double r = static_cast<double>(w) / h;
  const double R = static_cast<double>(W) / H;
  if (r == R) return;
  // The reverse of the test in NormalizeExtend, so the side that is too long is cut: 4:3 in 100 ×
  // 100 lowers H to 3 × 100 / 4 = 75, and 1:2 in 3 × 3 narrows W to 1.5, rounded to 2.
  if (r < R)
    W = MulDiv(w, H, h);
  else
    H = MulDiv(h, W, w);
}

}  // namespace Transformhelpers
