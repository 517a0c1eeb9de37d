// Reaching a layer's semantic database from the map document.
#include "app/views/operations/layer_semantic.h"

#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/regulation/sd_regulacia.h"
#include "app/shell/document/map_document.h"
#include "shapecore/selected_prims.h"

CSDBase* SemanticOf(CMapDocument& document, int lid) {
  if (lid < 0 || static_cast<std::size_t>(lid) >= document.SDObjects.size()) return nullptr;
  return document.SDObjects[static_cast<std::size_t>(lid)].get();
}

CSDCadaster* CadastreOf(CMapDocument& document, int lid) {
  CSDBase* sd = SemanticOf(document, lid);
  return sd && sd->Kind == CSDBase::kCadastre ? dynamic_cast<CSDCadaster*>(sd) : nullptr;
}

CSDRegulacia* RegulationOf(CMapDocument& document, int lid) {
  CSDBase* sd = SemanticOf(document, lid);
  return sd && sd->Kind == CSDBase::kRegulation ? dynamic_cast<CSDRegulacia*>(sd) : nullptr;
}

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
