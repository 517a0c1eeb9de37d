// Rotation of the extent corners: x' = u cos a + v sin a, y' = -u sin a + v cos a (y down).
#include "tools/extent.h"

#include <QPoint>

#include <cmath>

#include "tools/device_metrics.h"

namespace tools {

void RotatedExtent(int left, int top, int width, int height, double angle, const QPoint& anchor, QPoint* out) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const int corners[4][2] = {{left, top}, {left, top + height}, {left + width, top + height}, {left + width, top}};
  for (int k = 0; k < 4; ++k) {
    const double u = corners[k][0];
    const double v = corners[k][1];
    out[k] = anchor + QPoint(RoundAway(u * c + v * s), RoundAway(-u * s + v * c));
  }
  out[4] = out[0];
}

}  // namespace tools
