// PlnPolygon_cl: the polygon of the geometry library, a polyline whose vertex list is one closed
// ring (no holes). It answers point-in-polygon for window and polygon searches, orientation,
// centroid, the split of a parcel by a line into a part of given area, buffer polygons, and the
// boolean intersection of two polygons.
#pragma once

#include "planemath/plane_geometry.h"

class PlanePnt_cl;
class PlaneSgm_cl;

// The contours of a polygon intersection, one closed polyline each.
using PlnPolyline_clArr = TLocalArray<PlnPolyline_cl, 1>;

class PlnPolygon_cl : public PlnPolyline_cl {
public:
  // An empty polygon whose point list the caller may fill directly (DataRef).
  explicit PlnPolygon_cl(uint32_t capacity = 0, uint16_t delta = 1, double e = 0.001,
                         double d = 0.001, double c = 0.001)
      : PlnPolyline_cl(capacity, delta, e, d, c) {}
  PlnPolygon_cl(const PlnPolygon_cl& other) = default;
  // A copy of the polyline, closed.
  explicit PlnPolygon_cl(const PlnPolyline_cl& polyline);
  // Buffers: the circle about a point, the outline about a segment, a polyline or a polygon, each
  // drawn with the distance tolerance as chord and simplified.
  PlnPolygon_cl(const PlanePnt_cl& point, double distance, double e, double d, double c);
  PlnPolygon_cl(const PlaneSgm_cl& segment, double distance, double e, double d, double c);
  PlnPolygon_cl(const PlnPolyline_cl& polyline, double distance, double e, double d, double c);
  // The polygon grown by the distance with round corners, turning as it does; empty for a
  // distance that is not positive or a ring that GEOS cannot read.
  PlnPolygon_cl(const PlnPolygon_cl& polygon, double distance, double e, double d, double c);

  PlnPolygon_cl& operator=(const PlnPolygon_cl& other) = default;
  PlnPolygon_cl& operator*=(const TrMatrix33_cl& matrix) {
    PlnPolyline_cl::operator*=(matrix);
    return *this;
  }

  // Appends the first vertex when the last differs from it by more than the precision.
  void NXMU_Cls();
  // 0 counterclockwise, 1 clockwise; a ring of colinear vertices raises kErrBadInput.
  Direction_en NXMU_Direction() const;
  // 1 inside, 0 outside, -1 on the boundary within the distance tolerance.
  int NXMU_PntInPolygon(const PlanePnt_st& point) const;
  static int NXMU_PntInPolygon(int32_t count, const PlanePnt_st* ring, const PlanePnt_st& point,
                               double tolerance);
  // The centroid of the ring; a ring of (almost) zero area raises kErrBadInput.
  void NXMU_WeightCentre(PlanePnt_st& centre) const;

