// Memory functions and layer queries of the engine.
#include "shapecore/layer_queries.h"

#include <cstdlib>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/labels.h"

namespace {}  // namespace

// The sign is tested before the cast, since -1 would turn into the largest std::size_t value.
void* NX_malloc(int size) {
  return size < 0 ? nullptr : std::malloc(static_cast<std::size_t>(size));
}

// Nulling the caller's pointer makes a second call harmless; other copies of the pointer are left
// dangling.
void NX_free(void** block) {
  if (block == nullptr) return;
  std::free(*block);
  *block = nullptr;
}

void PrimitiveFree(TPrimitive* prim) { delete prim; }

TLayer* GetLayer(TPrimitive* prim) { return prim->Layer; }

double GetLayerScale(TPrimitive* prim) { return prim->Layer->Get_Scale(); }

int GetViewIndex(TPrimitive* prim) {
  int kind = prim->Get_PrimitiveType();
  // The kind test must come first: it guards the downcast to TPrimitiveTX, which a cursor of
  // another kind would not survive.
  if (kind == prim_kind::Label &&
      static_cast<TPrimitiveTX*>(prim)->Get_LabelType() == kFreeLabelType)
    kind = prim_kind::Text;
  return prim->Layer->Get_ViewIndex(kind, prim->Get_UserIndex());
}

TBits* GetPrimitiveFilter(TLayer* layer, int kind) {
  return layer->Map ? layer->Map->GetPrimitiveFilter(layer, kind) : nullptr;
}

// Without a map nothing is emptied and the result is still 0.
int ClearCache(TLayer* layer, int kind) {
  if (layer->Map) layer->Map->ClearCache(layer, kind);
  return 0;
}
