// The value types of plane geometry, one unit: points and vectors, segments and lines, boxes,
// polylines and arcs, and the 3 x 3 transformation. Each is implemented with the others (a point's
// offset is a circle, a segment's box test a box, a matrix mirrors in a segment), so they are one
// header; their units stay one per type.
#pragma once

#include <cstdint>

#include "planemath/matrix_nm.h"
#include "planemath/plane_types.h"
#include "planemath/tolerance.h"

class PlaneBox_cl;
class PlaneLine_cl;
class PlaneSgm_cl;
class PlnPolyline_cl;
class TrMatrix33_cl;

// PlanePnt_cl: a point of the plane with its own precision, the threshold of its equality and
// colinearity tests.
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

// PlaneVct_cl: a vector of the plane; a point read as the vector from the origin.
class PlaneVct_cl : public PlanePnt_cl {
public:
  explicit PlaneVct_cl(double dx = 0, double dy = 0, double precision = 0.001);
  // to - from
  PlaneVct_cl(const PlanePnt_st& from, const PlanePnt_st& to, double precision);
  explicit PlaneVct_cl(const PlanePnt_cl& point) : PlanePnt_cl(point) {}

  double Dx() const { return pnt_.x; }
  double Dy() const { return pnt_.y; }

  double NXMU_Size() const;
  // The length truncated toward zero; the argument is not used.
  long NXMU_Size(const PlanePnt_st& unused) const;
  double NXMU_ScalarProduct(const PlaneVct_cl& other) const;
  // Makes the vector a unit vector; a zero vector is not guarded.
  void NXMU_Norm();

  PlaneVct_cl& operator+=(const PlaneVct_cl& other);
  PlaneVct_cl& operator-=(const PlaneVct_cl& other);
  PlaneVct_cl& operator*=(double factor);
  PlaneVct_cl& operator/=(double divisor);
  // New vectors with the left operand's precision.
  PlaneVct_cl operator+(const PlaneVct_cl& other) const;
  PlaneVct_cl operator-(const PlaneVct_cl& other) const;
  PlaneVct_cl operator*(double factor) const;
  PlaneVct_cl operator/(double divisor) const;
};

// PlaneSgm_cl: a segment of the plane with its precision and its unit direction. The direction
// always follows the end points (copies and transformed segments get theirs too), because side,
// on-segment and colinear-overlap tests read it.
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

// PlaneLine_cl: the infinite line through the two points of a segment, directed from start to end.
class PlaneLine_cl : public PlaneSgm_cl {
public:
  explicit PlaneLine_cl(double precision = 0.001) : PlaneSgm_cl(precision) {}
  PlaneLine_cl(const PlanePnt_st& start, const PlanePnt_st& end, double precision)
      : PlaneSgm_cl(start, end, precision) {}
  explicit PlaneLine_cl(const PlaneSgm_cl& segment) : PlaneSgm_cl(segment) {}
  explicit PlaneLine_cl(const PlaneSgm_st& segment) : PlaneSgm_cl(segment, 0.001) {}

  // The perpendicular foot on the infinite line (result 0).
  int NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance, double& t,
                   double tolerance) const;

  // The line-line intersections of the segment base.
  using PlaneSgm_cl::NXMU_Intersection;
  // Where the line meets the segment: the crossing point when it lies on the segment (with
  // `beyondEnd`, only at or beyond the line's end point); both segment ends when the segment lies
  // on the line. The list is emptied first.
  void NXMU_Intersection(const PlaneSgm_cl& segment, double tolerance, bool beyondEnd,
                         PlanePnt_stArr& points) const;
};

// PlaneBox_cl: the axis-parallel box of the geometry library, with tolerant point and overlap
// tests, intersection and union of rectangles, and two segment clippers. A box built from points
// is ordered (min <= max); one built from given corners keeps them as given.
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

// PlnPolyline_cl: the polyline of the geometry library, an ordered vertex list with a precision, a
// distance tolerance and a colinearity tolerance. It is the chain geometry of the GIS engine:
// clean, measure, find nearest, intersect, clip, join, smooth, offset. A ring is a list whose last
// vertex equals the first within the distance tolerance; the class keeps no flag of its own for it.
class PlnPolyline_cl : public Precision_cl, public DistPrec_cl, public Colinear_cl {
public:
  // An empty list with `capacity` slots reserved; a growth step of 0 means 1.
  explicit PlnPolyline_cl(uint32_t capacity = 0, uint16_t delta = 1, double e = 0.001,
                          double d = 0.001, double c = 0.001);
  // A copy of the points without coincident and colinear vertices.
  PlnPolyline_cl(const PlanePnt_stArr& points, double e, double d, double c);
  PlnPolyline_cl(uint32_t count, const PlanePnt_st* points, double e, double d, double c);
  PlnPolyline_cl(const PlnPolyline_cl& other) = default;
  virtual ~PlnPolyline_cl() = default;

  int32_t NXMU_Add(const PlanePnt_st& point) { return pts_.Add(point); }
  uint32_t NXMU_GetNumPnts() const { return static_cast<uint32_t>(pts_.Count()); }
  void Data(PlanePnt_stArr& out) const { out = pts_; }
  PlanePnt_stArr& DataRef() { return pts_; }
  const PlanePnt_stArr& DataRef() const { return pts_; }
  PlanePnt_stArr* DataPtr() { return &pts_; }
  const PlanePnt_stArr* DataPtr() const { return &pts_; }
  PlanePnt_st& operator[](int32_t i) { return pts_[i]; }
  const PlanePnt_st& operator[](int32_t i) const { return pts_[i]; }

