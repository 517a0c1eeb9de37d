// Whether a closed ring is simple, by a sweep over its edges: the quick answer for the rings that
// need no repair before their area is measured or clipped.
#pragma once

#include <cstdint>

#include "planemath/plane_types.h"

namespace planemath {

// True when no two edges of the ring of n vertices (no closing repeat) meet but neighbours at
// their shared vertex, no neighbours fold back along each other and no vertex is repeated. Edges
// nearer than `tolerance` count as meeting, so that a doubtful ring is called not simple. In
// n log n, however much the edges' boxes overlap; in linear time for a ring star-shaped about its
// vertices' mean or about `inside`, a point the caller knows to lie inside.
bool IsSimpleRing(const PlanePnt_st* v, int32_t n, double tolerance,
                  const PlanePnt_st* inside = nullptr);

}  // namespace planemath
