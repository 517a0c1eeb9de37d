// Attraction of chain vertices to geodetic points: a vertex whose point info is the Info of a
// geodetic point is tied to it and belongs on its position.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

class TPrimitiveCH;

// Moves the tied vertices of the chain (0: the current one) onto their geodetic points when they
// lie farther than the tolerance; *result = 0. 0, or 1 when the chain is missing. No group: the
// rows join the caller's; errors raise.
int CH_AttractToGS(TPrimitiveCH* ch, int info, double tolerance, std::int32_t* result);
// The same for every chain whose window meets the window (the search flags and hidden classes);
// always 0, errors raise.
int CH_QuadAttractToGS(TPrimitiveCH* ch, const TUWindow* window, const TBits* hidden, int flags,
                       double tolerance);

// The chains near the geodetic point `gs` at `at` whose vertex nearest to it (within `distance`) is
// tied to it get that vertex on the point, each chain re-inserted with its point infos; a vertex
// within `tolerance` of the point stays. Runs in the caller's group.
void AttractChainsToGS(TPrimitiveCH& ch, int gs, const TUPoint& at, double distance,
                       double tolerance);
