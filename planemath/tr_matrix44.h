// TrMatrix44_cl: the homogeneous transformation of space, applied only to the space classes.
// Points are row vectors (x, y, z, 1) times the matrix; row 3 is the translation. A trailing `set`
// flag replaces the matrix when true and composes with it (this first, then the new step) when
// false.
#pragma once

#include "planemath/matrix_nm.h"
#include "planemath/tolerance.h"

class SpacePnt_cl;
class SpaceVct_cl;
class SpaceSgm_cl;
class Plane_cl;

class TrMatrix44_cl : public MatrixNM_cl<double>, public Precision_cl {
public:
  // The identity.
  explicit TrMatrix44_cl(double precision = 0.001);
  TrMatrix44_cl(const TrMatrix44_cl& other) = default;
  // The 4 x 4 block of a general matrix.
  TrMatrix44_cl(const MatrixNM_cl<double>& matrix, uint32_t firstRow, uint32_t firstColumn,
                double precision);

  // Copies the sixteen elements; the precision stays.
  TrMatrix44_cl& operator=(const TrMatrix44_cl& other);

  void NXMU_Init();

  // Multiply the diagonal (also when composing).
  void NXMU_Scale(double sx, double sy, double sz, bool set);
  void NXMU_Scale(const SpacePnt_cl& factors, bool set);
  // Add to the translation row (also when composing).
  void NXMU_Translate(double dx, double dy, double dz, bool set);
  void NXMU_Translate(const SpacePnt_cl& offset, bool set);

  // Rotate every row in place about the x, y or z axis; an angle within the precision of a full
  // turn changes nothing.
  void NXMU_XRotate(double angle, bool set);
  void NXMU_YRotate(double angle, bool set);
  void NXMU_ZRotate(double angle, bool set);

  // The rotation by the angle about the axis through the origin, written into the target.
  void NXMU_Rot(const SpaceVct_cl& axis, double angle, TrMatrix44_cl& target) const;
  void NXMU_Rotate(const SpaceVct_cl& axis, double angle, bool set);

  // The translation that carries the point to its mirror image in the plane.
  void NXMU_PlaneMirror(const SpacePnt_cl& point, const Plane_cl& plane);
  // The translation that carries the point to its mirror image in the centre.
  void NXMU_PointMirror(const SpacePnt_cl& point, const SpacePnt_cl& centre, bool set);
  // The rotation by the angle about the axis of the segment through the point.
  void NXMU_PointAxisRotation(const SpacePnt_cl& point, const SpaceSgm_cl& axis, double angle,
                              bool set);
  // The rotation that turns the direction `from` into the direction `to`.
  void NXMU_V_VTrans(const SpaceVct_cl& from, const SpaceVct_cl& to, bool set);
  // Carries the point p1 with direction dir1 onto p2 with direction dir2.
  void NXMU_PV_PVTrans(const SpacePnt_cl& p1, const SpaceVct_cl& dir1, const SpacePnt_cl& p2,
                       const SpaceVct_cl& dir2, bool set);

  // Inverts a matrix whose linear part is orthonormal (rotations and mirrors).
  void NXMU_FastReverse();
};
