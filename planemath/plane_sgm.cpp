// The segment of the plane: side and distance of a point, line and segment intersections and
// parallels.
#include "planemath/plane_geometry.h"

#include <cmath>
#include <utility>

#include "planemath/constants.h"
#include "planemath/math_error.h"

using planemath::kOwnPrecision;

PlaneSgm_cl::PlaneSgm_cl(double precision)
    : sgm_{{0, 0}, {0, 0}}, precision_(precision), direction_(0, 0, precision) {}

PlaneSgm_cl::PlaneSgm_cl(const PlanePnt_st& start, const PlanePnt_st& end, double precision)
    : PlaneSgm_cl(precision) {
  NXMU_Set(start, end);
}

PlaneSgm_cl::PlaneSgm_cl(const PlaneSgm_st& segment, double precision)
    : PlaneSgm_cl(segment.start, segment.end, precision) {}

void PlaneSgm_cl::NXMU_Set(const PlanePnt_st& start, const PlanePnt_st& end) {
  if (PlanePnt_cl::IsEqual(start, end, precision_)) planemath::RaiseError(planemath::kErrEqualEnds);
  SetEnds(start, end);
}

void PlaneSgm_cl::SetEnds(const PlanePnt_st& start, const PlanePnt_st& end) {
  sgm_ = {start, end};
  NXMU_MakeNormVct();
}

void PlaneSgm_cl::NXMU_MakeNormVct() {
  PlaneVct_cl d(sgm_.start, sgm_.end, precision_);
  const double length = d.NXMU_Size();
  direction_ = length > 0 ? d / length : PlaneVct_cl(0, 0, precision_);
}

void PlaneSgm_cl::GetVect(PlaneVct_cl& out) {
  NXMU_MakeNormVct();
  out = direction_;
}

void PlaneSgm_cl::NXMU_Swap() {
  std::swap(sgm_.start, sgm_.end);
  direction_ *= -1;
}

double PlaneSgm_cl::NXMU_SqrLength() const {
  return PlanePnt_cl::NXMU_SqrDist(sgm_.start, sgm_.end);
}

double PlaneSgm_cl::NXMU_Length() const { return PlanePnt_cl::NXMU_Dist(sgm_.start, sgm_.end); }

bool PlaneSgm_cl::operator==(const PlaneSgm_cl& other) const {
  const auto same = [&](const PlanePnt_st& mine, const PlanePnt_st& theirs) {
    return PlanePnt_cl(mine, precision_) == PlanePnt_cl(theirs, other.precision_);
  };
  return (same(sgm_.start, other.sgm_.start) && same(sgm_.end, other.sgm_.end)) ||
         (same(sgm_.start, other.sgm_.end) && same(sgm_.end, other.sgm_.start));
}

PlaneSgm_cl PlaneSgm_cl::operator*(const TrMatrix33_cl& matrix) const {
  PlaneSgm_cl result(*this);
  result *= matrix;
  return result;
}

PlaneSgm_cl& PlaneSgm_cl::operator*=(const TrMatrix33_cl& matrix) {
  SetEnds(sgm_.start * matrix, sgm_.end * matrix);
  return *this;
}

int PlaneSgm_cl::NXMU_PntPos(const PlanePnt_st& point) const {
  // A distance from the line in the units of the coordinates.
  const double v =
      (point.x - sgm_.start.x) * direction_.Dy() - (point.y - sgm_.start.y) * direction_.Dx();
  if (v > precision_) return 2;
  if (v < -precision_) return 1;
  return 0;
}

int PlaneSgm_cl::NXMU_PntOnSeg(const PlanePnt_st& point) const {
  const int side = NXMU_PntPos(point);
  if (side != 0) return side;
  return PlaneBox_cl(*this).NXMU_PntInBox(point) ? 0 : 3;
}

void PlaneSgm_cl::NXMU_Slope(double& slope, bool& vertical) const {
  const double dx = sgm_.end.x - sgm_.start.x;
  vertical = std::fabs(dx) < planemath::kMicroTolerance;
  if (!vertical) slope = (sgm_.end.y - sgm_.start.y) / dx;
}

