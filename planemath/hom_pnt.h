// HomPnt_cl: a homogeneous point of space (x, y, z, w) with a precision.
#pragma once

#include <utility>

#include "planemath/space_geometry.h"

class HomPnt_cl : public SpacePnt_cl {
public:
  explicit HomPnt_cl(double x = 0, double y = 0, double z = 0, double w = 1,
                     double precision = 0.001)
      : SpacePnt_cl(x, y, z, precision), w_(w) {}

  double W() const { return w_; }
  void SetW(double w) { w_ = w; }

  // Exchanges all five fields.
  void NXMU_Swap(HomPnt_cl& other) {
    SpacePnt_cl::NXMU_Swap(other);
    std::swap(w_, other.w_);
  }

private:
  double w_;
};
