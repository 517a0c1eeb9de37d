// SpaceBox_cl: the axis-parallel box of space, built from a point, a segment or a vertex list.
#pragma once

#include <cstdint>

#include "planemath/space_geometry.h"
#include "utils/local_array.h"

class SpaceSgm_cl;
class SpcPolyline_cl;

class SpaceBox_cl {
public:
  // The point grown by its precision in every coordinate.
  explicit SpaceBox_cl(const SpacePnt_cl& point);
  SpaceBox_cl(const SpaceSgm_cl& segment, double precision);
  SpaceBox_cl(const SpcPolyline_cl& polyline, double precision);
  SpaceBox_cl(const TLocalArray<SpacePnt_cl, 1>& points, double precision);

  // Both corners at the first vertex, widened by each further one; returns the vertex count.
  // An empty list raises kErrBadInput.
  int32_t NXMU_InitBox(const TLocalArray<SpacePnt_cl, 1>& points);
  int32_t NXMU_InitBox(const SpcPolyline_cl& polyline);
  // Widen the box in x, y or z (height) to the value.
  void NXMU_SetX(double v);
  void NXMU_SetY(double v);
  void NXMU_SetH(double v);

  const SpacePnt_cl& Min() const { return min_; }
  const SpacePnt_cl& Max() const { return max_; }
  double Precision() const { return precision_; }

private:
  double precision_;
  SpacePnt_cl min_;
  SpacePnt_cl max_;
};
