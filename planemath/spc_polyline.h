// SpcPolyline_cl: a polyline of space with a precision and a colinearity tolerance, and
// SpcPolyline_st, its flat record handed to callers (a count and the vertices in one block).
#pragma once

#include <cstdint>

#include "planemath/space_geometry.h"
#include "planemath/tolerance.h"
#include "utils/local_array.h"

class TrMatrix44_cl;

// A vertex count followed by that many SpacePnt_st, in one block of std::malloc; the receiver
// frees it with std::free.
struct SpcPolyline_st {
  uint16_t count;

  static constexpr size_t kPointsOffset = alignof(SpacePnt_st) > sizeof(uint16_t)
                                              ? alignof(SpacePnt_st)
                                              : sizeof(uint16_t);
  SpacePnt_st* Points() {
    return reinterpret_cast<SpacePnt_st*>(reinterpret_cast<char*>(this) + kPointsOffset);
  }
  const SpacePnt_st* Points() const {
    return reinterpret_cast<const SpacePnt_st*>(reinterpret_cast<const char*>(this) +
                                                kPointsOffset);
  }
};

using SpacePnt_clArr = TLocalArray<SpacePnt_cl, 1>;

class SpcPolyline_cl : public Precision_cl, public Colinear_cl {
public:
  // The most vertices a polyline holds: what the 16-bit count of its record can carry. More
  // raise kErrTooManyPoints.
  static constexpr int32_t kMaxPoints = 65535;

  // Empty, with room for `capacity` vertices.
  explicit SpcPolyline_cl(uint32_t capacity = 0, uint16_t delta = 1, double precision = 0.001,
                          double colinear = 0.001);
  // The vertices of the record, without coincident and colinear ones.
  SpcPolyline_cl(const SpcPolyline_st* record, double precision, double colinear);
  // A copy of at least 2 points (fewer raise kErrBadInput), tolerances 0.001.
  explicit SpcPolyline_cl(const SpacePnt_clArr& points);
  SpcPolyline_cl(const SpcPolyline_cl& other) = default;
  virtual ~SpcPolyline_cl() = default;
  // Copies the vertices only.
  SpcPolyline_cl& operator=(const SpcPolyline_cl& other);

  int32_t NXMU_GetNumPnts() const { return pts_.Count(); }
  const SpacePnt_clArr& DataRef() const { return pts_; }
  SpacePnt_clArr& DataRef() { return pts_; }
  const SpacePnt_cl& operator[](int32_t i) const { return pts_[i]; }
  // Appends a vertex; beyond kMaxPoints raises kErrTooManyPoints.
  int32_t NXMU_Add(const SpacePnt_cl& point);

  // Fewer than 2 vertices raise kErrBadInput.
  void NXMU_CheckPnts() const;
  // Drops the earlier of two consecutive vertices within its precision; returns the count.
  // Fewer than 2 vertices, before or after, raise kErrBadInput.
  int32_t NXMU_ExclCoincidePnts();
  // Drops vertices within the precision of the segment of their neighbours; a ring also loses a
  // first vertex that lies on the chord through its two neighbours, and stays closed.
  void NXMU_ExclColinearPnts();
  double NXMU_Length() const;
  // A newly allocated record of the vertices (freed by the receiver with std::free).
  void NXMU_InStruct(SpcPolyline_st*& out) const;

  SpcPolyline_cl& operator*=(const TrMatrix44_cl& matrix);
  // Appends the other's vertices, without exclusions.
  SpcPolyline_cl& operator+=(const SpcPolyline_cl& other);
  SpcPolyline_cl& operator~();
  // Same count and every vertex within the precision of this polyline's vertex of that index.
  bool operator==(const SpcPolyline_cl& other) const;

  // The Hermite smoothing of the plane polyline in three coordinates.
  void NXMU_Interpolate(double step);
  void NXMU_SlopeEval(const SpacePnt_cl& m1, const SpacePnt_cl& m2, const SpacePnt_cl& m3,
                      const SpacePnt_cl& m4, SpacePnt_cl& tangent) const;
  static void NXMU_EvalErmitPrms(double t, double& h00, double& h01, double& h10, double& h11);
  static void NXMU_ErmiteEval(const SpacePnt_cl& p0, const SpacePnt_cl& p1, const SpacePnt_cl& t0,
                              const SpacePnt_cl& t1, const DoubleArr& h00s, const DoubleArr& h01s,
                              const DoubleArr& h10s, const DoubleArr& h11s, SpacePnt_clArr& out,
                              int32_t parts);

protected:
  bool IsClosed() const;

  SpacePnt_clArr pts_;
};
