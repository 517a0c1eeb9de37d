// Distances, exchange and transformation of space points.
#include "planemath/space_geometry.h"

#include <cmath>
#include <utility>

#include "planemath/constants.h"

double SpacePnt_cl::NXMU_SqrDist(const SpacePnt_cl& other) const {
  const double dx = other.pnt_.x - pnt_.x, dy = other.pnt_.y - pnt_.y, dz = other.z_ - z_;
  return dx * dx + dy * dy + dz * dz;
}

double SpacePnt_cl::NXMU_Dist(const SpacePnt_cl& other) const {
  return std::sqrt(NXMU_SqrDist(other));
}

void SpacePnt_cl::NXMU_Swap(SpacePnt_cl& other) {
  PlanePnt_cl::NXMU_Swap(other);
  std::swap(z_, other.z_);
}

SpacePnt_cl& SpacePnt_cl::operator*=(const TrMatrix44_cl& matrix) {
  *this = *this * matrix;
  return *this;
}

SpacePnt_cl operator*(const SpacePnt_cl& p, const TrMatrix44_cl& m) {
  const double x = p.X(), y = p.Y(), z = p.Z();
  return SpacePnt_cl(m(0, 0) * x + m(1, 0) * y + m(2, 0) * z + m(3, 0),
                     m(0, 1) * x + m(1, 1) * y + m(2, 1) * z + m(3, 1),
                     m(0, 2) * x + m(1, 2) * y + m(2, 2) * z + m(3, 2), planemath::kOwnPrecision);
}
