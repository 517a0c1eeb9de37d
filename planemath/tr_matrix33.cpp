// The plane transformation matrix: building steps, mirrors, least-squares fits and inverses.
#include "planemath/plane_geometry.h"

#include <cmath>

#include "planemath/constants.h"
#include "planemath/numeric.h"

using planemath::kOwnPrecision;
using planemath::RaiseError;

// Builds and applies plane transformations for row-vector points. The small writers overwrite only
// their own elements, so the public steps first reset to the identity or write into a fresh
// identity step and multiply it in. The fits reduce both point lists to differences from their
// centroids, solve for the linear part and then choose the translation that carries one centroid
// onto the other. The inverses and the point operators work on the same layout, with the
// translation in row 2.
TrMatrix33_cl::TrMatrix33_cl(double precision)
    : MatrixNM_cl<double>(3, 3), Precision_cl(precision) {
  NXMU_Init();
}

TrMatrix33_cl::TrMatrix33_cl(const MatrixNM_cl<double>& matrix, uint32_t firstRow,
                             uint32_t firstColumn, double precision)
    : MatrixNM_cl<double>(matrix, firstRow, firstColumn, 3, 3), Precision_cl(precision) {}

TrMatrix33_cl& TrMatrix33_cl::operator=(const TrMatrix33_cl& other) {
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) (*this)(r, c) = other(r, c);
  return *this;
}

void TrMatrix33_cl::NXMU_Init() {
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) (*this)(r, c) = r == c ? 1.0 : 0.0;
}

// Overwrites two diagonal elements and leaves the others, so the result is a pure scaling only
// when the matrix was the identity before.
void TrMatrix33_cl::NXMU_Scl(const PlanePnt_st& factors) {
  (*this)(0, 0) = factors.x;
  (*this)(1, 1) = factors.y;
}

void TrMatrix33_cl::NXMU_Tran(const PlanePnt_st& offset) { NXMU_Tran(offset.x, offset.y); }

// Replaces the offsets without touching the linear part, which lets the fits write the linear part
// first and the translation last.
void TrMatrix33_cl::NXMU_Tran(double dx, double dy) {
  (*this)(2, 0) = dx;
  (*this)(2, 1) = dy;
}

void TrMatrix33_cl::NXMU_Rot(double angle) {
  angle = NXMU_DoubleMod(angle, planemath::kTwoPi);
  // Leaves the linear part as it was rather than writing an identity; callers reset the matrix
  // beforehand.
  if (std::fabs(angle) < Precision()) return;
  // With row vectors, row 0 is the image of the x axis: a quarter turn gives c = 0, s = 1 and
  // carries (1, 0) to (0, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  (*this)(0, 0) = c;
  (*this)(0, 1) = s;
  (*this)(1, 0) = -s;
  (*this)(1, 1) = c;
}

void TrMatrix33_cl::NXMU_Scale(const PlanePnt_st& factors, bool set) {
  if (set) {
    NXMU_Init();
    NXMU_Scl(factors);
    return;
  }
  // Multiplying by a whole step also scales the translation row: an offset of (5, 0) scaled by 2
  // becomes (10, 0).
  TrMatrix33_cl step(kOwnPrecision);
  step.NXMU_Scl(factors);
  *this *= step;
}

void TrMatrix33_cl::NXMU_Translate(const PlanePnt_st& offset, bool set) {
  NXMU_Translate(offset.x, offset.y, set);
}

void TrMatrix33_cl::NXMU_Translate(double dx, double dy, bool set) {
  if (set) {
    NXMU_Init();
    NXMU_Tran(dx, dy);
    return;
  }
  TrMatrix33_cl step(kOwnPrecision);
  step.NXMU_Tran(dx, dy);
  *this *= step;
}

void TrMatrix33_cl::NXMU_Rotate(double angle, bool set) {
  if (set) {
    NXMU_Init();
    NXMU_Rot(angle);
    return;
  }
  // The step carries kOwnPrecision, so the small-angle test in NXMU_Rot uses that here and this
  // matrix's own precision in the branch above.
  TrMatrix33_cl step(kOwnPrecision);
  step.NXMU_Rot(angle);
  *this *= step;
}

namespace {

void WriteLinear(TrMatrix33_cl& target, double m00, double m01, double m10, double m11) {
  target(0, 0) = m00;
  target(0, 1) = m01;
  target(1, 0) = m10;
  target(1, 1) = m11;
}

// Both writers fill only the linear part, so the step must start as an identity. When composing,
// the translation is mirrored too: (5, 7) becomes (5, -7) under the x-axis mirror.
void Mirror(TrMatrix33_cl& matrix, void (*write)(TrMatrix33_cl&), bool set) {
  if (set) {
    write(matrix);
    return;
  }
  TrMatrix33_cl step(kOwnPrecision);
  write(step);
  matrix *= step;
}

}  // namespace

void TrMatrix33_cl::NXMU_XAxisM(TrMatrix33_cl& target) { WriteLinear(target, 1, 0, 0, -1); }

