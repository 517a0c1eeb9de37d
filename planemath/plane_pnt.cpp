// The point of the plane: distances, tolerant equality, colinearity and the circle about it.
#include "planemath/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "planemath/constants.h"

PlanePnt_cl::PlanePnt_cl(double x, double y, double precision)
    : pnt_{x, y}, precision_(precision) {}

PlanePnt_cl::PlanePnt_cl(const PlanePnt_st& point, double precision)
    : pnt_(point), precision_(precision) {}

double PlanePnt_cl::NXMU_SqrDist(const PlanePnt_st& a, const PlanePnt_st& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

double PlanePnt_cl::NXMU_Dist(const PlanePnt_st& a, const PlanePnt_st& b) {
  // std::hypot avoids the overflow or underflow that squaring very large or very small differences
  // could cause.
  return std::hypot(b.x - a.x, b.y - a.y);
}

bool PlanePnt_cl::IsEqual(const PlanePnt_st& a, const PlanePnt_st& b, double tolerance) {
  // The limit is inclusive and equality does not chain: with tolerance 1, x values 0, 0.8 and 1.6
  // match pairwise as neighbours, but the outer two differ.
  return NXMU_Dist(a, b) <= tolerance;
}

bool PlanePnt_cl::operator==(const PlanePnt_cl& other) const {
  // Taking the larger precision keeps the comparison symmetric, whichever point stands on the
  // left.
  return IsEqual(pnt_, other.pnt_, std::max(precision_, other.precision_));
}

bool PlanePnt_cl::operator==(const PlanePnt_st& other) const {
  return IsEqual(pnt_, other, precision_);
}

void PlanePnt_cl::NXMU_Swap(PlanePnt_cl& other) {
  std::swap(pnt_, other.pnt_);
  std::swap(precision_, other.precision_);
}

bool PlanePnt_cl::NXMU_Colinear(const PlanePnt_st& a, const PlanePnt_st& b,
                                const PlanePnt_st& c) const {
  const double e = precision_;
  const bool cbVertical = std::fabs(c.x - b.x) < e;
  const bool acVertical = std::fabs(a.x - c.x) < e;
  // Both slopes below divide by these x differences, so a near-vertical pair must be settled here;
  // one vertical pair alone means a bend at c.
  if (cbVertical || acVertical) return cbVertical && acVertical;
  // Precision bounds the slope difference, not a distance: (0,0), (1,1), (2,2.0005) give slopes
  // 1.0005 and 1.00025, which pass at 0.001.
  return std::fabs((c.y - b.y) / (c.x - b.x) - (a.y - c.y) / (a.x - c.x)) < e;
}

bool PlanePnt_cl::NXMU_Colinear(const PlanePnt_st& p, const PlanePnt_st& q) const {
  return NXMU_Colinear(pnt_, p, q);
}

void PlanePnt_cl::NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const {
  const PlnArc_cl circle(pnt_, 0, planemath::kTwoPi, distance, chord, planemath::kFineTolerance,
                         planemath::kMicroTolerance);
  // The full-turn arc is a local object, so its points go to out before it is destroyed, replacing
  // the earlier contents.
  out = circle.DataRef();
}

PlanePnt_cl PlanePnt_cl::operator*(const TrMatrix33_cl& matrix) const {
  // Precision is carried over unscaled, even when the matrix enlarges coordinates.
  return PlanePnt_cl(pnt_ * matrix, precision_);
}

PlanePnt_cl& PlanePnt_cl::operator*=(const TrMatrix33_cl& matrix) {
  pnt_ *= matrix;
  return *this;
}
