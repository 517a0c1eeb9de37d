// Cuts a world polyline into the pieces that are visible in a world window (map printing).
#pragma once

#include "utils/transform_helpers.h"

class TDynArray;

namespace Nxmath {

// Clears both arrays (items of TUPoint and of 32-bit integers), then appends the visible pieces to
// points and the index of each piece's first point to starts; count > 1. True when any is visible.
bool Polyline_Clip(int count, const TUPoint* points, const TUWindow& window, TDynArray& outPoints, TDynArray& starts);

}  // namespace Nxmath
