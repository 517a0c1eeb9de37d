// TrMatrix33_cl: the homogeneous transformation of the plane. Points are row vectors (x, y, 1)
// times the matrix: rows 0 and 1 hold the linear part, row 2 the translation. Composing in place
// (`*=`) applies this matrix first and then the other. An operation with a trailing `set` flag
// replaces the matrix when it is true and composes with it when it is false.
#pragma once

#include "planemath/matrix_nm.h"
#include "planemath/plane_types.h"
#include "planemath/tolerance.h"

class PlaneSgm_cl;

class TrMatrix33_cl : public MatrixNM_cl<double>, public Precision_cl {
public:
  // The identity.
  explicit TrMatrix33_cl(double precision = 0.001);
  TrMatrix33_cl(const TrMatrix33_cl& other) = default;
  // The 3 x 3 block of a general matrix.
  TrMatrix33_cl(const MatrixNM_cl<double>& matrix, uint32_t firstRow, uint32_t firstColumn,
                double precision);

  // Copies the nine elements; the precision stays.
  TrMatrix33_cl& operator=(const TrMatrix33_cl& other);

  void NXMU_Init();
  void NXMU_Scl(const PlanePnt_st& factors);
  void NXMU_Tran(const PlanePnt_st& offset);
  void NXMU_Tran(double dx, double dy);
  // Counterclockwise about the origin; an angle within the precision of a full turn changes
  // nothing.
  void NXMU_Rot(double angle);

  void NXMU_Scale(const PlanePnt_st& factors, bool set);
  void NXMU_Translate(const PlanePnt_st& offset, bool set);
  void NXMU_Translate(double dx, double dy, bool set);
  void NXMU_Rotate(double angle, bool set);

  // Write the mirror in the x (or y) axis into the linear part of the target.
  static void NXMU_XAxisM(TrMatrix33_cl& target);
  static void NXMU_YAxisM(TrMatrix33_cl& target);
  // Setting keeps the translation row; composing applies the mirror after this matrix.
  void NXMU_XAxisMirror(bool set);
  void NXMU_YAxisMirror(bool set);

  // The translation that carries the point to its mirror image in the segment (in the centre).
  void NXMU_LineMirror(const PlanePnt_st& point, const PlaneSgm_cl& segment);
  void NXMU_PointMirror(const PlanePnt_st& point, const PlanePnt_st& centre);

  // Least-squares fits from the source to the target points: fewer than 3 pairs or lists of
  // different lengths raise kErrBadInput, a degenerate source raises kErrDegenerate; after a failed
  // fit the matrix is as it was.
  void NXMU_Aphine(const PlanePnt_stArr& source, const PlanePnt_stArr& target);
  void NXMU_Helmert(const PlanePnt_stArr& source, const PlanePnt_stArr& target);
  // The same similarity fit, also giving the sums S, P, Q of the fit and the translation.
  void NXMU_Helmert(const PlanePnt_stArr& source, const PlanePnt_stArr& target, double& S,
                    double& P, double& Q, double& ty, double& tx);

  // The cofactor of element (r, c).
  double NXMU_DetAdCol(uint32_t r, uint32_t c) const;
  // Inverts the matrix; a determinant within the precision of zero raises kErrDegenerate.
  void NXMU_Reverse();
  // Inverts a matrix whose linear part is orthonormal (rotations and mirrors).
  void NXMU_FastReverse();
};

PlanePnt_st operator*(const PlanePnt_st& point, const TrMatrix33_cl& matrix);
PlanePnt_st& operator*=(PlanePnt_st& point, const TrMatrix33_cl& matrix);
// A new list of the same count that owns its buffer.
PlanePnt_stArr operator*(const PlanePnt_stArr& points, const TrMatrix33_cl& matrix);
PlanePnt_stArr& operator*=(PlanePnt_stArr& points, const TrMatrix33_cl& matrix);