  PlnPolyline_cl& operator=(const PlnPolyline_cl& other);
  // Reverses the vertex order in place.
  PlnPolyline_cl& operator~();
  // Same count and every vertex within this polyline's precision of the other's.
  bool operator==(const PlnPolyline_cl& other) const;
  // Appends the other's vertices, then drops coincident and colinear ones.
  PlnPolyline_cl& operator+=(const PlnPolyline_cl& other);
  PlnPolyline_cl operator*(const TrMatrix33_cl& matrix) const;
  PlnPolyline_cl& operator*=(const TrMatrix33_cl& matrix);

  double NXMU_Length() const;
  // The area of the ring, closed or not; never negative.
  double NXMU_Area() const;
  static double NXMU_Area(int32_t count, const PlanePnt_st* points);

  // Douglas-Peucker simplification with the colinearity tolerance.
  void NXMU_ExclColinearPnts();
  // The same on a buffer; count is in/out.
  void NXMU_InternExclColinearPnts(int32_t& count, PlanePnt_st* points) const;

  // Removes coincident vertices; 1 when fewer than 2 vertices remain, else 0.
  static int NXMU_ExclCoincidePnts(PlanePnt_stArr& points, double tolerance);
  int NXMU_ExclCoincidePnts();

  // The nearest point of the polyline: foot, distance, segment index and parameter; the result is
  // that of the segment distance (0 inside, 1 at its start, 2 at its end).
  int NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance, uint32_t& segment,
                   double& t, double tolerance) const;
  // Whether the point lies on the polyline within the tolerance; position 0 inside a segment,
  // 1 at its start vertex, 2 at its end vertex.
  int NXMU_PntOnPlln(const PlanePnt_st& point, double tolerance, PlanePnt_st& foot,
                     uint32_t& segment, int& position) const;
  // The nearest vertex (the first of equals); true when it is within the tolerance.
  bool NXMU_ClosestVertex(const PlanePnt_st& point, double tolerance, uint32_t& index,
                          double& distance) const;

  // Crossings with the ray that starts at the line's end and runs on from its start to its end.
  void NXMU_Intersection(const PlaneLine_cl& line, double tolerance, bool sort,
                         PlanePnt_stArr& points, IntArr& segments) const;
  // Selection sort by distance from `from`, first of equals first; the indexes move along.
  static void NXMU_SortPnts(const PlanePnt_st& from, PlanePnt_stArr& points, IntArr& indexes);
  // The highest crossing below the point on the vertical through it; y is preset by the caller.
  void NXMU_DownCHupY(const PlanePnt_st& point, double& y, int& direction) const;

  // Clips a buffer to the box into pieces (each from its start index to the next piece's start);
  // returns count - 1.
  static int32_t NXMU_Clip(int32_t count, const PlanePnt_st* points, const PlaneBox_cl& box,
                           IntArr& pieceStarts, PlanePnt_stArr& out, double tolerance);
  // The first pair of non-adjacent segments that intersect.
  static int IsPllnSelfInters(const PlanePnt_stArr& points, double tolerance, int& i, int& j,
                              PlanePnt_stArr& crossing);

  // The parallel line at the distance on the side (0 left, 1 right); empty when two consecutive
  // parallels neither cross nor touch.
  static void NXMU_Parallel(const PlanePnt_stArr& points, double distance, Direction_en side,
                            double tolerance, PlanePnt_stArr& out);
  void NXMU_Parallel(double distance, Direction_en side, PlanePnt_stArr& out) const;

  // The buffer outline: a closed ring at the distance with round ends and round outer corners.
  static void NXMU_Offset(const PlanePnt_stArr& points, double distance, double chord,
                          PlanePnt_stArr& out);
  void NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const;

  // Joins the other polyline at a common end; 0 when joined, 1 when there is none.
  int Join(const PlanePnt_stArr& points);

  // Replaces the vertices by a Hermite curve with points about `step` apart.
  void NXMU_Interpolate(double step);
  void NXMU_CalcDerivs(int32_t count, bool closed, PlanePnt_stArr& tangents) const;
  void NXMU_SlopeEval(const PlanePnt_st& m1, const PlanePnt_st& m2, const PlanePnt_st& m3,
                      const PlanePnt_st& m4, PlanePnt_st& tangent) const;
  static void NXMU_EvalErmitPrms(double t, double& h00, double& h01, double& h10, double& h11);
  static void NXMU_ErmiteEval(const PlanePnt_st& p0, const PlanePnt_st& p1, const PlanePnt_st& t0,
                              const PlanePnt_st& t1, const DoubleArr& h00s, const DoubleArr& h01s,
                              const DoubleArr& h10s, const DoubleArr& h11s, PlanePnt_stArr& out,
                              int32_t parts);

protected:
  double e() const { return Precision(); }
  double d() const { return DistPrec(); }
  double c() const { return Colinear(); }
  bool IsRing() const;

  PlanePnt_stArr pts_;
};

// PlnArc_cl: an arc of a circle kept as a polyline of points on the curve, spaced by a chord that
// the caller gives. The GIS engine builds arcs of chains with it; the library builds the round caps
// and corners of buffers. Angles are radians counterclockwise from the x axis, and arcs always run
// counterclockwise from the start angle to the end angle.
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

// TrMatrix33_cl: the homogeneous transformation of the plane. Points are row vectors (x, y, 1)
// times the matrix: rows 0 and 1 hold the linear part, row 2 the translation. Composing in place
// (`*=`) applies this matrix first and then the other. An operation with a trailing `set` flag
// replaces the matrix when it is true and composes with it when it is false.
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
