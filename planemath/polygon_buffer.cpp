// Buffer polygons: the circle about a point, the outline about a segment or a polyline, and a
// polygon grown by a distance (the outer ring of its GEOS buffer with round corners).
#include <algorithm>
#include <vector>

#include "planemath/geos_bridge.h"
#include "planemath/plane_geometry.h"
#include "planemath/polygon.h"

using namespace planemath;

PlnPolygon_cl::PlnPolygon_cl(const PlanePnt_cl& point, double distance, double e, double d,
                             double c)
    : PlnPolyline_cl(0, 1, e, d, c) {
  point.NXMU_Offset(distance, d, pts_);
  NXMU_ExclColinearPnts();
}

PlnPolygon_cl::PlnPolygon_cl(const PlaneSgm_cl& segment, double distance, double e, double d,
                             double c)
    : PlnPolyline_cl(0, 1, e, d, c) {
  segment.NXMU_Offset(distance, d, pts_);
  NXMU_ExclColinearPnts();
}

PlnPolygon_cl::PlnPolygon_cl(const PlnPolyline_cl& polyline, double distance, double e, double d,
                             double c)
    : PlnPolyline_cl(0, 1, e, d, c) {
  NXMU_Offset(polyline.DataRef(), distance, d, pts_);
  NXMU_ExclColinearPnts();
}

PlnPolygon_cl::PlnPolygon_cl(const PlnPolygon_cl& polygon, double distance, double e, double d,
                             double c)
    : PlnPolyline_cl(0, 1, e, d, c) {
  geos::Context context;
  GEOSContextHandle_t ctx = context.get();
  const PlanePnt_stArr& ring = polygon.DataRef();
  const geos::GeomPtr source = geos::MakePolygon(ctx, ring.Items(), ring.Count());
  if (!source) return;
  std::vector<PlanePnt_st> grown = geos::BufferOutline(ctx, source.get(), distance, d);
  if (grown.size() < 3) return;
  const int32_t n = geos::OpenCount(ring.Items(), ring.Count());
  const bool counterClockwise = geos::SignedArea(ring.Items(), n) > 0;
  if ((geos::SignedArea(grown.data(), static_cast<int32_t>(grown.size())) > 0) != counterClockwise)
    std::reverse(grown.begin() + 1, grown.end());
  pts_.SetCapacity(static_cast<int32_t>(grown.size()) + 1);
  for (const PlanePnt_st& p : grown) pts_.Add(p);
  pts_.Add(grown.front());
  NXMU_ExclColinearPnts();
}
