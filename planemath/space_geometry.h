// The value types of space geometry, one unit: points and vectors, segments and lines, the plane
// and the 4 x 4 transformation. Each is implemented with the others (a point and a vector are
// transformed by the matrix, which is built from segments and planes), so they are one header;
// their units stay one per type.
#pragma once

#include "planemath/matrix_nm.h"
#include "planemath/plane_geometry.h"
#include "planemath/tolerance.h"

class Plane_cl;
class SpaceLine_cl;
class SpaceSgm_cl;
class SpaceVct_cl;
class TrMatrix44_cl;

// SpacePnt_cl: a point of space, a plane point with a height; the 4 x 4 matrix transforms it.
// SpacePnt_st is its plain record.
struct SpacePnt_st {
  double x;
  double y;
  double z;
};

class SpacePnt_cl : public PlanePnt_cl {
public:
  explicit SpacePnt_cl(double x = 0, double y = 0, double z = 0, double precision = 0.001)
      : PlanePnt_cl(x, y, precision), z_(z) {}
  SpacePnt_cl(const SpacePnt_st& point, double precision)
      : SpacePnt_cl(point.x, point.y, point.z, precision) {}

  double Z() const { return z_; }
  void SetZ(double z) { z_ = z; }

  double NXMU_SqrDist(const SpacePnt_cl& other) const;
  double NXMU_Dist(const SpacePnt_cl& other) const;
  // Exchanges the two points, precisions included.
  void NXMU_Swap(SpacePnt_cl& other);

  operator SpacePnt_st() const { return {pnt_.x, pnt_.y, z_}; }
  // Transformed as by operator*; the precision becomes 0.001.
  SpacePnt_cl& operator*=(const TrMatrix44_cl& matrix);

protected:
  double z_;
};

// The row vector (x, y, z, 1) times the matrix; precision 0.001.
SpacePnt_cl operator*(const SpacePnt_cl& point, const TrMatrix44_cl& matrix);

// SpaceVct_cl: a vector of space with its precision: products, angles and perpendiculars for the
// space transformations.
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

// SpaceSgm_cl: a segment of space with its precision; SpaceLine_cl: the infinite line through the
// two points of a segment. They give lengths and the foot of a perpendicular.
class SpaceSgm_cl {
public:
  explicit SpaceSgm_cl(double precision = 0.001) : precision_(precision) {}
  SpaceSgm_cl(const SpacePnt_cl& start, const SpacePnt_cl& end, double precision = 0.001)
      : precision_(precision), start_(start), end_(end) {}

  // Stores the two points; equal points are allowed here (the distance rejects them).
  void NXMU_Set(const SpacePnt_cl& start, const SpacePnt_cl& end) {
    start_ = start;
    end_ = end;
  }
  void NXMU_Swap() { start_.NXMU_Swap(end_); }
  double NXMU_Length() const { return start_.NXMU_Dist(end_); }
  double NXMU_SqrLength() const { return start_.NXMU_SqrDist(end_); }

  const SpacePnt_cl& Start() const { return start_; }
  const SpacePnt_cl& End() const { return end_; }
  double Precision() const { return precision_; }

  // The foot of the perpendicular and its distance; with `inner` the foot stays within the
  // segment (the nearer end, the start on a tie). A squared length within the precision raises
  // kErrDegenerate.
  void NXMU_PntDistInner(const SpacePnt_cl& point, bool inner, SpacePnt_cl& foot,
                         double& distance) const;
  void NXMU_PntDist(const SpacePnt_cl& point, SpacePnt_cl& foot, double& distance) const {
    NXMU_PntDistInner(point, true, foot, distance);
  }

protected:
  double precision_;
  SpacePnt_cl start_;
  SpacePnt_cl end_;
};

class SpaceLine_cl : public SpaceSgm_cl {
public:
  using SpaceSgm_cl::SpaceSgm_cl;
  // The foot on the infinite line.
  void NXMU_PntDist(const SpacePnt_cl& point, SpacePnt_cl& foot, double& distance) const {
    NXMU_PntDistInner(point, false, foot, distance);
  }
};

// Plane_cl: the plane a x + b y + c z + d = 0 of space, with the distance of a point and the
// crossing of a line; the normal's precision is the threshold of its tests.
class Plane_cl {
public:
  // The normal as given (not normalised) and d = -(normal . point).
  Plane_cl(const SpaceVct_cl& normal, const SpacePnt_cl& point);
  // Through three points: normal (p2 - p1) x (p3 - p1).
  Plane_cl(const SpacePnt_cl& p1, const SpacePnt_cl& p2, const SpacePnt_cl& p3);

  SpaceVct_cl NXMU_Normal() const;
  double D() const { return d_; }
  // a x + b y + c z + d: the signed distance when the normal has unit length.
  double NXMU_PntDist(const SpacePnt_cl& point) const;

  // Where the line through p0 with direction u meets the plane: flag 0 with the point and its
  // parameter t, 1 when the line is parallel to the plane, -1 when it lies in it.
  void NXMU_LineInters(const SpacePnt_cl& p0, const SpaceVct_cl& u, SpacePnt_cl& point, int& flag,
                       double& t) const;
  void NXMU_LineInters(const SpaceLine_cl& line, SpacePnt_cl& point, int& flag, double& t) const;

private:
  SpaceVct_cl normal_;
  double d_;
};

// TrMatrix44_cl: the homogeneous transformation of space, applied only to the space classes.
// Points are row vectors (x, y, z, 1) times the matrix; row 3 is the translation. A trailing `set`
// flag replaces the matrix when true and composes with it (this first, then the new step) when
// false.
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
