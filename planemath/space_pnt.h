// SpacePnt_cl: a point of space, a plane point with a height; the 4 x 4 matrix transforms it.
// SpacePnt_st is its plain record.
#pragma once

#include "planemath/plane_pnt.h"

class TrMatrix44_cl;

struct SpacePnt_st {
  double x;
  double y;
  double z;
};

class SpacePnt_cl : public PlanePnt_cl {
public:
  explicit SpacePnt_cl(double x = 0, double y = 0, double z = 0, double precision = 0.001)
      : PlanePnt_cl(x, y, precision), z_(z) {}
  SpacePnt_cl(const SpacePnt_st& point, double precision)
      : SpacePnt_cl(point.x, point.y, point.z, precision) {}

  double Z() const { return z_; }
  void SetZ(double z) { z_ = z; }

  double NXMU_SqrDist(const SpacePnt_cl& other) const;
  double NXMU_Dist(const SpacePnt_cl& other) const;
  // Exchanges the two points, precisions included.
  void NXMU_Swap(SpacePnt_cl& other);

  operator SpacePnt_st() const { return {pnt_.x, pnt_.y, z_}; }
  // Transformed as by operator*; the precision becomes 0.001.
  SpacePnt_cl& operator*=(const TrMatrix44_cl& matrix);

protected:
  double z_;
};

// The row vector (x, y, z, 1) times the matrix; precision 0.001.
SpacePnt_cl operator*(const SpacePnt_cl& point, const TrMatrix44_cl& matrix);
