// The removal of a report's objects.
#include "app/shell/document/made_objects.h"

#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "shapecore/kind_operations.h"

namespace {

// Deletes the objects a report made in one go: a first pass joins the windows of those still
// found, a second deletes them inside a redaction covering that area. A redaction the caller
// already has open is used and left open.
void Extend(TUWindow& w, const TUWindow& other) {
  w.XMin = std::min(w.XMin, other.XMin);
  w.YMin = std::min(w.YMin, other.YMin);
  w.XMax = std::max(w.XMax, other.XMax);
  w.YMax = std::max(w.YMax, other.YMax);
}

}  // namespace

void RemoveMadeObjects(TLayer& layer, const std::vector<MadeObject>& objects, const char* abstract) {
  // The window starts inverted, so the first object found replaces all four bounds.
  TUWindow extent{1e300, 1e300, -1e300, -1e300};
  bool any = false;
  for (const MadeObject& made : objects) {
    TPrimitive* prim = layer.Get_Prim(made.kind);
    if (prim && prim->FindRecord(made.info)) {
      Extend(extent, prim->Get_Window());
      any = true;
    }
  }
  if (!any) return;
  const bool own = !layer.Get_InRedaction();
  if (own)
    layer.BeginRedaction(TLayer::WindToQuad({extent.XMin - 1, extent.YMin - 1, extent.XMax + 1, extent.YMax + 1}),
                         abstract);
  try {
    // The last written first: a report writes labels after their owners.
    for (auto made = objects.rbegin(); made != objects.rend(); ++made) {
      TPrimitive* prim = layer.Get_Prim(made->kind);
      // An object gone by now is skipped; the lookup also selects the record that DeletePrimitive
      // removes.
      if (prim && prim->FindRecord(made->info)) DeletePrimitive(prim, {});
    }
  } catch (...) {
    if (own) layer.CancelRedaction();
    throw;
  }
  if (own) layer.ApplyRedaction();
}
