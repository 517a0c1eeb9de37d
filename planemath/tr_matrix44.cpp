// The space transformation matrix: building steps, rotations and the orthonormal inverse.
#include "planemath/space_geometry.h"

#include <cmath>
#include <utility>

#include "planemath/constants.h"
#include "planemath/numeric.h"

// Builds space transformations for row-vector points, with the translation in row 3. Scaling,
// translation and the turns about the coordinate axes change the elements in place. The composite
// motions assemble a separate step, usually around the rotation that NXMU_Rot writes, and then
// either replace this matrix with it or multiply it in. Motions about a point first shift that
// point to the origin, turn, and shift back or on to the destination.
TrMatrix44_cl::TrMatrix44_cl(double precision)
    : MatrixNM_cl<double>(4, 4), Precision_cl(precision) {
  NXMU_Init();
}

TrMatrix44_cl::TrMatrix44_cl(const MatrixNM_cl<double>& matrix, uint32_t firstRow,
                             uint32_t firstColumn, double precision)
    : MatrixNM_cl<double>(matrix, firstRow, firstColumn, 4, 4), Precision_cl(precision) {}

TrMatrix44_cl& TrMatrix44_cl::operator=(const TrMatrix44_cl& other) {
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c) (*this)(r, c) = other(r, c);
  return *this;
}

void TrMatrix44_cl::NXMU_Init() {
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c) (*this)(r, c) = r == c ? 1.0 : 0.0;
}

void TrMatrix44_cl::NXMU_Scale(double sx, double sy, double sz, bool set) {
  // Only the diagonal is multiplied, so without the reset the other elements keep their values: an
  // x offset of 5 is still 5 after scaling x by 2.
  if (set) NXMU_Init();
  (*this)(0, 0) *= sx;
  (*this)(1, 1) *= sy;
  (*this)(2, 2) *= sz;
}

void TrMatrix44_cl::NXMU_Scale(const SpacePnt_cl& factors, bool set) {
  NXMU_Scale(factors.X(), factors.Y(), factors.Z(), set);
}

void TrMatrix44_cl::NXMU_Translate(const SpacePnt_cl& offset, bool set) {
  NXMU_Translate(offset.X(), offset.Y(), offset.Z(), set);
}

void TrMatrix44_cl::NXMU_Translate(double dx, double dy, double dz, bool set) {
  // Adding to the row equals multiplying by a translation step as long as the last column is 0, 0,
  // 0, 1.
  if (set) NXMU_Init();
  (*this)(3, 0) += dx;
  (*this)(3, 1) += dy;
  (*this)(3, 2) += dz;
}

namespace {

// Rotates columns a and b of every row: (u, v) -> (u·c - v·s, u·s + v·c).
void RotateColumns(TrMatrix44_cl& m, uint32_t a, uint32_t b, double angle, bool set) {
  // The reset comes before the early return, so setting with a zero angle still yields the
  // identity.
  if (set) m.NXMU_Init();
  angle = NXMU_DoubleMod(angle, planemath::kTwoPi);
  if (std::fabs(angle) < m.Precision()) return;
  const double c = std::cos(angle), s = std::sin(angle);
  // Row 3 is included, so the existing translation is turned as well and the rotation acts after
  // this matrix.
  for (uint32_t r = 0; r < 4; ++r) {
    // Both old values are needed for both results, so they are read before either is overwritten.
    const double u = m(r, a), v = m(r, b);
    m(r, a) = u * c - v * s;
    m(r, b) = u * s + v * c;
  }
}

}  // namespace

void TrMatrix44_cl::NXMU_XRotate(double angle, bool set) { RotateColumns(*this, 1, 2, angle, set); }

// A positive angle turns the x axis towards the z axis: a quarter turn carries (1, 0, 0) to (0, 0,
// 1).
void TrMatrix44_cl::NXMU_YRotate(double angle, bool set) { RotateColumns(*this, 0, 2, angle, set); }

void TrMatrix44_cl::NXMU_ZRotate(double angle, bool set) { RotateColumns(*this, 0, 1, angle, set); }

void TrMatrix44_cl::NXMU_FastReverse() {
  TrMatrix44_cl& m = *this;
  // Visits only the pairs above the diagonal; swapping every pair would undo the transpose.
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = r + 1; c < 3; ++c) std::swap(m(r, c), m(c, r));
  // Row 3 is overwritten column by column while its old values are still needed, hence the copy.
  const double t[3] = {m(3, 0), m(3, 1), m(3, 2)};
  for (uint32_t c = 0; c < 3; ++c) m(3, c) = -(t[0] * m(0, c) + t[1] * m(1, c) + t[2] * m(2, c));
}