void TrMatrix33_cl::NXMU_YAxisM(TrMatrix33_cl& target) { WriteLinear(target, -1, 0, 0, 1); }

void TrMatrix33_cl::NXMU_XAxisMirror(bool set) { Mirror(*this, NXMU_XAxisM, set); }

void TrMatrix33_cl::NXMU_YAxisMirror(bool set) { Mirror(*this, NXMU_YAxisM, set); }

// Shifts by twice the way from the point to its foot on the segment: for (1, 3) with foot (1, 0)
// the offset is (0, -6), giving (1, -3). Other points move by the same offset and are not
// themselves mirrored.
void TrMatrix33_cl::NXMU_LineMirror(const PlanePnt_st& point, const PlaneSgm_cl& segment) {
  PlanePnt_st foot;
  double distance, t;
  segment.NXMU_PntDist(point, foot, distance, t, kOwnPrecision);
  NXMU_Init();
  NXMU_Tran(2 * (foot.x - point.x), 2 * (foot.y - point.y));
}

// For point (1, 3) and centre (2, 2) the offset is (2, -2), so the point lands on (3, 1).
void TrMatrix33_cl::NXMU_PointMirror(const PlanePnt_st& point, const PlanePnt_st& centre) {
  NXMU_Init();
  NXMU_Tran(2 * (centre.x - point.x), 2 * (centre.y - point.y));
}

namespace {

// The pairs of a fit, centred on their centroids: working on differences keeps the precision of
// coordinates in the millions of metres.
struct CentredPairs {
  // Both means hold running sums until the constructor divides them by the count.
  PlanePnt_st sourceMean{0, 0};
  PlanePnt_st targetMean{0, 0};
  // References, not copies: the lists must outlive this object, as they do inside a fit.
  const PlanePnt_stArr& source;
  const PlanePnt_stArr& target;

  CentredPairs(const PlanePnt_stArr& source, const PlanePnt_stArr& target)
      : source(source), target(target) {
    const int32_t n = source.Count();
    // Checked before the loop, so that the target is never read past its count and the division
    // below never meets zero.
    if (n < 3 || target.Count() != n) RaiseError(planemath::kErrBadInput);
    for (int32_t i = 0; i < n; ++i) {
      sourceMean.x += source[i].x;
      sourceMean.y += source[i].y;
      targetMean.x += target[i].x;
      targetMean.y += target[i].y;
    }
    sourceMean = {sourceMean.x / n, sourceMean.y / n};
    targetMean = {targetMean.x / n, targetMean.y / n};
  }

  // Calls f(dx, dy, DX, DY) for every pair.
  template <typename F>
  void ForEach(F f) const {
    for (int32_t i = 0; i < source.Count(); ++i)
      f(source[i].x - sourceMean.x, source[i].y - sourceMean.y, target[i].x - targetMean.x,
        target[i].y - targetMean.y);
  }
};

}  // namespace

// Solves the normal equations by Cramer's rule. The two target coordinates are independent
// problems that share the same source sums, hence the one determinant for all four elements.
void TrMatrix33_cl::NXMU_Aphine(const PlanePnt_stArr& source, const PlanePnt_stArr& target) {
  const CentredPairs pairs(source, target);
  double Sxx = 0, Syy = 0, Sxy = 0, SxX = 0, SyX = 0, SxY = 0, SyY = 0;
  pairs.ForEach([&](double dx, double dy, double DX, double DY) {
    Sxx += dx * dx;
    Syy += dy * dy;
    Sxy += dx * dy;
    SxX += dx * DX;
    SyX += dy * DX;
    SxY += dx * DY;
    SyY += dy * DY;
  });
  // Never negative apart from rounding, and zero when the source points lie on one line or
  // coincide, so no absolute value is needed.
  const double det = Sxx * Syy - Sxy * Sxy;
  if (det < Precision()) RaiseError(planemath::kErrDegenerate);
  // For the source (1, 0), (-1, 0), (0, 1), (0, -1) and a target twice as large, Sxx = Syy = 2,
  // Sxy = 0 and SxX = 4, so m00 = 8 / 4 = 2.
  const double m00 = (SxX * Syy - SyX * Sxy) / det;
  const double m10 = (SyX * Sxx - SxX * Sxy) / det;
  const double m01 = (SxY * Syy - SyY * Sxy) / det;
  const double m11 = (SyY * Sxx - SxY * Sxy) / det;
  const PlanePnt_st& s = pairs.sourceMean;
  const PlanePnt_st& t = pairs.targetMean;
  // The matrix is first touched here, after the checks that can raise; the reset also restores the
  // last column.
  NXMU_Init();
  WriteLinear(*this, m00, m01, m10, m11);
  NXMU_Tran(t.x - s.x * m00 - s.y * m10, t.y - s.x * m01 - s.y * m11);
}

