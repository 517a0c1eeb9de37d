// TMapSearch and TMapSearchPrim: the walk over layer items and kind items. Both directions visit
// every kind item, images included.
#include "layerstore/map_search.h"

#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"

TMapSearch::~TMapSearch() {
  if (map_) map_->ClosePrimTables(false);
}

bool TMapSearch::IsAllowed(int visible, int selectable) const {
  return ViewFlagsAdmit(mask_, visible, selectable);
}

bool TMapSearch::Init(TLayers* layers, TUWindow window, int flags, unsigned mask, int forward) {
  layers_ = layers;
  window_ = window;
  flags_ = flags;
  mask_ = mask;
  forward_ = forward != 0;
  prim_ = nullptr;
  item_ = nullptr;
  layer_ = forward_ ? 0 : layers_->Count() - 1;
  kind_ = forward_ ? 0 : -1;  // backwards: from the layer's last kind item
  return OpenNext();
}

bool TMapSearch::InitForward(TUWindow window, int flags, unsigned mask) {
  return Init(map_->Layers.get(), window, flags, mask, 1);
}

bool TMapSearch::InitBackward(TUWindow window, int flags, unsigned mask) {
  return Init(map_->Layers.get(), window, flags, mask, 0);
}

bool TMapSearch::OpenKind(TLayerItem* layer, TPrimitiveItem* item) {
  prim_ = layer->Layer()->Get_Prim(item->Kind);
  return prim_ != nullptr;
}

bool TMapSearch::OpenNextForward() {
  for (; layer_ < layers_->Count(); ++layer_) {
    TLayerItem* li = layers_->Item(layer_);
    if (li->Layer() && IsAllowed(li->Visible, li->Selectable)) {
      while (kind_ < li->Count()) {
        TPrimitiveItem* item = li->Item(kind_++);
        if (IsAllowed(item->Visible, item->Selectable) && OpenKind(li, item)) {
          item_ = item;
          first_ = true;
          return true;
        }
      }
    }
    kind_ = 0;
    map_->ClosePrimTables(false);
  }
  prim_ = nullptr;
  item_ = nullptr;
  return false;
}

bool TMapSearch::OpenNextBackward() {
  for (; layer_ >= 0; --layer_) {
    TLayerItem* li = layers_->Item(layer_);
    if (kind_ < 0) kind_ = li->Count() - 1;
    if (li->Layer() && IsAllowed(li->Visible, li->Selectable)) {
      while (kind_ >= 0) {
        TPrimitiveItem* item = li->Item(kind_--);
        if (IsAllowed(item->Visible, item->Selectable) && OpenKind(li, item)) {
          item_ = item;
          first_ = true;
          return true;
        }
      }
    }
    kind_ = -1;
    map_->ClosePrimTables(false);
  }
  prim_ = nullptr;
  item_ = nullptr;
  return false;
}

bool TMapSearch::Next() {
  while (item_) {
    const bool hit =
        first_ ? prim_->FindFirst(window_, flags_, item_->UOMask.get()) : prim_->FindNext();
    first_ = false;
    if (hit) return true;
    OpenNext();
  }
  return false;
}

// --- one primitive type
// ---------------------------------------------------------------------------

bool TMapSearchPrim::InitOfType(TLayers* layers, TUWindow window, unsigned type, int flags,
                                unsigned mask, bool forward) {
  layers_ = layers;
  window_ = window;
  type_ = type;
  flags_ = flags;
  mask_ = mask;
  forward_ = forward;
  prim_ = nullptr;
  UOMask = nullptr;
  layer_ = forward_ ? 0 : layers_->Count() - 1;
  return true;
}

bool TMapSearchPrim::InitForward(TUWindow window, unsigned type, int flags, unsigned mask) {
  return InitOfType(map_->Layers.get(), window, type, flags, mask, true);
}

bool TMapSearchPrim::InitBackward(TUWindow window, unsigned type, int flags, unsigned mask) {
  return InitOfType(map_->Layers.get(), window, type, flags, mask, false);
}

bool TMapSearchPrim::Step(int direction) {
  for (; layer_ >= 0 && layer_ < layers_->Count(); layer_ += direction) {
    TLayerItem* li = layers_->Item(layer_);
    if (!li->Layer() || !IsAllowed(li->Visible, li->Selectable)) continue;
    TPrimitiveItem* item = li->GetPrimitiveByType(static_cast<int>(type_));
    if (!item || !IsAllowed(item->Visible, item->Selectable)) continue;
    UOMask = item->UOMask.get();
    map_->ClosePrimTables(false);
    prim_ = li->Layer()->Get_Prim(static_cast<int>(type_));
    item_ = item;
    layer_ += direction;
    return prim_ != nullptr;
  }
  prim_ = nullptr;
  item_ = nullptr;
  return false;
}

bool TMapSearchPrim::OpenNextForward() { return Step(1); }
bool TMapSearchPrim::OpenNextBackward() { return Step(-1); }
