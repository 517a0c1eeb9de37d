// What the input aids read of the running locator (its accepted points, its current point and the
// cursor's world point) and the starting points each aid takes from it.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "utils/coordinates.h"

class TLocator;
class TPanelWst;

namespace locator_seeds {

// The new second point of a base line stands this far east of the first.
inline constexpr double kSecondSeedOffset = 10.0;

struct TLocatorPoints {
  std::vector<TUPoint> accepted;  // P[0] .. P[n-1]
  TUPoint current{};              // C: the last accepted point, or the start before any
  TUPoint cursor{};               // K: the cursor's world point
};

// The canvas's running locator, null when none runs.
TLocator* RunningLocator(TPanelWst& view);
// A locator without a world buffer shows only its last point.
TLocatorPoints ReadLocator(TLocator& locator);

// Offset and polar: C once a point is given, else K.
TUPoint BasePoint(const TLocatorPoints& lp);
// The two-point aids: the last two points; after one point C and a point east of it; before
// any K and a point east of it.
std::pair<TUPoint, TUPoint> BaseLine(const TLocatorPoints& lp);
// Angle and distance from a picked line: the last point, else K.
TUPoint LastOrCursor(const TLocatorPoints& lp);
// Angle and distance from the current point: the last point and the one before it; none before
// two points are given.
std::optional<std::pair<TUPoint, TUPoint>> LastTwo(const TLocatorPoints& lp);

}  // namespace locator_seeds