void TrMatrix33_cl::NXMU_Helmert(const PlanePnt_stArr& source, const PlanePnt_stArr& target) {
  double S, P, Q, ty, tx;
  NXMU_Helmert(source, target, S, P, Q, ty, tx);
}

// Fits one rotation and one uniform scale, so two numbers, a and b, fill the linear part. The
// outputs are assigned only after the checks, and ty comes before tx in the parameter list.
void TrMatrix33_cl::NXMU_Helmert(const PlanePnt_stArr& source, const PlanePnt_stArr& target,
                                 double& S, double& P, double& Q, double& ty, double& tx) {
  const CentredPairs pairs(source, target);
  double s = 0, p = 0, q = 0;
  pairs.ForEach([&](double dx, double dy, double DX, double DY) {
    s += dx * dx + dy * dy;
    p += dx * DX + dy * DY;
    q += dx * DY - dy * DX;
  });
  // The sum of squared distances vanishes only when the source points coincide; points on one line
  // are enough here, unlike in the affine fit.
  if (s < Precision()) RaiseError(planemath::kErrDegenerate);
  // a is the scale times the cosine and b the scale times the sine, so the scale is hypot(a, b).
  const double a = p / s, b = q / s;
  const PlanePnt_st& from = pairs.sourceMean;
  const PlanePnt_st& to = pairs.targetMean;
  S = s;
  P = p;
  Q = q;
  tx = to.x - a * from.x + b * from.y;
  ty = to.y - b * from.x - a * from.y;
  NXMU_Init();
  WriteLinear(*this, a, b, -b, a);
  NXMU_Tran(tx, ty);
}

double TrMatrix33_cl::NXMU_DetAdCol(uint32_t r, uint32_t c) const {
  // Picks the two other rows in ascending order: r = 0 gives 1 and 2, r = 1 gives 0 and 2, r = 2
  // gives 0 and 1. Indices must lie in 0 to 2.
  const uint32_t r0 = r == 0 ? 1 : 0, r1 = r == 2 ? 1 : 2;
  const uint32_t c0 = c == 0 ? 1 : 0, c1 = c == 2 ? 1 : 2;
  const double minor = (*this)(r0, c0) * (*this)(r1, c1) - (*this)(r0, c1) * (*this)(r1, c0);
  return (r + c) % 2 ? -minor : minor;
}

void TrMatrix33_cl::NXMU_Reverse() {
  const TrMatrix33_cl& m = *this;
  // Rule of Sarrus.
  const double det = m(0, 0) * m(1, 1) * m(2, 2) + m(0, 1) * m(1, 2) * m(2, 0) +
                     m(0, 2) * m(1, 0) * m(2, 1) - m(0, 2) * m(1, 1) * m(2, 0) -
                     m(0, 0) * m(1, 2) * m(2, 1) - m(0, 1) * m(1, 0) * m(2, 2);
  if (std::fabs(det) < Precision()) RaiseError(planemath::kErrDegenerate);
  // A separate matrix, because the cofactors are still read from this one while the inverse is
  // filled.
  TrMatrix33_cl inverse(Precision());
  // The swapped indices transpose the cofactors, as the adjugate requires. For a scaling by 2 and
  // 4 the determinant is 8 and the first cofactor 4, giving 0.5.
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 3; ++j) inverse(j, i) = NXMU_DetAdCol(i, j) / det;
  *this = inverse;
}

void TrMatrix33_cl::NXMU_FastReverse() {
  TrMatrix33_cl& m = *this;
  // Transposing inverts only an orthonormal linear part, and nothing checks that. It must come
  // first, since the new translation is computed with the transposed elements.
  std::swap(m(0, 1), m(1, 0));
  // Both offsets are saved because the first is overwritten before the second is computed. A
  // quarter turn followed by the offset (3, 0) gets the inverse offset (0, 3).
  const double tx = m(2, 0), ty = m(2, 1);
  m(2, 0) = -(tx * m(0, 0) + ty * m(1, 0));
  m(2, 1) = -(tx * m(0, 1) + ty * m(1, 1));
}

// The last column is not read and nothing is divided by it, so the matrix must keep 0, 0, 1 there.
PlanePnt_st operator*(const PlanePnt_st& point, const TrMatrix33_cl& m) {
  return {m(0, 0) * point.x + m(1, 0) * point.y + m(2, 0),
          m(0, 1) * point.x + m(1, 1) * point.y + m(2, 1)};
}

PlanePnt_st& operator*=(PlanePnt_st& point, const TrMatrix33_cl& matrix) {
  // The product is a complete new point before the assignment, so y is not computed from an
  // already changed x.
  point = point * matrix;
  return point;
}

PlanePnt_stArr operator*(const PlanePnt_stArr& points, const TrMatrix33_cl& matrix) {
  PlanePnt_stArr result(points);
  result *= matrix;
  return result;
}

PlanePnt_stArr& operator*=(PlanePnt_stArr& points, const TrMatrix33_cl& matrix) {
  for (PlanePnt_st& p : points) p *= matrix;
  return points;
}
