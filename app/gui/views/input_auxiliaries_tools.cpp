// The map requests of the view's input aids.
#include "app/gui/views/input_auxiliaries_tools.h"

#include <QAction>
#include <QApplication>

#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/map_view_site.h"
#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/angle_dist_dlg.h"
#include "edkit/input_aids/base_point_dlgs.h"
#include "edkit/input_aids/ia_actions.h"
#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "edkit/input_aids/two_point_dlgs.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_queries.h"
#include "viewkit/input_locator.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

// While a request runs its input is ended by "Отказ", not by "Край"; the help bar follows both.
class TCancelOnly {
public:
  explicit TCancelOnly(MapViewSite& view) : view_(view) { Set(false); }
  ~TCancelOnly() { Set(true); }
  TCancelOnly(const TCancelOnly&) = delete;
  TCancelOnly& operator=(const TCancelOnly&) = delete;

private:
  void Set(bool end) {
    view_.Comps().miIPTEnd->setVisible(end);
    view_.Comps().miIPTCancel->setVisible(!end);
    view_.UpdateHelpBar();
  }
  MapViewSite& view_;
};

}  // namespace

CInputAuxiliariesTools::CInputAuxiliariesTools(MapViewSite* view)
    : CIATools(view->ViewPanel(), view->ViewDocument()->DisplayBundles.get()), view_(view) {
  auto reference = [this](TIA_AidDlg&, int, TUPoint& p) { return ReferencePoint(p); };
  auto defining = [this](TIA_AidDlg&, int index, TUPoint& p) { return DefiningPoint(index, p); };
  auto line = [this](TIA_AidDlg&, TUPoint& a, TUPoint& b) { return ReferenceLine(a, b); };
  offset->OnSelectPoint = reference;
  polar->OnSelectPoint = reference;
  areaCut->OnSelectPoint = reference;
  areaCut->OnSelectDirection = [this](TIA_AidDlg&, TUPoint& a, TUPoint& b) { return GuideLine(a, b); };
  areaCut->OnSelectSegment = [this](TIA_AidDlg&, TUPoint& a, TUPoint& b) { return GuideSegment(a, b); };
  ortho->OnSelectPoint = defining;
  twoAngles->OnSelectPoint = defining;
  lineAngleDist->OnSelectPoint = defining;
  twoDist->OnSelectPoint = defining;
  angleDist->OnSelectLine = line;
  lineAngleDist->OnSelectLine = line;
}

bool CInputAuxiliariesTools::AskPoint(const char* prompt, TUPoint& point) {
  const TCancelOnly cancel(*view_);
  return Locatorinput::InputPoint(view_->ViewPanel(), view_->InputPointsMenu(), QString::fromUtf8(prompt), enCrossLines,
                                  nullptr, point) != lcCancel;
}

bool CInputAuxiliariesTools::ReferencePoint(TUPoint& point) { return AskPoint(kReferencePoint, point); }

bool CInputAuxiliariesTools::DefiningPoint(int index, TUPoint& point) {
  return AskPoint(index == 0 ? kFirstPoint : kSecondPoint, point);
}

bool CInputAuxiliariesTools::GuideLine(TUPoint& first, TUPoint& second) {
  const TCancelOnly cancel(*view_);
  TUPoint points[2]{};
  int count = 2;
  if (Locatorinput::InputPoints(view_->ViewPanel(), view_->InputPointsMenu(), QString::fromUtf8(kGuideLine),
                                enRubberBand, nullptr, false, nullptr, count, points, 1) == lcCancel ||
      count < 2)
    return false;
  first = points[0];
  second = points[1];
  return true;
}

bool CInputAuxiliariesTools::SegmentAt(const TUPoint& point, const TUWindow& window, TUPoint& first, TUPoint& second) {
  TLayer* layer = view_->CurrentLayer();
  if (!layer) return false;
  // The current layer's own chains: a chain of another layer with the same Info is no answer.
  TPrimitiveCH* chains = layer->Get_CH();
  const PlanePnt_st at{point.x, point.y};
  std::int32_t info = 0;
  PlanePnt_st foot{};
  std::uint32_t segment = 0;
  std::uint8_t position = 0;
  if (point.x < window.XMin || point.x > window.XMax || point.y < window.YMin || point.y > window.YMax ||
      CH_Find(chains, &at, ia_actions::SnapRadius(*view_->ViewPanel(), aid_geometry::kChainSnapPixels), nullptr, &info,
              &foot, &segment, &position, nullptr) != 0 ||
      !chains->FindRecord(info) || static_cast<int>(segment) + 1 >= chains->Get_PointsCount())
    return false;
  first = chains->Get_Points(static_cast<int>(segment));
  second = chains->Get_Points(static_cast<int>(segment) + 1);
  return true;
}

bool CInputAuxiliariesTools::GuideSegment(TUPoint& first, TUPoint& second) {
  for (;;) {
    TUPoint point{};
    if (Locatorinput::InputPoint(view_->ViewPanel(), view_->EndMenu(), QString::fromUtf8(kGuideSegment), enCrossLines,
                                 nullptr, point) == lcCancel)
      return false;
    if (SegmentAt(point, view_->ViewWindow(), first, second)) return true;
  }
}

bool CInputAuxiliariesTools::ReferenceLine(TUPoint& first, TUPoint& second) {
  const TCancelOnly cancel(*view_);
  TInputLocator locator(view_->ViewPanel(), view_->EndMenu(), QString::fromUtf8(kReferenceLine), enCrossLines, nullptr,
                        false);
  locator.Count = 1;
  locator.StopOnAction = false;
  TUPoint point{};
  TDPoint device{};
  bool picked = false;
  locator.OnAction = [&](TLocator&) {
    TLayer* layer = view_->CurrentLayer();
    const TUWindow window =
        layer && layer->Get_InRedaction() ? TLayer::QuadToWind(layer->Get_RedactionQuad()) : view_->ViewWindow();
    if (!SegmentAt(point, window, picked_[0], picked_[1])) return;
    picked = true;
    locator.Stop();
  };
  locator.Start(&device, &point);
  while (locator.Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!picked) return false;
  first = picked_[0];
  second = picked_[1];
  return true;
}
