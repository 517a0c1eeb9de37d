// The property's polygon on the map.
#include "app/gui/semantic/common/imot_on_map.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_site.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"

namespace {

constexpr int kBringIntoView = 2;  // always into view, highlighted
constexpr int kHighlightOnly = 3;  // highlighted where it stands
constexpr COLORREF kYellow = 0xFFFF;
// A view opened to show a polygon leaves this much of the work area free.
constexpr int kFreeWidth = 40, kFreeHeight = 150;

}  // namespace

void ShowImotOnMap(CDocManager& documents, CMapDocument& document, int info) {
  if (document.CurrentLayer) ShowPolygonOnMap(documents, document.CurrentLayer->LID, info);
}

void ShowPolygonOnMap(CDocManager& documents, int lid, int info) {
  if (!documents.Frame) return;
  const bool opened = documents.GetActiveMapView() == nullptr;
  CDocViewBase* view = documents.Frame->ActiveOrNewMapView();
  MapViewSite* site = view ? view->MapSite() : nullptr;
  if (!site) return;
  // A view opened for the polygon takes the work area less a margin; one the user has keeps its
  // state and size.
  if (auto* child = qobject_cast<QMdiSubWindow*>(site->ViewWidget().parentWidget());
      opened && child && child->mdiArea()) {
    child->setWindowState(Qt::WindowNoState);
    const QSize area = child->mdiArea()->size();
    child->resize(area.width() - kFreeWidth, area.height() - kFreeHeight);
  }
  // It is active, and laid out as such, before the polygon is brought to its middle, so that no
  // later resize moves it off.
  view->Activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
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