int PlaneSgm_cl::NXMU_PntDistInner(const PlanePnt_st& point, bool inner, PlanePnt_st& foot,
                                   double& distance, double& t, double tolerance) const {
  const double dx = sgm_.end.x - sgm_.start.x, dy = sgm_.end.y - sgm_.start.y;
  const double sqrLength = dx * dx + dy * dy;
  if (sqrLength <= planemath::kMinSqrSegmentLength)
    planemath::RaiseError(planemath::kErrDegenerate);
  t = ((point.x - sgm_.start.x) * dx + (point.y - sgm_.start.y) * dy) / sqrLength;
  int result = 0;
  if (inner) {
    const double band = tolerance / std::sqrt(sqrLength);
    if (t < 0 || std::fabs(t) < band)
      result = 1;
    else if (t > 1 || std::fabs(1 - t) < band)
      result = 2;
  }
  if (result == 1)
    foot = sgm_.start;
  else if (result == 2)
    foot = sgm_.end;
  else
    foot = {sgm_.start.x + t * dx, sgm_.start.y + t * dy};
  distance = PlanePnt_cl::NXMU_Dist(foot, point);
  return result;
}

int PlaneSgm_cl::NXMU_PntDist(const PlanePnt_st& point, PlanePnt_st& foot, double& distance,
                              double& t, double tolerance) const {
  return NXMU_PntDistInner(point, true, foot, distance, t, tolerance);
}

bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double tolerance,
                                    PlanePnt_st& point) const {
  double t;
  return NXMU_Intersection(other, tolerance, point, t);
}

// The crossing of the two lines needs no tolerance: only a determinant below the smallest normal
// double makes them parallel.
bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double, PlanePnt_st& point,
                                    double& t) const {
  const double d1x = sgm_.end.x - sgm_.start.x, d1y = sgm_.end.y - sgm_.start.y;
  const double d2x = other.sgm_.end.x - other.sgm_.start.x,
               d2y = other.sgm_.end.y - other.sgm_.start.y;
  const double det = d1y * d2x - d1x * d2y;
  if (std::fabs(det) < planemath::kMinLineDeterminant) return false;
  t = (d2x * (other.sgm_.start.y - sgm_.start.y) + d2y * (sgm_.start.x - other.sgm_.start.x)) / det;
  point = {sgm_.start.x + t * d1x, sgm_.start.y + t * d1y};
  return true;
}

bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                                    double& t, double& s) const {
  if (!NXMU_Intersection(other, tolerance, point, t)) return false;
  const PlanePnt_st& a = other.sgm_.start;
  const PlanePnt_st& b = other.sgm_.end;
  s = std::fabs(b.x - a.x) >= tolerance ? (point.x - a.x) / (b.x - a.x)
                                        : (point.y - a.y) / (b.y - a.y);
  return true;
}

namespace {

// The parameter lies in [0, 1] or outside it by less than the tolerance in length.
bool WithinSegment(double param, double length, double tolerance) {
  if (param < 0) return std::fabs(length * param) < tolerance;
  if (param > 1) return std::fabs(length * (param - 1)) < tolerance;
  return true;
}

}  // namespace

bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                                    bool& onThis, bool& onOther, double& t, double& s) const {
  if (!NXMU_Intersection(other, tolerance, point, t, s)) return false;
  onThis = WithinSegment(t, NXMU_Length(), tolerance);
  onOther = WithinSegment(s, other.NXMU_Length(), tolerance);
  return true;
}

bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double tolerance, PlanePnt_st& point,
                                    bool& onThis, bool& onOther) const {
  double t, s;
  return NXMU_Intersection(other, tolerance, point, onThis, onOther, t, s);
}

