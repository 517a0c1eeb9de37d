// TLayerSearch: opens the layer's own kind object of each admitted kind item and runs its window
// search with the item's hidden-class mask.
#include "layerstore/layer_search.h"

#include "layerstore/layer.h"
#include "layerstore/map.h"

TLayerSearch::~TLayerSearch() {
  if (map_) map_->ClosePrimTables(false);
}

bool TLayerSearch::Init(TLayer* layer, TUWindow window, int flags, unsigned mask) {
  prim_ = nullptr;
  item_ = nullptr;
  if (!layer || !layer->Map) return false;
  map_ = layer->Map;
  window_ = window;
  layer_ = layer;
  flags_ = flags;
  mask_ = mask;
  next_ = 0;
  layerItem_ = map_->GetLayer(layer);
  if (!layerItem_) return false;
  return OpenNext();
}

bool TLayerSearch::OpenNext() {
  while (next_ < layerItem_->Count()) {
    TPrimitiveItem* item = layerItem_->Item(next_++);
    if (!IsAllowed(item->Visible, item->Selectable)) continue;
    TPrimitive* prim = layer_->Get_Prim(item->Kind);
    if (!prim) continue;
    prim_ = prim;
    item_ = item;
    first_ = true;
    return true;
  }
  prim_ = nullptr;
  item_ = nullptr;
  return false;
}

bool TLayerSearch::Next() {
  while (prim_) {
    const bool hit =
        first_ ? prim_->FindFirst(window_, flags_, item_->UOMask.get()) : prim_->FindNext();
    first_ = false;
    if (hit) return true;
    OpenNext();
  }
  return false;
}
