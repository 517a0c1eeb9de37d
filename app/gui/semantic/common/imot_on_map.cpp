// The property's polygon on the map.
#include "app/gui/semantic/common/imot_on_map.h"

#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/object_view.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"

namespace {

constexpr int kBringIntoView = 2;  // always into view, highlighted
constexpr int kHighlightOnly = 3;  // highlighted where it stands
constexpr COLORREF kYellow = 0xFFFF;

}  // namespace

void ShowImotOnMap(CDocManager& documents, CMapDocument& document, int info) {
  if (document.CurrentLayer) ShowPolygonOnMap(documents, document.CurrentLayer->LID, info);
}

void ShowPolygonOnMap(CDocManager& documents, int lid, int info) {
  if (MapViewSite* site = ViewToShowObjectIn(documents))
    site->MarkPrimitive(lid, prim_kind::Polygon, info, kBringIntoView, kYellow);
}

void MarkImotOnMap(CDocManager& documents, CMapDocument& document, int info) {
  if (!document.CurrentLayer) return;
  // The active map view, else the last one opened; none is activated.
  MapViewSite* view = nullptr;
  for (CDocViewBase* open : documents.Views) {
    if (open->ViewKind != CDocViewBase::kMapView) continue;
    if (MapViewSite* map = open->MapSite()) view = map;
    if (open->IsActive()) break;
  }
  // Without a map view the user has none arranged: a new one shows the polygon.
  if (!view) return ShowImotOnMap(documents, document, info);
  view->MarkPrimitive(document.CurrentLayer->LID, prim_kind::Polygon, info, kHighlightOnly, kYellow);
}
