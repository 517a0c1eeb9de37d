// The property pick on the map view for the data windows' sheets.
#include "app/gui/semantic/common/imot_pick.h"

#include <QTimer>

#include <cstdint>
#include <exception>
#include <utility>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/gui/views/map_view_site.h"

void PickImotOnMap(CDocManager& documents, CSDCadaster& cadaster, CDocViewBase& window,
                   std::function<void(const TSDImotBaseData& number)> picked) {
  if (!documents.Frame) return;
  CDocViewBase* view = documents.Frame->ActiveOrNewMapView();
  MapViewSite* site = view ? view->MapSite() : nullptr;
  if (!site) return;
  view->Activate();
  // Only a polygon of this cadastre's own layer names one of its properties, whatever layer the
  // user works on.
  site->InputCadImot(
      [&cadaster, &window, picked = std::move(picked)](int info) {
        try {
          std::int32_t id = 0;
          if (!cadaster.Imoti().FindImotByGrId(info, id)) return;
          TSDImotBaseData number;
          cadaster.Imoti().GetImotBase(id, number);
          picked(number);
        } catch (const std::exception&) {
          // A failed pick leaves the edits as they were.
          return;
        }
        if (auto* widget = dynamic_cast<QObject*>(&window))
          QTimer::singleShot(0, widget, [&window] { window.Activate(); });
      },
      cadaster.Number);
}
