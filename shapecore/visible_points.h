// The value stored with each visible point of a geodetic point: the distance and direction from
// the point to it packed into one double, or 0 when they are not kept.
#pragma once

#include "utils/coordinates.h"

namespace vis_points {

// 10 times the whole metres from `from` to `to` plus the direction angle in radians in [0, 2π)
// from the x axis; 0 for a point at the very position.
double Encode(const TUPoint& from, const TUPoint& to);
// The value of an entry whose distance is not kept; an entry read with it comes back marked.
inline constexpr double kMarked = 0;

}  // namespace vis_points
