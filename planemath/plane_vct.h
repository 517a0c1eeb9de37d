// PlaneVct_cl: a vector of the plane; a point read as the vector from the origin.
#pragma once

#include "planemath/plane_pnt.h"

class PlaneVct_cl : public PlanePnt_cl {
public:
  explicit PlaneVct_cl(double dx = 0, double dy = 0, double precision = 0.001);
  // to - from
  PlaneVct_cl(const PlanePnt_st& from, const PlanePnt_st& to, double precision);
  explicit PlaneVct_cl(const PlanePnt_cl& point) : PlanePnt_cl(point) {}

  double Dx() const { return pnt_.x; }
  double Dy() const { return pnt_.y; }

  double NXMU_Size() const;
  // The length truncated toward zero; the argument is not used.
  long NXMU_Size(const PlanePnt_st& unused) const;
  double NXMU_ScalarProduct(const PlaneVct_cl& other) const;
  // Makes the vector a unit vector; a zero vector is not guarded.
  void NXMU_Norm();

  PlaneVct_cl& operator+=(const PlaneVct_cl& other);
  PlaneVct_cl& operator-=(const PlaneVct_cl& other);
  PlaneVct_cl& operator*=(double factor);
  PlaneVct_cl& operator/=(double divisor);
  // New vectors with the left operand's precision.
  PlaneVct_cl operator+(const PlaneVct_cl& other) const;
  PlaneVct_cl operator-(const PlaneVct_cl& other) const;
  PlaneVct_cl operator*(double factor) const;
  PlaneVct_cl operator/(double divisor) const;
};
