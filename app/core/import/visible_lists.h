// The visible-point lists the imports write into geodetic points.
#pragma once

#include "shapecore/geodetic_points.h"

// Replaces the list of the point with that Info in one update group of its layer: 0, or the code
// of the failure, the point keeping the list it had.
int ReplaceVisiblePoints(TPrimitiveGS& points, int info, const TVisiblePointInfoArr& entries);
