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

namespace {

bool Draws(const TMap* map) { return map && map->Drawer && map->Bundles; }

// The map's drawer bound for a measurement, and released after it, unless it is bound already.
class TBoundDrawer {
public:
  explicit TBoundDrawer(TMap* map)
      : map_(map), bound_(!map->OnDrawerActive || !map->OnDrawerActive()) {
    if (bound_ && map_->OnActivateDrawer) map_->OnActivateDrawer();
  }
  ~TBoundDrawer() {
    if (bound_ && map_->OnDeactivateDrawer) map_->OnDeactivateDrawer();
  }
  TBoundDrawer(const TBoundDrawer&) = delete;
  TBoundDrawer& operator=(const TBoundDrawer&) = delete;

private:
  TMap* map_;
  bool bound_;
};

}  // namespace

double ScaleFactor(TLayer* layer) {
  TMap* map = layer->Map;
  if (!Draws(map)) return 1.0;
  TBoundDrawer bound(map);
  return map->Drawer->Get_ScaleFactor();
}

void Get(TLayer* layer, const TUPoint& p, bool scaled, bool dropErrors, Compute compute,
         void* context, TLocalArray<PlanePnt_st, 0>& points) {
  TMap* map = layer->Map;
  if (!Draws(map)) {
    Square(p, points);
    return;
  }
  TBoundDrawer bound(map);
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
