// The hand-over of a layer's redaction logs to its database.
#include "app/core/mapops/layer_semantic.h"

#include "app/core/document/map_document.h"
#include "shapecore/selected_prims.h"

namespace {

// Puts the current layer and the selection back when the scope ends: changing the current layer
// empties the views' selections.
class CurrentLayerKeeper {
public:
  CurrentLayerKeeper(CMapDocument& document, CSelectedPrims& selection)
      : document_(document),
        selection_(selection),
        lid_(document.CurrentLID()),
        kept_(selection.begin(), selection.end()) {}
  ~CurrentLayerKeeper() {
    try {
      if (document_.CurrentLID() != lid_) document_.SetCurrentLayer(lid_, true);
    } catch (...) {
      // The failure that ended the scope is the one to report.
    }
    const bool redraw = selection_.bAutoRedraw;
    selection_.bAutoRedraw = false;
    for (const THilightPrimInfo& entry : kept_)
      if (!selection_.IsSelected(entry)) selection_.Add(entry, entry.Color, true);
    selection_.bAutoRedraw = redraw;
  }
  CurrentLayerKeeper(const CurrentLayerKeeper&) = delete;
  CurrentLayerKeeper& operator=(const CurrentLayerKeeper&) = delete;

private:
  CMapDocument& document_;
  CSelectedPrims& selection_;
  const int lid_;
  const std::vector<THilightPrimInfo> kept_;
};

}  // namespace

void SyncLayerSD(CMapDocument& document, int lid, CSelectedPrims& selection) {
  CurrentLayerKeeper keeper(document, selection);
  if (!document.SetCurrentLayer(lid, true)) return;
  document.SyncCurrentSD();
}
