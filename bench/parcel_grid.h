// The parcel grid of the forming benchmarks: square parcels of 10 m in national grid coordinates,
// every edge of the grid one line as an import brings them, and GEOS's polygonize of the same
// lines as the in-memory reference.
#pragma once

#include <geos_c.h>

#include <chrono>
#include <vector>

#include "planemath/plane_types.h"

namespace parcel_grid {

inline constexpr double X0 = 8500000, Y0 = 4500000, kCell = 10;

// Every edge of the grid, horizontal rows first.
inline std::vector<std::vector<PlanePnt_st>> GridLines(int side) {
  std::vector<std::vector<PlanePnt_st>> lines;
  for (int r = 0; r <= side; ++r)
    for (int c = 0; c < side; ++c)
      lines.push_back({{X0 + c * kCell, Y0 + r * kCell}, {X0 + (c + 1) * kCell, Y0 + r * kCell}});
  for (int c = 0; c <= side; ++c)
    for (int r = 0; r < side; ++r)
      lines.push_back({{X0 + c * kCell, Y0 + r * kCell}, {X0 + c * kCell, Y0 + (r + 1) * kCell}});
  return lines;
}

// Milliseconds GEOS takes to polygonize the lines; the polygon count in `polygons`.
inline double GeosPolygonize(const std::vector<std::vector<PlanePnt_st>>& lines, int& polygons) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::vector<GEOSGeometry*> geoms;
  geoms.reserve(lines.size());
  for (const auto& l : lines) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(l.size()), 2);
    for (unsigned i = 0; i < l.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, l[i].x, l[i].y);
    geoms.push_back(GEOSGeom_createLineString_r(ctx, seq));
  }
  const auto started = std::chrono::steady_clock::now();
  GEOSGeometry* result = GEOSPolygonize_r(ctx, geoms.data(), static_cast<unsigned>(geoms.size()));
  const double ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * 1e3;
  polygons = GEOSGetNumGeometries_r(ctx, result);
  GEOSGeom_destroy_r(ctx, result);
  for (GEOSGeometry* g : geoms) GEOSGeom_destroy_r(ctx, g);
  GEOS_finish_r(ctx);
  return ms;
}

}  // namespace parcel_grid
