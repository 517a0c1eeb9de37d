// The report pick of the map view.
#include "app/gui/views/rep_map_tool.h"

#include <QCoreApplication>

#include <utility>

#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/edit_frame.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/picking.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

CRepMapTool::CRepMapTool(MapViewSite* view)
    : CViewBaseTool(view),
      locator_(std::make_unique<TInputLocator>(view->ViewPanel(), view->EndMenu(), QString(), enCrossLines, nullptr,
                                               false)) {
  locator_->StopOnAction = false;
  locator_->Count = 1;
  locator_->OnAction = [this](TLocator&) { Pick(); };
  locator_->OnStop = [this](TLocator&) { TellReport(); };
}

CRepMapTool::~CRepMapTool() {
  // Stopping tells the report; a tool that is idle has told it already.
  if (locator_->Started) locator_->Stop();
}

void CRepMapTool::Start(int kind, int polygonType, std::function<void()> reportPicked, const QString& prompt) {
  kind_ = kind;
  polygonType_ = polygonType;
  reportPicked_ = std::move(reportPicked);
  receiver_ = view_->MainWindow();
  locator_->SetFHint(prompt);
  if (IMapReports* reports = view_->ViewDocument()->Reports.get()) reports->SetLastPrimitive(nullptr);
  locator_->Start(&device_, &point_);
}

void CRepMapTool::Pick() {
  TPrimitive* found = nullptr;
  if (edit_frame::PickBackward(view_->CurrentLayer(), &point_,
                               edit_frame::PickTolerance(*view_->ViewPanel(), kPickPixels), &found, nullptr) != 0 ||
      !found)
    return;
  const int kind = found->Get_PrimitiveType();
  const bool accepted =
      kind == kind_ &&
      ((kind == prim_kind::Polygon && static_cast<TPrimitivePG*>(found)->Get_PGType() == polygonType_) ||
       kind == prim_kind::GeoPoint);
  if (!accepted) return;
  if (IMapReports* reports = view_->ViewDocument()->Reports.get()) reports->SetLastPrimitive(found);
  locator_->Stop();
}

void CRepMapTool::TellReport() {
  std::function<void()> told = std::exchange(reportPicked_, nullptr);
  if (!told) return;
  QObject* receiver = receiver_ ? receiver_.data() : QCoreApplication::instance();
  QMetaObject::invokeMethod(receiver, std::move(told), Qt::QueuedConnection);
}
