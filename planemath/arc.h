// PlnArc_cl: an arc of a circle kept as a polyline of points on the curve, spaced by a chord that
// the caller gives. The GIS engine builds arcs of chains with it; the library builds the round caps
// and corners of buffers. Angles are radians counterclockwise from the x axis, and arcs always run
// counterclockwise from the start angle to the end angle.
#pragma once

#include "planemath/polyline.h"

class PlnArc_cl : public PlnPolyline_cl {
public:
  // An empty arc; the colinearity tolerance of arcs is always 0.001.
  explicit PlnArc_cl(uint32_t capacity = 0, uint16_t delta = 1, double e = 0.001, double d = 0.001);
  PlnArc_cl(const PlanePnt_st& centre, double startAngle, double endAngle, double radius,
            double chord, double e, double d);
  // The arc through three points; colinear or coinciding points raise kErrBadInput.
  PlnArc_cl(const PlanePnt_st& first, const PlanePnt_st& middle, const PlanePnt_st& last,
            double chord, double e, double d);
  PlnArc_cl(const PlnArc_cl& other) = default;
  // Copies the vertices only.
  PlnArc_cl& operator=(const PlnArc_cl& other);
  PlnArc_cl& operator*=(const TrMatrix33_cl& matrix);

  // Replaces the vertices by points equally spaced in angle whose chords do not exceed `chord`
  // (raised to `minimum`); equal angles give a full circle that repeats its first point.
  void NXMU_CalcArcPoints(const PlanePnt_st& centre, double startAngle, double endAngle,
                          double radius, double chord, double minimum);
  // The circle through three points; colinear or coinciding points raise kErrBadInput.
  static void NXMU_CalcArcRadCen(const PlanePnt_st& first, const PlanePnt_st& middle,
                                 const PlanePnt_st& last, double& radius, PlanePnt_st& centre,
                                 double tolerance);
  // Exchanges first and last when needed so that the counterclockwise arc from first to last
  // passes through middle.
  static void NXMU_SortAngles(double& first, double middle, double& last);
  static void NXMU_GetArcPnt(const PlanePnt_st& centre, double radius, double angle,
                             PlanePnt_st& point);
};

// A full circle; its points are drawn with NXMU_CalcArcPoints and equal start and end angles.
class PlnCircle_cl : public PlnArc_cl {
public:
  explicit PlnCircle_cl(uint32_t capacity = 0, uint16_t delta = 1, double e = 0.001,
                        double d = 0.001)
      : PlnArc_cl(capacity, delta, e, d) {}
  PlnCircle_cl(const PlnCircle_cl& other) = default;
  PlnCircle_cl& operator=(const PlnCircle_cl& other) = default;
  PlnCircle_cl& operator*=(const TrMatrix33_cl& matrix) {
    PlnArc_cl::operator*=(matrix);
    return *this;
  }
};
