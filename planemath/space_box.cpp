// Space boxes of points, segments and vertex lists.
#include "planemath/space_box.h"

#include "planemath/math_error.h"
#include "planemath/space_geometry.h"
#include "planemath/spc_polyline.h"

using namespace planemath;

SpaceBox_cl::SpaceBox_cl(const SpacePnt_cl& p)
    : precision_(p.Precision()),
      min_(p.X() - precision_, p.Y() - precision_, p.Z() - precision_, precision_),
      max_(p.X() + precision_, p.Y() + precision_, p.Z() + precision_, precision_) {}

SpaceBox_cl::SpaceBox_cl(const SpaceSgm_cl& segment, double precision) : precision_(precision) {
  TLocalArray<SpacePnt_cl, 1> ends(2);
  ends.Add(segment.Start());
  ends.Add(segment.End());
  NXMU_InitBox(ends);
}

SpaceBox_cl::SpaceBox_cl(const SpcPolyline_cl& polyline, double precision)
    : SpaceBox_cl(polyline.DataRef(), precision) {}

SpaceBox_cl::SpaceBox_cl(const TLocalArray<SpacePnt_cl, 1>& points, double precision)
    : precision_(precision) {
  NXMU_InitBox(points);
}

int32_t SpaceBox_cl::NXMU_InitBox(const SpcPolyline_cl& polyline) {
  return NXMU_InitBox(polyline.DataRef());
}

int32_t SpaceBox_cl::NXMU_InitBox(const TLocalArray<SpacePnt_cl, 1>& points) {
  if (points.Count() == 0) RaiseError(kErrBadInput);
  min_ = max_ = SpacePnt_cl(points[0].X(), points[0].Y(), points[0].Z(), precision_);
  for (const SpacePnt_cl& p : points) {
    NXMU_SetX(p.X());
    NXMU_SetY(p.Y());
    NXMU_SetH(p.Z());
  }
  return points.Count();
}

void SpaceBox_cl::NXMU_SetX(double v) {
  if (v < min_.X()) min_.SetX(v);
  if (v > max_.X()) max_.SetX(v);
}

void SpaceBox_cl::NXMU_SetY(double v) {
  if (v < min_.Y()) min_.SetY(v);
  if (v > max_.Y()) max_.SetY(v);
}

void SpaceBox_cl::NXMU_SetH(double v) {
  if (v < min_.Z()) min_.SetZ(v);
  if (v > max_.Z()) max_.SetZ(v);
}
