// SpcPolygon_cl: a closed polyline of space, its last vertex repeating the first.
#pragma once

#include "planemath/spc_polyline.h"

class SpcPolygon_cl : public SpcPolyline_cl {
public:
  using SpcPolyline_cl::SpcPolyline_cl;

  // Appends the first vertex when the last is farther than the first's precision from it.
  void NXMU_Cls() {
    if (pts_.Count() == 0) return;
    const SpacePnt_cl first = pts_[0];
    if (pts_.Last()->NXMU_Dist(first) > first.Precision()) NXMU_Add(first);
  }
};
