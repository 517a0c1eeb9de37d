// Space polylines: construction within the record's limit, cleaning, length, the flat record,
// transformation and smoothing.
#include "planemath/spc_polyline.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "planemath/constants.h"
#include "planemath/hermite_curve.h"
#include "planemath/math_error.h"
#include "planemath/space_geometry.h"

using namespace planemath;

namespace {
void CheckLimit(int64_t count) {
  if (count > SpcPolyline_cl::kMaxPoints) RaiseError(kErrTooManyPoints);
}

hermite::Vec3 ToVec(const SpacePnt_cl& p) { return {p.X(), p.Y(), p.Z()}; }

// The distance of p from the segment a-b; a degenerate segment (a spike) counts as far.
bool WithinSegment(const SpacePnt_cl& p, const SpacePnt_cl& a, const SpacePnt_cl& b,
                   double tolerance) {
  if (a.NXMU_SqrDist(b) <= kOwnPrecision) return false;
  SpacePnt_cl foot;
  double distance = 0;
  SpaceSgm_cl(a, b, kOwnPrecision).NXMU_PntDist(p, foot, distance);
  return distance <= tolerance;
}
}  // namespace

SpcPolyline_cl::SpcPolyline_cl(uint32_t capacity, uint16_t delta, double precision, double colinear)
    : Precision_cl(precision), Colinear_cl(colinear), pts_(0, delta) {
  CheckLimit(capacity);
  if (capacity > 0) pts_.SetCapacity(static_cast<int32_t>(capacity));
}

SpcPolyline_cl::SpcPolyline_cl(const SpcPolyline_st* record, double precision, double colinear)
    : SpcPolyline_cl(record->count, 1, precision, colinear) {
  const SpacePnt_st* points = record->Points();
  for (int32_t i = 0; i < record->count; ++i) pts_.Add(SpacePnt_cl(points[i], precision));
  NXMU_ExclCoincidePnts();
  NXMU_ExclColinearPnts();
}

SpcPolyline_cl::SpcPolyline_cl(const SpacePnt_clArr& points)
    : Precision_cl(kOwnPrecision), Colinear_cl(kOwnPrecision), pts_(points) {
  CheckLimit(points.Count());
  NXMU_CheckPnts();
}

SpcPolyline_cl& SpcPolyline_cl::operator=(const SpcPolyline_cl& other) {
  pts_ = other.pts_;
  return *this;
}

int32_t SpcPolyline_cl::NXMU_Add(const SpacePnt_cl& point) {
  CheckLimit(int64_t(pts_.Count()) + 1);
  return pts_.Add(point);
}

void SpcPolyline_cl::NXMU_CheckPnts() const {
  if (pts_.Count() < 2) RaiseError(kErrBadInput);
}

bool SpcPolyline_cl::IsClosed() const {
  return pts_.Count() > 1 && pts_.Last()->NXMU_Dist(pts_[0]) <= pts_[0].Precision();
}

int32_t SpcPolyline_cl::NXMU_ExclCoincidePnts() {
  NXMU_CheckPnts();
  // Of a run of close vertices the last one stays: each is compared with the one after it.
  int32_t kept = 0;
  for (int32_t i = 0; i < pts_.Count(); ++i) {
    const bool last = i + 1 == pts_.Count();
    if (last || pts_[i].NXMU_Dist(pts_[i + 1]) > pts_[i].Precision()) pts_[kept++] = pts_[i];
  }
  pts_.SetCount(kept);
  NXMU_CheckPnts();
  return pts_.Count();
}

void SpcPolyline_cl::NXMU_ExclColinearPnts() {
  if (pts_.Count() < 3) return;
  const double p = Precision();
  for (int32_t i = 0; i + 2 < pts_.Count(); ++i)
    while (i + 2 < pts_.Count() && WithinSegment(pts_[i + 1], pts_[i], pts_[i + 2], p))
      pts_.Delete(i + 1);
  // A ring may start in the middle of a straight stretch: drop that first vertex and close again
  // on the next one, so that the ring stays closed.
  while (IsClosed() && pts_.Count() > 4 &&
         WithinSegment(pts_[0], pts_[pts_.Count() - 2], pts_[1], p)) {
    pts_.Delete(0);
    *pts_.Last() = pts_[0];
  }
}

double SpcPolyline_cl::NXMU_Length() const {
  double length = 0;
  for (int32_t i = 1; i < pts_.Count(); ++i) length += pts_[i - 1].NXMU_Dist(pts_[i]);
  return length;
}

