// The contour that a cut makes, as GEOS forms it: the ring and the cut are noded together, the
// faces polygonized, and the face that holds a point is measured. Shared by the tests of the area
// split and of the programs that cut with it.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <vector>

#include "planemath/plane_types.h"

namespace split_faces {

inline GEOSCoordSequence* Sequence(GEOSContextHandle_t ctx,
                                   const std::vector<PlanePnt_st>& points) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(points.size()), 2);
  for (unsigned i = 0; i < points.size(); ++i)
    GEOSCoordSeq_setXY_r(ctx, seq, i, points[i].x, points[i].y);
  return seq;
}

// The area of the face of the closed ring cut by the segment a-b that holds the point; -1 when the
// point lies in no face. The segment is drawn a little beyond its ends, so that ends on the
// boundary are noded whatever their last digits; the overshoot dangles and forms no face.
inline double FaceArea(GEOSContextHandle_t ctx, const std::vector<PlanePnt_st>& ring, PlanePnt_st a,
                       PlanePnt_st b, PlanePnt_st at) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double ex = (b.x - a.x) / len * 1e-4, ey = (b.y - a.y) / len * 1e-4;
  GEOSGeometry* lines[] = {GEOSGeom_createLineString_r(ctx, Sequence(ctx, ring)),
                           GEOSGeom_createLineString_r(
                               ctx, Sequence(ctx, {{a.x - ex, a.y - ey}, {b.x + ex, b.y + ey}}))};
  GEOSGeometry* both = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines, 2);
  GEOSGeometry* noded = GEOSUnaryUnion_r(ctx, both);
  const GEOSGeometry* input[] = {noded};
  GEOSGeometry* faces = GEOSPolygonize_r(ctx, input, 1);
  GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx, at.x, at.y);
  double area = -1;
  for (int i = 0; i < GEOSGetNumGeometries_r(ctx, faces); ++i) {
    const GEOSGeometry* face = GEOSGetGeometryN_r(ctx, faces, i);
    if (GEOSContains_r(ctx, face, point) == 1) GEOSArea_r(ctx, face, &area);
  }
  for (GEOSGeometry* g : {both, noded, faces, point}) GEOSGeom_destroy_r(ctx, g);
  return area;
}

}  // namespace split_faces
