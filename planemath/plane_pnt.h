// PlanePnt_cl: a point of the plane with its own precision, the threshold of its equality and
// colinearity tests.
#pragma once

#include "planemath/plane_types.h"

class TrMatrix33_cl;

class PlanePnt_cl {
public:
  explicit PlanePnt_cl(double x = 0, double y = 0, double precision = 0.001);
  PlanePnt_cl(const PlanePnt_st& point, double precision);

  static double NXMU_SqrDist(const PlanePnt_st& a, const PlanePnt_st& b);
  static double NXMU_Dist(const PlanePnt_st& a, const PlanePnt_st& b);
  double NXMU_SqrDist(const PlanePnt_st& p) const { return NXMU_SqrDist(pnt_, p); }
  double NXMU_Dist(const PlanePnt_st& p) const { return NXMU_Dist(pnt_, p); }

  // distance(a, b) <= tolerance
  static bool IsEqual(const PlanePnt_st& a, const PlanePnt_st& b, double tolerance);
  // Within the larger of the two precisions.
  bool operator==(const PlanePnt_cl& other) const;
  bool operator!=(const PlanePnt_cl& other) const { return !(*this == other); }
  // Within this point's precision.
  bool operator==(const PlanePnt_st& other) const;

  // Exchanges the two points, precisions included.
  void NXMU_Swap(PlanePnt_cl& other);

  double X() const { return pnt_.x; }
  double Y() const { return pnt_.y; }
  void SetX(double x) { pnt_.x = x; }
  void SetY(double y) { pnt_.y = y; }
  double Precision() const { return precision_; }
  void SetPrecision(double precision) { precision_ = precision; }

  operator PlanePnt_st() const { return pnt_; }
  void Data(PlanePnt_st& out) const { out = pnt_; }
  PlanePnt_st& DataRef() { return pnt_; }
  const PlanePnt_st& DataRef() const { return pnt_; }
  PlanePnt_st* DataPtr() { return &pnt_; }
  const PlanePnt_st* DataPtr() const { return &pnt_; }

  // The three points lie on one line within this point's precision (a comparison of slopes; three
  // points on one vertical are colinear).
  bool NXMU_Colinear(const PlanePnt_st& a, const PlanePnt_st& b, const PlanePnt_st& c) const;
  bool NXMU_Colinear(const PlanePnt_st& p, const PlanePnt_st& q) const;

  // The closed ring of the circle of that radius about this point, drawn with the chord.
  void NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const;

  // Transformed point; the precision stays.
  PlanePnt_cl operator*(const TrMatrix33_cl& matrix) const;
  PlanePnt_cl& operator*=(const TrMatrix33_cl& matrix);

protected:
  PlanePnt_st pnt_;
  double precision_;
};