bool PlaneSgm_cl::NXMU_Intersection(const PlaneSgm_cl& other, double tolerance,
                                    PlanePnt_stArr& points) const {
  points.SetCount(0);
  PlaneBox_cl mine(sgm_.start, tolerance), theirs(other.sgm_.start, tolerance);
  mine.NXMU_Update(sgm_.end);
  theirs.NXMU_Update(other.sgm_.end);
  if (!mine.NXMU_IsBoxInters(theirs)) return false;

  PlanePnt_st point;
  bool onThis, onOther;
  if (NXMU_Intersection(other, tolerance, point, onThis, onOther)) {
    if (!(onThis && onOther)) return false;
    points.Add(point);
    return true;
  }
  if (NXMU_PntPos(other.sgm_.start) != 0 || NXMU_PntPos(other.sgm_.end) != 0) return false;

  // Colinear: both segments run by increasing x (or y for a steep one), and of the four ends the
  // two extreme ones along this segment are dropped; the two between them bound the overlap.
  const bool alongX = std::fabs(sgm_.end.x - sgm_.start.x) > tolerance;
  const auto coord = [alongX](const PlanePnt_st& p) { return alongX ? p.x : p.y; };
  const auto ordered = [&](PlaneSgm_st s) {
    if (coord(s.start) > coord(s.end)) std::swap(s.start, s.end);
    return s;
  };
  const PlaneSgm_st a = ordered(sgm_), b = ordered(other.sgm_);
  const PlanePnt_st ends[4] = {a.start, a.end, b.start, b.end};
  const double length = coord(a.end) - coord(a.start);
  const double params[4] = {0, 1, (coord(b.start) - coord(a.start)) / length,
                            (coord(b.end) - coord(a.start)) / length};
  int smallest = 0, largest = 0;
  for (int i = 1; i < 4; ++i) {
    if (params[i] < params[smallest]) smallest = i;
    if (params[i] > params[largest]) largest = i;
  }
  for (int i = 0; i < 4; ++i)
    if (i != smallest && i != largest) points.Add(ends[i]);
  if (PlanePnt_cl::IsEqual(points[0], points[1], precision_)) points.SetCount(1);
  return true;
}

void PlaneSgm_cl::NXMU_Offset(double distance, double chord, PlanePnt_stArr& out) const {
  double a = std::atan2(sgm_.end.y - sgm_.start.y, sgm_.end.x - sgm_.start.x);
  if (a < 0) a += planemath::kTwoPi;
  const double halfPi = planemath::kPi / 2;
  const PlnArc_cl startCap(sgm_.start, a + halfPi, a + 3 * halfPi, distance, chord, kOwnPrecision,
                           planemath::kFineTolerance);
  const PlnArc_cl endCap(sgm_.end, a - halfPi, a + halfPi, distance, chord, kOwnPrecision,
                         planemath::kFineTolerance);
  out.SetCount(0);
  out.Append(startCap.DataRef());
  out.Append(endCap.DataRef());
  if (out.Count() > 0) out.Add(out[0]);
}

void PlaneSgm_cl::CalcParallel(Direction_en side, double distance, PlaneSgm_st& out) const {
  if (side == drRight) distance = -distance;
  const double dx = sgm_.end.x - sgm_.start.x, dy = sgm_.end.y - sgm_.start.y;
  const double scale = distance / std::hypot(dx, dy);
  const double ox = -dy * scale, oy = dx * scale;
  out = {{sgm_.start.x + ox, sgm_.start.y + oy}, {sgm_.end.x + ox, sgm_.end.y + oy}};
}

void PlaneSgm_cl::CalcParallel(const PlanePnt_st& point, PlaneSgm_st& out) const {
  const int side = NXMU_PntPos(point);
  if (side == 0) {
    out = sgm_;
    return;
  }
  PlanePnt_st foot;
  double distance, t;
  NXMU_PntDistInner(point, false, foot, distance, t, kOwnPrecision);
  CalcParallel(side == 1 ? drLeft : drRight, distance, out);
}

PlaneSgm_st operator*(const PlaneSgm_st& segment, const TrMatrix33_cl& matrix) {
  return {segment.start * matrix, segment.end * matrix};
}

PlaneSgm_st& operator*=(PlaneSgm_st& segment, const TrMatrix33_cl& matrix) {
  segment = segment * matrix;
  return segment;
}
