// The plain records of the geometry library. They cross every library boundary by value and by
// reference, so they stay aggregates of doubles with no behaviour of their own.
#pragma once

#include "utils/coordinates.h"
#include "utils/local_array.h"

// A point or a vector in metres of the map's coordinate system. It is the engine's world point
// itself, so that point lists pass between the layer store, the engine and the geometry as they
// are.
using PlanePnt_st = TUPoint;

struct PlaneSgm_st {
  PlanePnt_st start;
  PlanePnt_st end;
};

// The same layout as the two corners of a box.
struct Rectangle_st {
  double xmin;
  double ymin;
  double xmax;
  double ymax;
};

// One arc of a buffer outline; angles in radians.
struct Arc_st {
  PlanePnt_st centre;
  double startAngle;
  double endAngle;
};

// An orientation (x to the right, y up) or a side of a directed line.
enum Direction_en : int {
  drCounterClockwise = 0,
  drClockwise = 1,
  drLeft = 0,
  drRight = 1,
};

using PlanePnt_stArr = TLocalArray<PlanePnt_st, 0>;
using PlaneSgm_stArr = TLocalArray<PlaneSgm_st, 0>;
using Arc_stArr = TLocalArray<Arc_st, 0>;
