// The floor schemes in the map views.
#include "app/gui/semantic/floors/floor_scheme_view.h"

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/floors_sketch_site.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/floors_sketch.h"
#include "app/gui/views/map_view_site.h"
#include "layerstore/layer.h"
#include "utils/message_box.h"

namespace {

// The program's sketch site, which also brings the drawings into view.
class ShownSketchSite : public AppFloorsSketchSite {
public:
  ShownSketchSite(CMapDocument& document, CDocManager& documents)
      : AppFloorsSketchSite(document), documents_(documents) {}
  void ShowDrawings(TLayer& drawings) override {
    AppFloorsSketchSite::ShowDrawings(drawings);
    if (!documents_.Frame) return;
    CDocViewBase* view = documents_.Frame->ActiveOrNewMapView();
    if (MapViewSite* site = view ? view->MapSite() : nullptr) site->SetViewWindow(drawings.Get_Window());
  }

private:
  CDocManager& documents_;
};

}  // namespace

bool OpenFloorSchemeView(CDocManager& documents, std::int32_t floorId, int viewScale) {
  TLayer* layer = nullptr;
  try {
    if (documents.Document) layer = documents.Document->GetFloorsLayer(floorId);
  } catch (const std::exception&) {
    layer = nullptr;
  }
  if (!layer) {
    MessageBoxes::Show(kFloorOpenFailed, "Етажни схеми", MessageBoxes::MB_OK);
    return false;
  }
  CDocViewBase* opened = documents.Frame ? documents.Frame->OpenNewMapView() : nullptr;
  MapViewSite* view = opened ? opened->MapSite() : nullptr;
  if (!view) return true;
  // The frame has placed, initialised and shown the view.
  view->SetCurrentLayer(layer, true, true);
  // A new view fits the window given here, not the whole map, once its panel has its size.
  layer->RecalcWindow();
  view->SetViewWindow(layer->Get_Window());
  if (viewScale > 0) view->SetViewScale(viewScale);
  documents.Frame->SelectActiveFilter(false);
  return true;
}

void DrawBuildingSketch(CDocManager& documents, CSDCadaster& cadastre, std::int32_t imotId) {
  if (!documents.Document) return;
  ShownSketchSite site(*documents.Document, documents);
  SketchBuilding(cadastre, imotId, site);
}
