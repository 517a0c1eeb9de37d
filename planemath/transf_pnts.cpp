// The flat control-point transformation functions over the plane matrix and the box.
#include "planemath/transf_pnts.h"

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"

namespace {

using Fit = void (TrMatrix33_cl::*)(const PlanePnt_stArr&, const PlanePnt_stArr&);

// Wraps the matrix fits and the box for callers with plain arrays. Both point functions share one
// routine that copies the arrays into lists, runs the chosen fit, transforms the source and writes
// out the matrix. Errors leave as exceptions, so a returned value is always 0.
int TransformPoints(uint32_t count, const PlanePnt_st* source, const PlanePnt_st* target,
                    PlanePnt_st* out, double* matrix, Fit fit) {
  // The lists count with int32_t, so a larger count is refused before the cast.
  if (source == nullptr || target == nullptr || out == nullptr || matrix == nullptr ||
      count > uint32_t(INT32_MAX))
    planemath::RaiseError(planemath::kErrBadInput);
  const int32_t n = static_cast<int32_t>(count);
  PlanePnt_stArr from(n), to(n);
  from.AddItems(n, source);
  to.AddItems(n, target);
  TrMatrix33_cl m(planemath::kOwnPrecision);
  (m.*fit)(from, to);
  // Outputs are written only after the fit has succeeded, and out may be the source array itself.
  for (int32_t i = 0; i < n; ++i) out[i] = source[i] * m;
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) matrix[r * 3 + c] = m(r, c);
  return 0;
}

}  // namespace

int TransfAphinePnts(uint32_t count, const PlanePnt_st* source, const PlanePnt_st* target,
                     PlanePnt_st* out, double* matrix) {
  return TransformPoints(count, source, target, out, matrix, &TrMatrix33_cl::NXMU_Aphine);
}

int TransfHelmertPnts(uint32_t count, const PlanePnt_st* source, const PlanePnt_st* target,
                      PlanePnt_st* out, double* matrix) {
  // NXMU_Helmert is overloaded; the Fit parameter type selects the version with two lists.
  return TransformPoints(count, source, target, out, matrix, &TrMatrix33_cl::NXMU_Helmert);
}

int PointsBoundingBox(uint32_t count, const PlanePnt_st* points, Rectangle_st* out) {
  if (out == nullptr || count > uint32_t(INT32_MAX)) planemath::RaiseError(planemath::kErrBadInput);
  PlaneBox_cl box(planemath::kMicroTolerance);
  // Runs before the assignment, so an error raised here leaves the caller's rectangle unchanged.
  box.NXMU_InitBox(points, static_cast<int32_t>(count));
  *out = box.Rectangle();
  return 0;
}
