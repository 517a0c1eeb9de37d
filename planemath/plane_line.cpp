// The infinite line: perpendicular foot and the meeting with a segment.
#include "planemath/plane_geometry.h"

int PlaneLine_cl::NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance,
                               double& t, double tolerance) const {
  return NXMU_PntDistInner(point, false, foot, distance, t, tolerance);
}

void PlaneLine_cl::NXMU_Intersection(const PlaneSgm_cl& segment, double tolerance, bool beyondEnd,
                                     PlanePnt_stArr& points) const {
  // Emptying first means every path that finds nothing returns an empty list, not stale points.
  points.SetCount(0);
  PlanePnt_st point;
  bool onLine, onSegment;
  double t, s;
  if (NXMU_Intersection(segment, tolerance, point, onLine, onSegment, t, s)) {
    // Here t runs along this line and reaches 1 at its end point, so with tolerance 0.001
    // beyondEnd accepts t = 0.9995 but drops t = 0.5.
    if (onSegment && (!beyondEnd || t > 1 - tolerance)) points.Add(point);
    return;
  }
  // Without a single crossing, testing one end settles the whole segment.
  if (NXMU_PntPos(segment.Start()) == 0) {
    points.Add(segment.Start());
    points.Add(segment.End());
  }
}