void SpcPolyline_cl::NXMU_InStruct(SpcPolyline_st*& out) const {
  const size_t bytes = SpcPolyline_st::kPointsOffset + sizeof(SpacePnt_st) * size_t(pts_.Count());
  out = static_cast<SpcPolyline_st*>(std::malloc(bytes));
  if (out == nullptr) throw std::bad_alloc();
  out->count = static_cast<uint16_t>(pts_.Count());
  SpacePnt_st* points = out->Points();
  for (int32_t i = 0; i < pts_.Count(); ++i) points[i] = pts_[i];
}

SpcPolyline_cl& SpcPolyline_cl::operator*=(const TrMatrix44_cl& matrix) {
  for (SpacePnt_cl& p : pts_) p *= matrix;
  return *this;
}

SpcPolyline_cl& SpcPolyline_cl::operator+=(const SpcPolyline_cl& other) {
  CheckLimit(int64_t(pts_.Count()) + other.pts_.Count());
  pts_.Append(other.pts_);
  return *this;
}

SpcPolyline_cl& SpcPolyline_cl::operator~() {
  pts_.Reverse();
  return *this;
}

bool SpcPolyline_cl::operator==(const SpcPolyline_cl& other) const {
  if (pts_.Count() != other.pts_.Count()) return false;
  for (int32_t i = 0; i < pts_.Count(); ++i)
    if (pts_[i].NXMU_Dist(other.pts_[i]) > pts_[i].Precision()) return false;
  return true;
}

void SpcPolyline_cl::NXMU_SlopeEval(const SpacePnt_cl& m1, const SpacePnt_cl& m2,
                                    const SpacePnt_cl& m3, const SpacePnt_cl& m4,
                                    SpacePnt_cl& tangent) const {
  const hermite::Vec3 t = hermite::Slope(ToVec(m1), ToVec(m2), ToVec(m3), ToVec(m4), Precision());
  tangent = SpacePnt_cl(t.x, t.y, t.z, tangent.Precision());
}

void SpcPolyline_cl::NXMU_EvalErmitPrms(double t, double& h00, double& h01, double& h10,
                                        double& h11) {
  hermite::Basis(t, h00, h01, h10, h11);
}

void SpcPolyline_cl::NXMU_ErmiteEval(const SpacePnt_cl& p0, const SpacePnt_cl& p1,
                                     const SpacePnt_cl& t0, const SpacePnt_cl& t1,
                                     const DoubleArr& h00s, const DoubleArr& h01s,
                                     const DoubleArr& h10s, const DoubleArr& h11s,
                                     SpacePnt_clArr& out, int32_t parts) {
  std::vector<hermite::Vec3> points;
  if (out.Count() > 0) points.push_back(ToVec(*out.Last()));
  hermite::AppendSegment(ToVec(p0), ToVec(p1), ToVec(t0), ToVec(t1), h00s.Items(), h01s.Items(),
                         h10s.Items(), h11s.Items(), parts - 2, points);
  for (size_t i = out.Count() > 0 ? 1 : 0; i < points.size(); ++i)
    out.Add(SpacePnt_cl(points[i].x, points[i].y, points[i].z, p0.Precision()));
}

void SpcPolyline_cl::NXMU_Interpolate(double step) {
  if (!(step > 0)) RaiseError(kErrBadInput, "Стъпката на изглаждане трябва да е положителна");
  const int32_t n = pts_.Count() - 1;
  const bool closed = IsClosed();
  if (n < 2 || (closed && n == 2)) return;
  const double perSegment = (std::floor(NXMU_Length() / step) + 1) / n;
  if (perSegment < 3) return;
  CheckLimit(int64_t(n) * (int64_t(perSegment) - 1) + 1);
  std::vector<hermite::Vec3> vertices;
  vertices.reserve(pts_.Count());
  for (const SpacePnt_cl& p : pts_) vertices.push_back(ToVec(p));
  const std::vector<hermite::Vec3> curve =
      hermite::Smooth(vertices, closed, static_cast<int32_t>(perSegment), Precision());
  pts_.SetCount(0);
  pts_.SetCapacity(static_cast<int32_t>(curve.size()));
  for (const hermite::Vec3& p : curve) pts_.Add(SpacePnt_cl(p.x, p.y, p.z, Precision()));
}
