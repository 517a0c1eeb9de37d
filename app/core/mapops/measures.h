// The measures of a map view's measuring window, from the points the user gave: the distance of the
// last two with its parts along the axes, the angle at the middle one of the last three, the area
// the points enclose and the map sheet that holds the first. Texts as the window shows them; an
// empty text where the points are too few.
#pragma once

#include <optional>
#include <span>

#include <QString>

#include "utils/coordinates.h"

namespace measures {

// The boxes of the distance page: "по X:" is the difference of the world y, "по Y:" of the world x.
struct TDistanceTexts {
  QString Dist, DeltaX, DeltaY;
};
TDistanceTexts Distance(std::span<const TUPoint> points);
// In grads; empty also when two of the three points coincide (the angle has no side there).
QString Angle(std::span<const TUPoint> points);
QString Area(std::span<const TUPoint> points);
// The sheet of the active map view's nominal scale (none: the map document has no active view).
QString MapSheet(std::span<const TUPoint> points, std::optional<int> activeViewScale);

}  // namespace measures
