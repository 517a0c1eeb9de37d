// SpaceVct_cl: a vector of space with its precision: products, angles and perpendiculars for the
// space transformations.
#pragma once

#include "planemath/space_pnt.h"

class SpaceVct_cl : public SpacePnt_cl {
public:
  explicit SpaceVct_cl(double dx = 0, double dy = 0, double dz = 0, double precision = 0.001)
      : SpacePnt_cl(dx, dy, dz, precision) {}
  // The point read as the vector from the origin.
  explicit SpaceVct_cl(const SpacePnt_cl& point) : SpacePnt_cl(point) {}

  double Dx() const { return pnt_.x; }
  double Dy() const { return pnt_.y; }
  double Dz() const { return z_; }

  double NXMU_Size() const;
  // A length below the precision raises kErrDegenerate.
  void NXMU_Norm();
  double NXMU_ScaleProduct(const SpaceVct_cl& other) const;
  // this = this x other
  SpaceVct_cl& operator*=(const SpaceVct_cl& other);
  // this = this x other; returns the new length.
  double NXMU_CrProductSize(const SpaceVct_cl& other);
  SpaceVct_cl& operator+=(const SpaceVct_cl& other);
  SpaceVct_cl& operator-=(const SpaceVct_cl& other);
  // Divides this vector itself; a divisor whose magnitude is below the precision raises
  // kErrDegenerate.
  SpaceVct_cl& operator/(double divisor);
  // A vector turns with the linear part of the matrix; translation does not move it.
  SpaceVct_cl& operator*=(const TrMatrix44_cl& matrix);

  // The angle to the other vector in [0, pi]; with `allRound` measured in [0, 2 pi) as seen from
  // the reference direction. Vectors too short for a direction raise kErrDegenerate.
  void NXMU_Angle(const SpaceVct_cl& other, bool allRound, const SpaceVct_cl& reference,
                  double& angle) const;
  // Makes this vector perpendicular to v; a zero v raises kErrBadInput.
  void NXMU_PerpendicularVct(const SpaceVct_cl& v);
};

// The cross product a x b (precision 0.001).
SpaceVct_cl operator*(const SpaceVct_cl& a, const SpaceVct_cl& b);
SpaceVct_cl operator+(const SpaceVct_cl& a, const SpaceVct_cl& b);
SpaceVct_cl operator-(const SpaceVct_cl& a, const SpaceVct_cl& b);
