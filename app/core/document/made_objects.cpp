// The removal of a report's objects.
#include "app/core/document/made_objects.h"

#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "shapecore/kind_operations.h"
#include "utils/transform_helpers.h"

void RemoveMadeObjects(TLayer& layer, const std::vector<MadeObject>& objects, const char* abstract) {
  TUWindow extent{};
  bool any = false;
  for (const MadeObject& made : objects) {
    TPrimitive* prim = layer.Get_Prim(made.kind);
    if (!prim || !prim->FindRecord(made.info)) continue;
    const TUWindow window = prim->Get_Window();
    if (any)
      Transformhelpers::UWindow_Union(extent, window, &extent);
    else
      extent = window;
    any = true;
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
      if (prim && prim->FindRecord(made->info)) DeletePrimitive(prim, {});
    }
  } catch (...) {
    if (own) layer.CancelRedaction();
    throw;
  }
  if (own) layer.ApplyRedaction();
}
