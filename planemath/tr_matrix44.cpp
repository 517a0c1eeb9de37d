// The space transformation matrix: building steps, rotations and the orthonormal inverse.
#include "planemath/tr_matrix44.h"

#include <cmath>
#include <utility>

#include "planemath/constants.h"
#include "planemath/numeric.h"

TrMatrix44_cl::TrMatrix44_cl(double precision) : MatrixNM_cl<double>(4, 4), Precision_cl(precision) {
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
  if (set) NXMU_Init();
  (*this)(0, 0) *= sx;
  (*this)(1, 1) *= sy;
  (*this)(2, 2) *= sz;
}

void TrMatrix44_cl::NXMU_Translate(double dx, double dy, double dz, bool set) {
  if (set) NXMU_Init();
  (*this)(3, 0) += dx;
  (*this)(3, 1) += dy;
  (*this)(3, 2) += dz;
}

namespace {

// Rotates columns a and b of every row: (u, v) -> (u·c - v·s, u·s + v·c).
void RotateColumns(TrMatrix44_cl& m, uint32_t a, uint32_t b, double angle, bool set) {
  if (set) m.NXMU_Init();
  angle = NXMU_DoubleMod(angle, planemath::kTwoPi);
  if (std::fabs(angle) < m.Precision()) return;
  const double c = std::cos(angle), s = std::sin(angle);
  for (uint32_t r = 0; r < 4; ++r) {
    const double u = m(r, a), v = m(r, b);
    m(r, a) = u * c - v * s;
    m(r, b) = u * s + v * c;
  }
}

}  // namespace

void TrMatrix44_cl::NXMU_XRotate(double angle, bool set) { RotateColumns(*this, 1, 2, angle, set); }

void TrMatrix44_cl::NXMU_YRotate(double angle, bool set) { RotateColumns(*this, 0, 2, angle, set); }

void TrMatrix44_cl::NXMU_ZRotate(double angle, bool set) { RotateColumns(*this, 0, 1, angle, set); }

void TrMatrix44_cl::NXMU_FastReverse() {
  TrMatrix44_cl& m = *this;
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = r + 1; c < 3; ++c) std::swap(m(r, c), m(c, r));
  const double t[3] = {m(3, 0), m(3, 1), m(3, 2)};
  for (uint32_t c = 0; c < 3; ++c) m(3, c) = -(t[0] * m(0, c) + t[1] * m(1, c) + t[2] * m(2, c));
}
