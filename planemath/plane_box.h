// PlaneBox_cl: the axis-parallel box of the geometry library, with tolerant point and overlap
// tests, intersection and union of rectangles, and two segment clippers. A box built from points
// is ordered (min <= max); one built from given corners keeps them as given.
#pragma once

#include "planemath/plane_types.h"

class PlaneSgm_cl;
class PlnPolyline_cl;

class PlaneBox_cl {
public:
  // All corners 0.
  explicit PlaneBox_cl(double precision = 0.001);
  // Orders the corners of the other box.
  PlaneBox_cl(const PlaneBox_cl& other);
  // Both corners at the point.
  PlaneBox_cl(const PlanePnt_st& point, double precision);
  PlaneBox_cl(const Rectangle_st& rectangle, double precision);
  PlaneBox_cl(double x, double y, double width, double height, double precision);
  // The two corners unchanged.
  PlaneBox_cl(const PlanePnt_st& min, const PlanePnt_st& max, double precision);
  // The box of the two end points with the segment's precision.
  explicit PlaneBox_cl(const PlaneSgm_cl& segment);
  // The box of the points; an empty list raises kErrBadInput.
  PlaneBox_cl(const PlanePnt_stArr& points, double precision);
  // The box of the vertices of a polyline or polygon.
  PlaneBox_cl(const PlnPolyline_cl& polyline, double precision);

  PlaneBox_cl& operator=(const PlaneBox_cl& other) = default;

  // Both corners at the first point, widened by each further one; an empty list raises
  // kErrBadInput.
  void NXMU_InitBox(const PlanePnt_stArr& points);
  void NXMU_InitBox(const PlanePnt_st* points, int32_t count);
  // Widens the box to the point.
  void NXMU_Update(const PlanePnt_st& point);

  PlanePnt_st NXMU_GetMin() const { return min_; }
  PlanePnt_st NXMU_GetMax() const { return max_; }
  double NXMU_GetXmin() const { return min_.x; }
  double NXMU_GetXmax() const { return max_.x; }
  double NXMU_GetYmin() const { return min_.y; }
  double NXMU_GetYmax() const { return max_.y; }
  double NXMU_Width() const { return max_.x - min_.x; }
  double NXMU_Height() const { return max_.y - min_.y; }
  double Precision() const { return precision_; }
  Rectangle_st Rectangle() const { return {min_.x, min_.y, max_.x, max_.y}; }

  // Both corners equal within this box's precision.
  bool operator==(const PlaneBox_cl& other) const;
  bool operator!=(const PlaneBox_cl& other) const { return !(*this == other); }

  // The point lies in the box grown by the precision.
  bool NXMU_PntInBox(const PlanePnt_st& point) const;
  // The other box meets this one grown by this box's precision.
  bool NXMU_IsBoxInters(const PlaneBox_cl& other) const;
  // b meets a grown by the tolerance.
  static bool NXMU_IsBoxInters(const Rectangle_st& a, const Rectangle_st& b, double tolerance);
  // The common part of the two boxes into out's corners (out's precision stays); false when they
  // do not meet.
  bool NXMU_Inters(const PlaneBox_cl& other, PlaneBox_cl& out) const;
  static bool NXMU_Inters(const Rectangle_st& a, const Rectangle_st& b, Rectangle_st& out);
  static void NXMU_Union(const Rectangle_st& a, const Rectangle_st& b, Rectangle_st& out);

  // Cohen-Sutherland clipping: false when nothing of the segment is inside, else the clipped ends
  // in the input's order.
  bool NXMU_CSClip(const PlanePnt_st& start, const PlanePnt_st& end, PlanePnt_st& outStart,
                   PlanePnt_st& outEnd) const;
  // Parametric clipping: false when nothing of the segment is inside.
  bool NXMU_Clip(const PlaneSgm_cl& segment, PlaneSgm_cl& out) const;
  // One boundary step of NXMU_Clip: narrows [tmin, tmax] by the boundary's parameter
  // numerator / denominator; false when the interval becomes empty.
  static bool NXMU_CalcT(double numerator, double denominator, double& tmin, double& tmax,
                         bool leaving);

private:
  int RegionCode(const PlanePnt_st& point) const;

  PlanePnt_st min_;
  PlanePnt_st max_;
  double precision_;
};
