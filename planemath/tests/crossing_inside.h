// The tests' own check of a crossing of two segments, apart from the engine's rule: the plain
// parametric test, the crossing farther than the margin from the ends of both. Shared by the tests
// that cut lines and then look for a crossing left.
#pragma once

#include <cmath>

#include "planemath/plane_types.h"

namespace crossing_inside {

inline bool CrossInside(PlanePnt_st a, PlanePnt_st b, PlanePnt_st c, PlanePnt_st d, double margin) {
  const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  if (den == 0) return false;
  const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
  const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
  const double tm = margin / std::hypot(b.x - a.x, b.y - a.y);
  const double um = margin / std::hypot(d.x - c.x, d.y - c.y);
  return t > tm && t < 1 - tm && u > um && u < 1 - um;
}

}  // namespace crossing_inside
