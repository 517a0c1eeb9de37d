// The area GEOS gives the polygon of a WKT text, for the tests that check formed areas against it.
#pragma once

#include <geos_c.h>

#include <string>

namespace geos_area {

// -1 when GEOS does not read the text.
inline double GeosArea(const std::string& wkt) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* polygon = GEOSGeomFromWKT_r(ctx, wkt.c_str());
  double area = -1;
  if (polygon) GEOSArea_r(ctx, polygon, &area);
  GEOSGeom_destroy_r(ctx, polygon);
  GEOS_finish_r(ctx);
  return area;
}

}  // namespace geos_area