void TrMatrix44_cl::NXMU_Rot(const SpaceVct_cl& axis, double angle, TrMatrix44_cl& target) const {
  target.NXMU_Init();
  // Returns before the axis is normalised, which matters when NXMU_V_VTrans passes the zero cross
  // product of equal directions. The target is already the identity.
  if (std::fabs(angle) < Precision()) return;
  SpaceVct_cl a(axis);
  a.NXMU_Norm();
  const double u[3] = {a.Dx(), a.Dy(), a.Dz()};
  const double c = std::cos(angle), s = std::sin(angle);
  // Row vectors take the transpose of the column-vector rotation: the skew part changes sign.
  const double skew[3][3] = {{0, u[2], -u[1]}, {-u[2], 0, u[0]}, {u[1], -u[0], 0}};
  // Rodrigues' formula. A quarter turn about z has c = 0, s = 1 and target(0, 1) = u[2] = 1, so
  // (1, 0, 0) goes to (0, 1, 0).
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t k = 0; k < 3; ++k)
      target(r, k) = (r == k ? c : 0) + (1 - c) * u[r] * u[k] + s * skew[r][k];
}

namespace {

// Replaces the matrix with the step or applies the step after it.
void SetOrCompose(TrMatrix44_cl& m, const TrMatrix44_cl& step, bool set) {
  if (set)
    m = step;
  else
    m *= step;
}

}  // namespace

void TrMatrix44_cl::NXMU_Rotate(const SpaceVct_cl& axis, double angle, bool set) {
  TrMatrix44_cl step(Precision());
  NXMU_Rot(axis, angle, step);
  SetOrCompose(*this, step, set);
}

void TrMatrix44_cl::NXMU_PlaneMirror(const SpacePnt_cl& point, const Plane_cl& plane) {
  SpaceVct_cl unit = plane.NXMU_Normal();
  // The length must be taken before normalising, since it converts the plane's value at the point
  // into a distance along the unit normal. A distance of 3 along (0, 0, 1) gives the offset (0, 0,
  // -6).
  const double length = unit.NXMU_Size();
  unit.NXMU_Norm();
  const double distance = plane.NXMU_PntDist(point) / length;
  NXMU_Translate(-2 * distance * unit.Dx(), -2 * distance * unit.Dy(), -2 * distance * unit.Dz(),
                 true);
}

void TrMatrix44_cl::NXMU_PointMirror(const SpacePnt_cl& point, const SpacePnt_cl& centre,
                                     bool set) {
  NXMU_Translate(2 * (centre.X() - point.X()), 2 * (centre.Y() - point.Y()),
                 2 * (centre.Z() - point.Z()), set);
}

void TrMatrix44_cl::NXMU_PointAxisRotation(const SpacePnt_cl& point, const SpaceSgm_cl& axis,
                                           double angle, bool set) {
  const SpacePnt_cl& a = axis.Start();
  const SpacePnt_cl& b = axis.End();
  // Only the direction of the segment matters; the turn is about the parallel line through the
  // point, which itself stays fixed.
  const SpaceVct_cl direction(b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z(), Precision());
  TrMatrix44_cl step(Precision()), rotation(Precision());
  // With the point (1, 0, 0) and a quarter turn about z, (2, 0, 0) goes to (1, 0, 0), then (0, 1,
  // 0), and back out to (1, 1, 0).
  step.NXMU_Translate(-point.X(), -point.Y(), -point.Z(), true);
  NXMU_Rot(direction, angle, rotation);
  step *= rotation;
  step.NXMU_Translate(point.X(), point.Y(), point.Z(), false);
  SetOrCompose(*this, step, set);
}

void TrMatrix44_cl::NXMU_V_VTrans(const SpaceVct_cl& from, const SpaceVct_cl& to, bool set) {
  SpaceVct_cl f(from), t(to);
  f.NXMU_Norm();
  t.NXMU_Norm();
  double angle;
  f.NXMU_Angle(t, false, t, angle);
  // The order of the factors sets the sense of the turn: x times y is z, and a positive turn about
  // z carries x to y.
  SpaceVct_cl axis = f * t;
  // Opposite directions have no cross product: any perpendicular of `from` turns it over.
  if (std::fabs(angle - planemath::kPi) < Precision()) axis.NXMU_PerpendicularVct(f);
  TrMatrix44_cl step(Precision());
  NXMU_Rot(axis, angle, step);
  SetOrCompose(*this, step, set);
}

void TrMatrix44_cl::NXMU_PV_PVTrans(const SpacePnt_cl& p1, const SpaceVct_cl& dir1,
                                    const SpacePnt_cl& p2, const SpaceVct_cl& dir2, bool set) {
  TrMatrix44_cl step(Precision());
  // p1 goes to the origin first, where the turn leaves it in place, so the last shift brings it
  // exactly to p2.
  step.NXMU_Translate(-p1.X(), -p1.Y(), -p1.Z(), true);
  step.NXMU_V_VTrans(dir1, dir2, false);
  step.NXMU_Translate(p2.X(), p2.Y(), p2.Z(), false);
  SetOrCompose(*this, step, set);
}
