// The map view an object is shown in.
#include "app/gui/views/object_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/gui/views/map_view_site.h"

namespace {

// A view opened to show an object leaves this much of the work area free.
constexpr int kFreeWidth = 40, kFreeHeight = 150;

}  // namespace

MapViewSite* ViewToShowObjectIn(CDocManager& documents) {
  if (!documents.Frame) return nullptr;
  const bool opened = documents.GetActiveMapView() == nullptr;
  CDocViewBase* view = documents.Frame->ActiveOrNewMapView();
  MapViewSite* site = view ? view->MapSite() : nullptr;
  if (!site) return nullptr;
  if (auto* child = qobject_cast<QMdiSubWindow*>(site->ViewWidget().parentWidget());
      opened && child && child->mdiArea()) {
    child->setWindowState(Qt::WindowNoState);
    const QSize area = child->mdiArea()->size();
    child->resize(area.width() - kFreeWidth, area.height() - kFreeHeight);
  }
  view->Activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return site;
}
