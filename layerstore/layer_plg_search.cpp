// TLayerPlgSearch: point-like kinds by their insertion point, chains by their points, polygons by
// the intersection of their outline with the search polygon.
#include "layerstore/layer_plg_search.h"

#include <algorithm>
#include <cmath>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "planemath/polygon.h"

namespace {

// Inside or on the boundary.
bool In(const PlnPolygon_cl& polygon, const TUPoint& p) {
  return polygon.NXMU_PntInPolygon(PlanePnt_st{p.x, p.y}) != 0;
}

}  // namespace

TLayerPlgSearch::TLayerPlgSearch() = default;
TLayerPlgSearch::~TLayerPlgSearch() = default;

bool TLayerPlgSearch::Init(TLayer* layer, const PlnPolygon_cl& polygon, int flags, unsigned mask) {
  polygon_ = std::make_unique<PlnPolygon_cl>(polygon);
  plgFlags_ = flags;
  const PlanePnt_stArr& pts = polygon_->DataRef();
  if (pts.Count() == 0) return false;
  const TUWindow box = Transformhelpers::UWindow_OfPoints(&pts[0], pts.Count());
  // The box search finds the candidates; the polygon test decides.
  return TLayerSearch::Init(layer, box, flags, mask);
}

bool TLayerPlgSearch::Next() {
  while (TLayerSearch::Next())
    if (CheckPrimitive()) return true;
  return false;
}

bool TLayerPlgSearch::CheckPrimitive() {
  TPrimitive* p = Get_Primitive();
  switch (p->Get_PrimitiveType()) {
    case prim_kind::Label:
    case prim_kind::Text: return In(*polygon_, static_cast<TPrimitiveTX*>(p)->Get_Pos());
    case prim_kind::Symbol: return In(*polygon_, static_cast<TPrimitiveSB*>(p)->Get_Pos());
    case prim_kind::GeoPoint: return In(*polygon_, static_cast<TPrimitiveGS*>(p)->Get_Pos());
    case prim_kind::Chain: {
      if (plgFlags_ != 0 && plgFlags_ != 1) return false;
      auto* ch = static_cast<TPrimitiveCH*>(p);
      const int n = ch->Get_PointsCount();
      const TUPoint* pts = ch->Get_PointsPtr();
      int k = 0;
      for (int i = 0; i < n; ++i) k += In(*polygon_, pts[i]) ? 1 : 0;
      return k > 0 && (plgFlags_ == 0 || k == n);
    }
    case prim_kind::Polygon: {
      auto* pg = static_cast<TPrimitivePG*>(p);
      if (!pg->Get_IsFormed()) return In(*polygon_, pg->Get_Pos());
      if (plgFlags_ != 0 && plgFlags_ != 1) return false;
      PlnPolygon_cl outline(0, 1, 0.001, 0.01, 0.001);
      const TUPoint* pts = pg->Get_PolygonPointsPtr();
      for (int i = 0; i < pg->Get_PolygonPointsCount(); ++i) outline.NXMU_Add({pts[i].x, pts[i].y});
      outline.NXMU_ExclCoincidePnts();
      PlnPolyline_clArr parts;
      polygon_->NXMU_Intersection(outline, parts);
      if (parts.Count() == 0) return false;
      if (plgFlags_ == 0) return true;
      return parts.Count() == 1 &&
             std::fabs(std::fabs(parts[0].NXMU_Area()) - std::fabs(outline.NXMU_Area())) <
                 p->Layer->Get_DistanceEps();
    }
    default: return false;  // nodes, raster tiles, images
  }
}
