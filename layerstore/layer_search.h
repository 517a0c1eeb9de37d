// TLayerSearch: the primitives of one layer of a map that lie in a window, kind item after kind
// item in drawing order, honouring the kind items' view flags and hidden-class masks.
#pragma once

#include "utils/transform_helpers.h"

class TLayer;
class TLayerItem;
class TMap;
class TPrimitive;
class TPrimitiveItem;

// View-flag mask of a search: bit 0 asks for Visible, bit 1 for Selectable.
inline bool ViewFlagsAdmit(unsigned mask, int visible, int selectable) {
  const unsigned flags = (visible ? 1u : 0u) | (selectable ? 2u : 0u);
  return (flags & mask) == mask;
}

class TLayerSearch {
public:
  TLayerSearch() = default;
  ~TLayerSearch();
  TLayerSearch(const TLayerSearch&) = delete;
  TLayerSearch& operator=(const TLayerSearch&) = delete;

  bool Init(TLayer* layer, TUWindow window, int flags, unsigned mask);
  bool Next();
  TPrimitive* Get_Primitive() const { return prim_; }
  bool OpenNext();
  bool IsAllowed(int visible, int selectable) const {
    return ViewFlagsAdmit(mask_, visible, selectable);
  }

private:
  TUWindow window_{};
  TLayer* layer_ = nullptr;
  TMap* map_ = nullptr;
  int next_ = 0;
  int flags_ = 0;
  unsigned mask_ = 0;
  TPrimitive* prim_ = nullptr;
  TLayerItem* layerItem_ = nullptr;
  TPrimitiveItem* item_ = nullptr;
  bool first_ = false;
};
