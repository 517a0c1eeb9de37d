// SpaceSgm_cl: a segment of space with its precision; SpaceLine_cl: the infinite line through the
// two points of a segment. They give lengths and the foot of a perpendicular.
#pragma once

#include "planemath/space_pnt.h"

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
