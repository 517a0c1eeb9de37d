// The property pick on the map view for the data windows' sheets.
#include "app/semantic/windows/imot_pick.h"

#include <QTimer>

#include <utility>

#include "app/semantic/sd_cadaster.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_frame_base.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/views/map_view_wnd.h"
#include "layerstore/layer.h"

void PickImotOnMap(CDocManager& documents, CMapDocument& document, CSDCadaster& cadaster, CDocViewBase& window,
                   std::function<bool(int info)> picked) {
  if (!documents.Frame) return;
  auto* view = dynamic_cast<TMapViewWnd*>(documents.Frame->ActiveOrNewMapView());
  if (!view) return;
  view->Activate();
  view->InputCadImot([&document, &cadaster, &window, picked = std::move(picked)](int info) {
    // Only a polygon of this cadastre's own layer names one of its properties.
    if (!document.CurrentLayer || document.CurrentLayer->LID != cadaster.Number) return;
    if (!picked(info)) return;
    if (auto* widget = dynamic_cast<QObject*>(&window))
      QTimer::singleShot(0, widget, [&window] { window.Activate(); });
  });
}
