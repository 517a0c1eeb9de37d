// TLayerPlgSearch: the primitives of one layer inside or touching a polygon: a layer search over
// the polygon's bounding box whose hits are then judged against the polygon itself.
#pragma once

#include <memory>

#include "layerstore/layer_search.h"

class PlnPolygon_cl;

class TLayerPlgSearch : public TLayerSearch {
public:
  TLayerPlgSearch();
  ~TLayerPlgSearch();

  // flags 0: touching, 1: inside; other values refuse chains and formed polygons.
  bool Init(TLayer* layer, const PlnPolygon_cl& polygon, int flags, unsigned mask);
  bool Next();
  bool CheckPrimitive();

private:
  std::unique_ptr<PlnPolygon_cl> polygon_;
  int plgFlags_ = 0;
};
