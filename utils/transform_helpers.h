// The stateless helpers on the coordinate types (windows, boxes, quads, rectangles, text tokenizers,
// aspect ratios) and the small aliases every library passes.
#pragma once

#include <cstdint>

#include "utils/coordinates.h"

using TIntegerArr = std::int32_t[];
using PIntegerArr = std::int32_t*;

using TBitEnum = std::uint8_t;  // bit numbers 0 to 31
using TBitSet = std::uint32_t;  // a set of TBitEnum in one word

enum NxResult_p { PNX_FOUND = 0, PNX_NOTFOUND = 1 };

inline constexpr double TwicePI = 6.283185307179586;
inline constexpr std::int32_t NULL_const = 0;

namespace Transformhelpers {

bool UPoint_Equal(const TUPoint& a, const TUPoint& b, double tolerance);
bool Point_Equal(const TDPoint& a, const TDPoint& b);

// True only when all 32 bytes are zero: a window of -0.0 is not empty.
bool UWindow_IsEmpty(const TUWindow& w);
// Windows that only touch intersect; out (may be null) is written only when true.
bool UWindow_Intersect(const TUWindow& a, const TUWindow& b, TUWindow* out);
// Neither input may be the empty window.
void UWindow_Union(const TUWindow& a, const TUWindow& b, TUWindow* out);
// The bounding box of the points (at least one).
TUWindow UWindow_OfPoints(const TUPoint* points, int count);
// Grows the box to take in the point.
void UWindow_Extend(TUWindow& w, const TUPoint& p);
// Quads that only touch (an edge or a corner) intersect.
bool Quad_Intersect(const TQuadWindow& a, const TQuadWindow& b, TQuadWindow* out);
// Rectangles that only touch do not intersect.
bool Rect_Intersect(const TDRect& a, const TDRect& b, TDRect* out);

std::int32_t min(std::int32_t a, std::int32_t b);
std::int32_t max(std::int32_t a, std::int32_t b);
double Double_min(double a, double b);
double Double_max(double a, double b);
void Double_Swap(double& a, double& b);
void Int_Swap(std::int32_t& a, std::int32_t& b);
void Byte_Swap(std::uint8_t& a, std::uint8_t& b);

// Reads the next integer of a zero-terminated text and leaves the cursor after it; a '-' right
// before the digits makes it negative. False at the end of the text (cursor on the terminator).
// A number beyond 32 bits raises Exception.
bool NextInt(const char*& cursor, std::int32_t* value);
// As NextInt for a decimal fraction "-12.25" / ".5" / "3."; no exponent.
bool NextFloat(const char*& cursor, double* value);

// Index of the first element equal to key; the key must be present (assertion).
int IntArr_IndexOf(const std::int32_t* items, int count, std::int32_t key);
bool IntArr_IndexOf2(const std::int32_t* items, int count, std::int32_t key, int* index);

// Give (W, H) the aspect w:h by enlarging (Extend) or reducing (Shrink) one of them.
void NormalizeExtend(int w, int h, int& W, int& H);
void NormalizeShrink(int w, int h, int& W, int& H);

}  // namespace Transformhelpers
