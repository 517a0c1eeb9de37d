// PlnPolyline_cl: the polyline of the geometry library, an ordered vertex list with a precision, a
// distance tolerance and a colinearity tolerance. It is the chain geometry of the GIS engine:
// clean, measure, find nearest, intersect, clip, join, smooth, offset. A ring is a list whose last
// vertex equals the first within the distance tolerance; the class keeps no flag of its own for it.
#pragma once

#include <cstdint>

#include "planemath/plane_types.h"
#include "planemath/tolerance.h"

class PlaneSgm_cl;
class PlaneLine_cl;
class PlaneBox_cl;
class TrMatrix33_cl;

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
