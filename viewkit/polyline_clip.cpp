// Polyline clipping: each segment is clipped by the Cohen-Sutherland method; visible segments that
// join within 0.001 form one piece, and a segment that re-enters the window starts a new one.
#include "viewkit/polyline_clip.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "utils/assertion.h"
#include "utils/dyn_array.h"

namespace Nxmath {

namespace {

constexpr int kAbove = 8, kBelow = 4, kRight = 2, kLeft = 1;
constexpr double kJoinTolerance = 0.001;
// Each step puts one coordinate exactly on an edge, so a handful suffice; the bound only keeps a
// rounding ping-pong between two edges from running forever.
constexpr int kMaxClipSteps = 16;

int OutCode(const TUPoint& p, const TUWindow& w) {
  int code = 0;
  if (p.y > w.YMax)
    code |= kAbove;
  else if (p.y < w.YMin)
    code |= kBelow;
  if (p.x > w.XMax)
    code |= kRight;
  else if (p.x < w.XMin)
    code |= kLeft;
  return code;
}

// Clips the segment (a, b) in place; false when nothing of it is visible.
bool ClipSegment(TUPoint& a, TUPoint& b, const TUWindow& w) {
  int codeA = OutCode(a, w), codeB = OutCode(b, w);
  bool swapped = false;
  for (int step = 0; step < kMaxClipSteps; ++step) {
    if ((codeA | codeB) == 0) {
      if (swapped) std::swap(a, b);
      return true;
    }
    if (codeA & codeB) return false;
    if (codeA == 0) {
      std::swap(a, b);
      std::swap(codeA, codeB);
      swapped = !swapped;
    }
    if (codeA & (kAbove | kBelow)) {
      const double edge = codeA & kAbove ? w.YMax : w.YMin;
      a.x += (b.x - a.x) * (edge - a.y) / (b.y - a.y);
      a.y = edge;
    } else {
      const double edge = codeA & kRight ? w.XMax : w.XMin;
      a.y += (b.y - a.y) * (edge - a.x) / (b.x - a.x);
      a.x = edge;
    }
    codeA = OutCode(a, w);
  }
  return false;
}

}  // namespace

bool Polyline_Clip(int count, const TUPoint* points, const TUWindow& window, TDynArray& outPoints, TDynArray& starts) {
  NX_ASSERT(count > 1);
  NX_ASSERT(outPoints.ItemSize() == sizeof(TUPoint) && starts.ItemSize() == sizeof(std::int32_t));
  outPoints.Set_Count(0);
  starts.Set_Count(0);
  for (int i = 0; i + 1 < count; ++i) {
    TUPoint a = points[i], b = points[i + 1];
    if (!ClipSegment(a, b, window)) continue;
    const auto* last = outPoints.Count() ? static_cast<const TUPoint*>(outPoints.LastPtr()) : nullptr;
    if (!last || std::fabs(a.x - last->x) > kJoinTolerance || std::fabs(a.y - last->y) > kJoinTolerance) {
      const std::int32_t start = outPoints.Count();
      starts.Add(&start);
      outPoints.Add(&a);
    }
    outPoints.Add(&b);
  }
  return outPoints.Count() > 0;
}

}  // namespace Nxmath
