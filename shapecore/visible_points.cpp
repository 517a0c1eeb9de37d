// The packed distance and direction of a visible point.
#include "shapecore/visible_points.h"

#include <cmath>
#include <numbers>

namespace vis_points {

double Encode(const TUPoint& from, const TUPoint& to) {
  constexpr double kPerWholeMetre = 10.0;
  const double dx = to.x - from.x, dy = to.y - from.y;
  double angle = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
  if (angle < 0) angle += 2 * std::numbers::pi;
  return kPerWholeMetre * std::floor(std::hypot(dx, dy)) + angle;
}

}  // namespace vis_points
