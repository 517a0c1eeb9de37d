// The flat interface of control-point transformation: fit an affine or a Helmert (similarity)
// transformation from point pairs, transform the points and hand back the nine matrix elements
// row by row (m00, m01, m02, m10, ..., m22). The fits raise their errors to the caller.
#pragma once

#include <cstdint>

#include "planemath/plane_types.h"

int TransfAphinePnts(uint32_t count, const PlanePnt_st* source, const PlanePnt_st* target,
                     PlanePnt_st* out, double* matrix);
int TransfHelmertPnts(uint32_t count, const PlanePnt_st* source, const PlanePnt_st* target,
                      PlanePnt_st* out, double* matrix);
// The bounding box of at least one point.
int PointsBoundingBox(uint32_t count, const PlanePnt_st* points, Rectangle_st* out);
