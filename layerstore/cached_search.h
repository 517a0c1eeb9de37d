// TCachedSearch: a map search that answers from the kinds' drawing caches where it can and reads
// the tables only for the strip right of each cache's frontier, caching what it reads. The first
// search over a region fills the caches; later ones over it read no table.
#pragma once

#include "layerstore/map_search.h"

class TCache;
struct TCacheObjInfo;
class TLayer;

class TCachedSearch : public TMapSearch {
public:
  explicit TCachedSearch(TMap* map) : TMapSearch(map) {}

  bool Init(TLayers* layers, TUWindow window, int flags, unsigned mask, int forward) override;
  bool Next() override;
  // The current hit: a cached block (Get_Primitive is then null) or a row of the kind object.
  const TCacheObjInfo* Get_Info() const { return info_; }
  TLayer* Get_Layer() const { return layer_ptr_; }

protected:
  bool OpenKind(TLayerItem* layer, TPrimitiveItem* item) override;

private:
  enum class Source { Start, Cache, Table, Done };
  // The next hit of the current kind; false when the kind has no more.
  bool Step();
  bool StartStrip();
  bool TableHit(bool hit);
  TPrimitive* OpenObject();

  TQuadWindow quad_{};
  TLayer* layer_ptr_ = nullptr;
  TCache* cache_ = nullptr;
  const TCacheObjInfo* info_ = nullptr;
  Source source_ = Source::Done;
};
