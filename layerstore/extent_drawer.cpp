// The drawing-context steps shared by the extents of symbols, texts, labels, geodetic points and
// images.
#include "layerstore/extent_drawer.h"

#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/map.h"

namespace drawer_extent {

void Square(const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points) {
  points.SetCount(0);
  for (const PlanePnt_st q :
       {PlanePnt_st{p.x - 1, p.y - 1}, PlanePnt_st{p.x + 1, p.y - 1}, PlanePnt_st{p.x + 1, p.y + 1},
        PlanePnt_st{p.x - 1, p.y + 1}, PlanePnt_st{p.x - 1, p.y - 1}})
    points.Add(q);
}

void Get(TLayer* layer, const TUPoint& p, bool scaled, bool dropErrors, Compute compute,
         void* context, TLocalArray<PlanePnt_st, 0>& points) {
  TMap* map = layer->Map;
  if (!map || !map->Drawer || !map->Bundles) {
    Square(p, points);
    return;
  }
  const bool activated = !map->OnDrawerActive || !map->OnDrawerActive();
  if (activated && map->OnActivateDrawer) map->OnActivateDrawer();
  struct Deactivate {
    TMap* map;
    bool on;
    ~Deactivate() {
      if (on && map->OnDeactivateDrawer) map->OnDeactivateDrawer();
    }
  } deactivate{map, activated};
  try {
    const double factor = scaled ? map->Drawer->Get_ScaleFactor() : 1.0;
    compute(context, *map->Drawer, map->Bundles, factor, points);
  } catch (const std::exception&) {
    if (!dropErrors) throw;
    Square(p, points);
  }
}

TQuadWindow QuadOf(const TLocalArray<PlanePnt_st, 0>& points) {
  if (points.Count() == 0) return {};
  return TLayer::WindToQuad(Transformhelpers::UWindow_OfPoints(&points[0], points.Count()));
}

}  // namespace drawer_extent
