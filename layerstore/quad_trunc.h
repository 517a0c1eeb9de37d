// Coordinates as the layer's quad fields hold them: truncated toward zero and kept inside their
// 32-bit range, so that a point far outside the map never overflows the conversion.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t TruncToQuad(double v) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min() + 1.0;
  constexpr double hi = std::numeric_limits<std::int32_t>::max() - 1.0;
  return static_cast<std::int32_t>(std::trunc(std::clamp(v, lo, hi)));
}
