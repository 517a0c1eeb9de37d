// The foot of a perpendicular on a space segment or line.
#include "planemath/space_geometry.h"

#include <algorithm>

#include "planemath/math_error.h"

using namespace planemath;

void SpaceSgm_cl::NXMU_PntDistInner(const SpacePnt_cl& p, bool inner, SpacePnt_cl& foot,
                                    double& distance) const {
  const double dx = end_.X() - start_.X(), dy = end_.Y() - start_.Y(), dz = end_.Z() - start_.Z();
  const double sqrLength = dx * dx + dy * dy + dz * dz;
  if (sqrLength <= precision_) RaiseError(kErrDegenerate);
  const double t =
      ((p.X() - start_.X()) * dx + (p.Y() - start_.Y()) * dy + (p.Z() - start_.Z()) * dz) /
      sqrLength;
  const double e = precision_;
  if (inner && (t <= -e || t >= 1 + e)) {
    const double toStart = p.NXMU_Dist(start_), toEnd = p.NXMU_Dist(end_);
    foot = toStart <= toEnd ? start_ : end_;
    distance = std::min(toStart, toEnd);
    return;
  }
  foot = SpacePnt_cl(start_.X() + t * dx, start_.Y() + t * dy, start_.Z() + t * dz, precision_);
  distance = foot.NXMU_Dist(p);
}
