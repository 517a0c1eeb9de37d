// Plane_cl: the plane a x + b y + c z + d = 0 of space, with the distance of a point and the
// crossing of a line; the normal's precision is the threshold of its tests.
#pragma once

#include "planemath/space_vct.h"

class SpaceLine_cl;

class Plane_cl {
public:
  // The normal as given (not normalised) and d = -(normal . point).
  Plane_cl(const SpaceVct_cl& normal, const SpacePnt_cl& point);
  // Through three points: normal (p2 - p1) x (p3 - p1).
  Plane_cl(const SpacePnt_cl& p1, const SpacePnt_cl& p2, const SpacePnt_cl& p3);

  SpaceVct_cl NXMU_Normal() const;
  double D() const { return d_; }
  // a x + b y + c z + d: the signed distance when the normal has unit length.
  double NXMU_PntDist(const SpacePnt_cl& point) const;

  // Where the line through p0 with direction u meets the plane: flag 0 with the point and its
  // parameter t, 1 when the line is parallel to the plane, -1 when it lies in it.
  void NXMU_LineInters(const SpacePnt_cl& p0, const SpaceVct_cl& u, SpacePnt_cl& point, int& flag,
                       double& t) const;
  void NXMU_LineInters(const SpaceLine_cl& line, SpacePnt_cl& point, int& flag, double& t) const;

private:
  SpaceVct_cl normal_;
  double d_;
};
