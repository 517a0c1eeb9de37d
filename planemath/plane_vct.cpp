// The vector of the plane: length, scalar product, normalising and the arithmetic operators.
#include "planemath/plane_geometry.h"

#include <cmath>

PlaneVct_cl::PlaneVct_cl(double dx, double dy, double precision) : PlanePnt_cl(dx, dy, precision) {}

PlaneVct_cl::PlaneVct_cl(const PlanePnt_st& from, const PlanePnt_st& to, double precision)
    : PlanePnt_cl(to.x - from.x, to.y - from.y, precision) {}

double PlaneVct_cl::NXMU_Size() const { return std::hypot(pnt_.x, pnt_.y); }

long PlaneVct_cl::NXMU_Size(const PlanePnt_st&) const { return static_cast<long>(NXMU_Size()); }

double PlaneVct_cl::NXMU_ScalarProduct(const PlaneVct_cl& other) const {
  return pnt_.x * other.pnt_.x + pnt_.y * other.pnt_.y;
}

void PlaneVct_cl::NXMU_Norm() { *this /= NXMU_Size(); }

PlaneVct_cl& PlaneVct_cl::operator+=(const PlaneVct_cl& other) {
  pnt_.x += other.pnt_.x;
  pnt_.y += other.pnt_.y;
  return *this;
}

PlaneVct_cl& PlaneVct_cl::operator-=(const PlaneVct_cl& other) {
  pnt_.x -= other.pnt_.x;
  pnt_.y -= other.pnt_.y;
  return *this;
}

PlaneVct_cl& PlaneVct_cl::operator*=(double factor) {
  pnt_.x *= factor;
  pnt_.y *= factor;
  return *this;
}

PlaneVct_cl& PlaneVct_cl::operator/=(double divisor) {
  pnt_.x /= divisor;
  pnt_.y /= divisor;
  return *this;
}

PlaneVct_cl PlaneVct_cl::operator+(const PlaneVct_cl& other) const {
  return PlaneVct_cl(*this) += other;
}

PlaneVct_cl PlaneVct_cl::operator-(const PlaneVct_cl& other) const {
  return PlaneVct_cl(*this) -= other;
}

PlaneVct_cl PlaneVct_cl::operator*(double factor) const { return PlaneVct_cl(*this) *= factor; }

PlaneVct_cl PlaneVct_cl::operator/(double divisor) const { return PlaneVct_cl(*this) /= divisor; }
