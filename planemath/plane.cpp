// Planes of space: distance of a point, crossing of a line.
#include "planemath/space_geometry.h"

#include <cmath>

#include "planemath/constants.h"

namespace {
double Dot(const SpaceVct_cl& v, const SpacePnt_cl& p) {
  return v.Dx() * p.X() + v.Dy() * p.Y() + v.Dz() * p.Z();
}
}  // namespace

Plane_cl::Plane_cl(const SpaceVct_cl& normal, const SpacePnt_cl& point)
    : normal_(normal), d_(-Dot(normal, point)) {}

// d_ is computed from normal_, which relies on normal_ being declared before d_ in the class. Any
// of the three points would serve; p1 is used.
Plane_cl::Plane_cl(const SpacePnt_cl& p1, const SpacePnt_cl& p2, const SpacePnt_cl& p3)
    : normal_(SpaceVct_cl(p2.X() - p1.X(), p2.Y() - p1.Y(), p2.Z() - p1.Z()) *
              SpaceVct_cl(p3.X() - p1.X(), p3.Y() - p1.Y(), p3.Z() - p1.Z())),
      d_(-Dot(normal_, p1)) {}

// The copy carries the library's own precision, not the threshold this plane uses in its tests.
SpaceVct_cl Plane_cl::NXMU_Normal() const {
  return SpaceVct_cl(normal_.Dx(), normal_.Dy(), normal_.Dz(), planemath::kOwnPrecision);
}

double Plane_cl::NXMU_PntDist(const SpacePnt_cl& point) const { return Dot(normal_, point) + d_; }

// Puts p0 + t u into the plane equation and solves for t. For the plane z = 5 (normal (0,0,1), d =
// -5), p0 = (1,1,1) and u = (0,0,2): a = -4, m = 2, t = 2, point (1,1,5).
void Plane_cl::NXMU_LineInters(const SpacePnt_cl& p0, const SpaceVct_cl& u, SpacePnt_cl& point,
                               int& flag, double& t) const {
  const double e = normal_.Precision();
  const double a = NXMU_PntDist(p0);
  const double m = normal_.NXMU_ScaleProduct(u);
  if (std::fabs(m) < e) {
    // `point` and `t` are left unwritten here, so callers must look at the flag first.
    flag = std::fabs(a) < e ? -1 : 1;
    return;
  }
  // A start within the threshold counts as lying on the plane and is returned unmoved.
  t = std::fabs(a) < e ? 0 : -a / m;
  point =
      SpacePnt_cl(p0.X() + t * u.Dx(), p0.Y() + t * u.Dy(), p0.Z() + t * u.Dz(), p0.Precision());
  flag = 0;
}

// The direction is end minus start, so t is 0 at the start and 1 at the end; crossings outside
// that range are reported as well.
void Plane_cl::NXMU_LineInters(const SpaceLine_cl& line, SpacePnt_cl& point, int& flag,
                               double& t) const {
  const SpacePnt_cl& s = line.Start();
  const SpacePnt_cl& e = line.End();
  NXMU_LineInters(s, SpaceVct_cl(e.X() - s.X(), e.Y() - s.Y(), e.Z() - s.Z()), point, flag, t);
}
