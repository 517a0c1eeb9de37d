// Products, norms, angles and perpendiculars of space vectors.
#include "planemath/space_geometry.h"

#include <algorithm>
#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/numeric.h"

using namespace planemath;

double SpaceVct_cl::NXMU_Size() const {
  return std::sqrt(pnt_.x * pnt_.x + pnt_.y * pnt_.y + z_ * z_);
}

void SpaceVct_cl::NXMU_Norm() {
  const double size = NXMU_Size();
  if (size < precision_) RaiseError(kErrDegenerate);
  pnt_.x /= size;
  pnt_.y /= size;
  z_ /= size;
}

double SpaceVct_cl::NXMU_ScaleProduct(const SpaceVct_cl& o) const {
  return pnt_.x * o.pnt_.x + pnt_.y * o.pnt_.y + z_ * o.z_;
}

SpaceVct_cl operator*(const SpaceVct_cl& a, const SpaceVct_cl& b) {
  return SpaceVct_cl(a.Dy() * b.Dz() - a.Dz() * b.Dy(), a.Dz() * b.Dx() - a.Dx() * b.Dz(),
                     a.Dx() * b.Dy() - a.Dy() * b.Dx(), kOwnPrecision);
}

SpaceVct_cl operator+(const SpaceVct_cl& a, const SpaceVct_cl& b) {
  return SpaceVct_cl(a.Dx() + b.Dx(), a.Dy() + b.Dy(), a.Dz() + b.Dz(), kOwnPrecision);
}

SpaceVct_cl operator-(const SpaceVct_cl& a, const SpaceVct_cl& b) {
  return SpaceVct_cl(a.Dx() - b.Dx(), a.Dy() - b.Dy(), a.Dz() - b.Dz(), kOwnPrecision);
}

SpaceVct_cl& SpaceVct_cl::operator*=(const SpaceVct_cl& other) {
  const SpaceVct_cl product = *this * other;
  pnt_ = {product.Dx(), product.Dy()};
  z_ = product.Dz();
  return *this;
}

double SpaceVct_cl::NXMU_CrProductSize(const SpaceVct_cl& other) {
  *this *= other;
  return NXMU_Size();
}

SpaceVct_cl& SpaceVct_cl::operator+=(const SpaceVct_cl& o) {
  pnt_.x += o.pnt_.x;
  pnt_.y += o.pnt_.y;
  z_ += o.z_;
  return *this;
}

SpaceVct_cl& SpaceVct_cl::operator-=(const SpaceVct_cl& o) {
  pnt_.x -= o.pnt_.x;
  pnt_.y -= o.pnt_.y;
  z_ -= o.z_;
  return *this;
}

SpaceVct_cl& SpaceVct_cl::operator/(double divisor) {
  if (std::fabs(divisor) < precision_) RaiseError(kErrDegenerate);
  pnt_.x /= divisor;
  pnt_.y /= divisor;
  z_ /= divisor;
  return *this;
}

SpaceVct_cl& SpaceVct_cl::operator*=(const TrMatrix44_cl& m) {
  const double x = pnt_.x, y = pnt_.y, z = z_;
  pnt_.x = m(0, 0) * x + m(1, 0) * y + m(2, 0) * z;
  pnt_.y = m(0, 1) * x + m(1, 1) * y + m(2, 1) * z;
  z_ = m(0, 2) * x + m(1, 2) * y + m(2, 2) * z;
  return *this;
}

void SpaceVct_cl::NXMU_Angle(const SpaceVct_cl& other, bool allRound, const SpaceVct_cl& reference,
                             double& angle) const {
  const double s = NXMU_Size() * other.NXMU_Size();
  if (s < precision_) RaiseError(kErrDegenerate);
  const double cosine = std::clamp(NXMU_ScaleProduct(other) / s, -1.0, 1.0);
  angle = std::acos(cosine);
  if (!allRound || angle < precision_ || kPi - angle < precision_) return;
  const double turn = (other * *this).NXMU_ScaleProduct(reference);
  if (NXMU_DoubleSign(turn, static_cast<float>(precision_)) < 0) angle = kTwoPi - angle;
}

void SpaceVct_cl::NXMU_PerpendicularVct(const SpaceVct_cl& v) {
  const double e = precision_;
  if (std::fabs(v.Dx()) > e) {
    pnt_ = {-v.Dy() / v.Dx(), 1};
    z_ = 0;
  } else if (std::fabs(v.Dy()) > e) {
    pnt_ = {0, -v.Dz() / v.Dy()};
    z_ = 1;
  } else if (std::fabs(v.Dz()) > e) {
    pnt_ = {1, 0};
    z_ = -v.Dx() / v.Dz();
  } else {
    RaiseError(kErrBadInput);
  }
}
