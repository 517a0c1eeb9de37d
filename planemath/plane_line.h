// PlaneLine_cl: the infinite line through the two points of a segment, directed from start to end.
#pragma once

#include "planemath/plane_sgm.h"

class PlaneLine_cl : public PlaneSgm_cl {
public:
  explicit PlaneLine_cl(double precision = 0.001) : PlaneSgm_cl(precision) {}
  PlaneLine_cl(const PlanePnt_st& start, const PlanePnt_st& end, double precision)
      : PlaneSgm_cl(start, end, precision) {}
  explicit PlaneLine_cl(const PlaneSgm_cl& segment) : PlaneSgm_cl(segment) {}
  explicit PlaneLine_cl(const PlaneSgm_st& segment) : PlaneSgm_cl(segment, 0.001) {}

  // The perpendicular foot on the infinite line (result 0).
  int NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance, double& t,
                   double tolerance) const;

  // The line-line intersections of the segment base.
  using PlaneSgm_cl::NXMU_Intersection;
  // Where the line meets the segment: the crossing point when it lies on the segment (with
  // `beyondEnd`, only at or beyond the line's end point); both segment ends when the segment lies
  // on the line. The list is emptied first.
  void NXMU_Intersection(const PlaneSgm_cl& segment, double tolerance, bool beyondEnd,
                         PlanePnt_stArr& points) const;
};