  // Cuts off the part of the given area around the reference point, which must lie inside the
  // polygon, with a line of direction to - from; mode must be 1. The part is the piece that the
  // cut makes around the reference point, within max(area * 1e-7, 0.0001) of the area asked; on
  // success out gets the two ends of the cut and the result is 1, else out stays as it was.
  int NXMU_SplitArea(const PlanePnt_st& from, const PlanePnt_st& to, const PlanePnt_st& reference,
                     double area, unsigned mode, PlanePnt_stArr& out) const;
  // The areas a cut of direction to - from can leave around the reference point: at least what
  // the line through the point leaves on the smaller of its two sides, at most the whole polygon.
  // False when the reference point does not lie inside the polygon.
  bool NXMU_SplitAreaRange(const PlanePnt_st& from, const PlanePnt_st& to,
                           const PlanePnt_st& reference, double& least, double& most) const;
  // Where no cut of the direction leaves the target area around the reference point because the
  // part there grows by a step across it (another part of a concave polygon joins it): true, with
  // the areas on either side of the step that the direction allows. False when the target can be
  // cut, or lies beyond what the direction allows, or the reference point lies outside.
  bool NXMU_SplitAreaStep(const PlanePnt_st& from, const PlanePnt_st& to,
                          const PlanePnt_st& reference, double target, double& below,
                          double& above) const;
  // The area split on a buffer of count + 1 vertices (the last is set to the first).
  static int Parcel(int32_t count, PlanePnt_st* vertices, const PlanePnt_st& from,
                    const PlanePnt_st& to, double area, const PlanePnt_st& reference,
                    PlanePnt_st& cutStart, PlanePnt_st& cutEnd);
  // The area of the ring on the reference point's side of the line p1-p2 and the line's extreme
  // crossings with the ring; false when the line is too short or the area is 0.
  static bool Cross_pol(const PlanePnt_st& p1, const PlanePnt_st& p2, int32_t count,
                        PlanePnt_st* vertices, const PlanePnt_st& reference, double& area,
                        PlanePnt_st& cutStart, PlanePnt_st& cutEnd);
  // The line a x + b y + c = 0 through two points.
  static void Line_coef(const PlanePnt_st& p1, const PlanePnt_st& p2, double& a, double& b,
                        double& c);
  // 1 when a x + b y + c < 0, else 0.
  static int Line_side(double a, double b, double c, const PlanePnt_st& point);

  // Appends the contours of the intersection of the two polygons, each closed and turning as this
  // polygon does (holes the other way).
  void NXMU_Intersection(const PlnPolygon_cl& other, PlnPolyline_clArr& out) const;
  // The intersection in flat form: the contours' vertices one after another, each followed by its
  // first vertex again, and the vertex counts (without the repeat). The buffers are the caller's
  // to free with delete[]; with no contour both are null. Returns 0.
  static int NXMU_pln_plgs_intersection(const PlanePnt_st* a, int32_t countA, const PlanePnt_st* b,
                                        int32_t countB, double tolerance, PlanePnt_st*& points,
                                        int32_t*& counts, int32_t& contours);
  // Empties the list and appends this polygon when all its vertices are inside or on the other.
  int NXMU_CheckInInters(const PlnPolygon_cl& other, PlnPolyline_clArr& out) const;

  // The older overlay from crossings found by the caller: crossing i lies on segment
  // segmentsThis[i] of this polygon and segmentsOther[i] of the other (flags[i]: bit 1 at the
  // segment's start, bit 2 at its end). Consecutive crossings along this polygon pair up into the
  // stretches that run inside the other; each contour follows such a stretch, then the other
  // polygon (forwards when its orientation is `direction`, else backwards) to the next stretch,
  // until it is back at its first crossing. With `closed` each contour repeats its first vertex.
  void NXMU_MakePlg(const PlnPolygon_cl& other, PlanePnt_stArr& crossings, IntArr& segmentsThis,
                    IntArr& segmentsOther, IntArr& flags, Direction_en direction, bool closed,
                    PlnPolyline_clArr& out) const;
  // Orders the crossings along this polygon: by segment, then by distance from the segment's
  // first vertex; the other lists move along.
  void NXMU_SortPlgIntersPnts(PlanePnt_stArr& crossings, IntArr& segmentsThis,
                              IntArr& segmentsOther, IntArr& flags) const;
  // Selection sort of n points by distance from start (first of equals first); a and b move along.
  static void NXMU_SortSgmIntersPnts(const PlanePnt_st& start, PlanePnt_st* points, int* a, int* b,
                                     int32_t n);
  // Removes entry index from the three lists.
  static void NXMU_ExclPoint(PlanePnt_stArr& points, IntArr& a, IntArr& b, int32_t index);
  static void NXMU_AddNewPnts(PlanePnt_stArr& list, int32_t n, const PlanePnt_st* points);
  // The position of key in the list, or the count when it is absent.
  static int32_t NXMU_NewIndex(const IntArr& list, int key);
};
