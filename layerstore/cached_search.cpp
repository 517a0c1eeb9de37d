// TCachedSearch: per kind, first the cached blocks of the window, then (when the window reaches the
// cache's frontier) the table rows of the strip from the frontier on, each appended to the cache
// and returned when its block meets the window.
#include "layerstore/cached_search.h"

#include "layerstore/cache.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"

bool TCachedSearch::Init(TLayers* layers, TUWindow window, int flags, unsigned mask, int forward) {
  quad_ = TLayer::WindToQuad(window);
  cache_ = nullptr;
  info_ = nullptr;
  return TMapSearch::Init(layers, window, flags, mask, forward);
}

bool TCachedSearch::OpenKind(TLayerItem* layer, TPrimitiveItem* item) {
  layer_ptr_ = layer->Layer();
  cache_ = item->Cache.get();
  prim_ = nullptr;
  source_ = Source::Start;
  map_->ClosePrimTables(false);
  return true;
}

TPrimitive* TCachedSearch::OpenObject() {
  prim_ = layer_ptr_->Get_Prim(item_->Kind);
  return prim_;
}

bool TCachedSearch::Next() {
  while (item_) {
    if (Step()) return true;
    OpenNext();
  }
  return false;
}

bool TCachedSearch::TableHit(bool hit) {
  for (; hit; hit = prim_->FindNext()) {
    if (cache_->NoData) {
      info_ = cache_->FillScratch(prim_);
      return true;
    }
    // The strip's window, made from integer bounds, reaches one unit past the query's right
    // edge: rows there belong to the next strip, and caching them now would cache them twice.
    if (prim_->TPrimitive::Get_QuadWindow().XMin > cache_->Query.XMax) continue;
    cache_->CacheObject(prim_);
    // A row met again from the strip's left margin is cached already and was answered there.
    if (!cache_->Appended) continue;
    const TCacheObjInfo* b = cache_->Current();
    if (b->XMin <= quad_.XMax && b->XMax >= quad_.XMin && b->YMin <= quad_.YMax &&
        b->YMax >= quad_.YMin) {
      info_ = b;
      return true;
    }
  }
  if (!cache_->NoData) {
    cache_->Complete = true;
    cache_->Frontier = cache_->Query.XMax + 1;
  }
  source_ = Source::Done;
  return false;
}

bool TCachedSearch::StartStrip() {
  if (!OpenObject()) return false;
  source_ = Source::Table;
  return TableHit(prim_->FindFirst(cache_->Strip, 0, item_->UOMask.get()));
}

bool TCachedSearch::Step() {
  switch (source_) {
    case Source::Start:
      if (cache_->NoData) {
        if (!OpenObject()) return false;
        source_ = Source::Table;
        return TableHit(prim_->FindFirst(window_, flags_, item_->UOMask.get()));
      }
      if (cache_->Stale()) {
        if (!OpenObject()) return false;
        cache_->Refresh(*prim_, item_->UOMask.get());
        prim_ = nullptr;  // the hits of the cache are blocks
      }
      if (cache_->FindFirst(window_)) {
        source_ = Source::Cache;
        info_ = cache_->Current();
        return true;
      }
      if (cache_->Complete) {
        source_ = Source::Done;
        return false;
      }
      return StartStrip();
    case Source::Cache:
      if (cache_->FindNext()) {
        info_ = cache_->Current();
        return true;
      }
      if (cache_->Reach) return StartStrip();
      source_ = Source::Done;
      return false;
    case Source::Table: return TableHit(prim_->FindNext());
    case Source::Done: return false;
  }
  return false;
}
