// PlaneSgm_cl: a segment of the plane with its precision and its unit direction. The direction
// always follows the end points (copies and transformed segments get theirs too), because side,
// on-segment and colinear-overlap tests read it.
#pragma once

#include "planemath/plane_types.h"
#include "planemath/plane_vct.h"

class TrMatrix33_cl;

class PlaneSgm_cl {
public:
  // Zero end points and direction.
  explicit PlaneSgm_cl(double precision = 0.001);
  // Through NXMU_Set: ends equal within the precision raise kErrEqualEnds.
  PlaneSgm_cl(const PlanePnt_st& start, const PlanePnt_st& end, double precision);
  PlaneSgm_cl(const PlaneSgm_st& segment, double precision);

  // Ends equal within the precision raise kErrEqualEnds.
  void NXMU_Set(const PlanePnt_st& start, const PlanePnt_st& end);
  // Recomputes the direction from the end points.
  void NXMU_MakeNormVct();
  void GetVect(PlaneVct_cl& out);
  // Exchanges start and end.
  void NXMU_Swap();

  double NXMU_SqrLength() const;
  double NXMU_Length() const;

  // The same ends in either order, each pair compared as points with the two precisions.
  bool operator==(const PlaneSgm_cl& other) const;
  bool operator!=(const PlaneSgm_cl& other) const { return !(*this == other); }

  const PlanePnt_st& Start() const { return sgm_.start; }
  const PlanePnt_st& End() const { return sgm_.end; }
  double Precision() const { return precision_; }
  void SetPrecision(double precision) { precision_ = precision; }
  const PlaneVct_cl& Direction() const { return direction_; }

  operator PlaneSgm_st() const { return sgm_; }
  void Data(PlaneSgm_st& out) const { out = sgm_; }
  const PlaneSgm_st& DataRef() const { return sgm_; }
  const PlaneSgm_st* DataPtr() const { return &sgm_; }

  PlaneSgm_cl operator*(const TrMatrix33_cl& matrix) const;
  PlaneSgm_cl& operator*=(const TrMatrix33_cl& matrix);

  // Side of the point: 0 on the line within the precision, 1 left of the directed line, 2 right.
  int NXMU_PntPos(const PlanePnt_st& point) const;
  // 1 or 2 off the line (its side); 0 within the segment's box grown by the precision; 3 on the
  // line outside the segment.
  int NXMU_PntOnSeg(const PlanePnt_st& point) const;
  // dy / dx, or vertical when abs(dx) < 1e-6 (the slope is then not written).
  void NXMU_Slope(double& slope, bool& vertical) const;

  // Foot of the perpendicular, its distance and parameter t (0 at start, 1 at end). With `inner`
  // the foot stays within the segment: result 1 at the start, 2 at the end, else 0. A segment
  // whose squared length is at most 1e-27 raises kErrDegenerate.
  int NXMU_PntDistInner(const PlanePnt_st& point, bool inner, PlanePnt_st& foot, double& distance,
                        double& t, double tolerance) const;
  int NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance, double& t,
                   double tolerance) const;

  // Intersections of this segment with another. The first five intersect the two infinite lines
  // (false when they are parallel): t is the parameter along this segment, s along the other, and
  // the on-flags say that a parameter lies in [0, 1] or outside it by less than the tolerance in
  // length. The last is the full segment intersection, overlaps of colinear segments included.
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point) const;
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                         double& t) const;
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point, double& t,
                         double& s) const;
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                         bool& onThis, bool& onOther, double& t, double& s) const;
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                         bool& onThis, bool& onOther) const;
  bool NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_stArr& points) const;

  // The closed buffer ring of the segment: a half circle about each end joined by the two sides.
  void NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const;

  // The segment moved by the distance to the side (drLeft, drRight).
  void CalcParallel(Direction_en side, double distance, PlaneSgm_st& out) const;
  // The parallel through the point; a point on the line gives the segment itself.
  void CalcParallel(const PlanePnt_st& point, PlaneSgm_st& out) const;

protected:
  // A clipped piece may shrink to a point, which NXMU_Set would refuse.
  friend class PlaneBox_cl;

  // Stores the ends and recomputes the direction; a zero-length segment gets a zero direction.
  void SetEnds(const PlanePnt_st& start, const PlanePnt_st& end);

  PlaneSgm_st sgm_;
  double precision_;
  PlaneVct_cl direction_;
};

PlaneSgm_st operator*(const PlaneSgm_st& segment, const TrMatrix33_cl& matrix);
PlaneSgm_st& operator*=(PlaneSgm_st& segment, const TrMatrix33_cl& matrix);
