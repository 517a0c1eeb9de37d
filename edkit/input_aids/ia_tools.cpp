// The input aids of a map view.
#include "edkit/input_aids/ia_tools.h"

#include <optional>

#include "edkit/input_aids/abs_coord_dlg.h"
#include "edkit/input_aids/angle_dist_dlg.h"
#include "edkit/input_aids/base_point_dlgs.h"
#include "edkit/input_aids/geoset_dlg.h"
#include "edkit/input_aids/locator_seeds.h"
#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "edkit/input_aids/two_point_dlgs.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

using locator_seeds::ReadLocator;
using locator_seeds::RunningLocator;

// Runs an aid against the view's running locator: aid answers the point to hand over, or none.
template <class Aid>
void WithLocator(TPanelWst* view, Aid&& aid) {
  TLocator* locator = view ? RunningLocator(*view) : nullptr;
  if (!locator) return;
  const std::optional<TUPoint> point = aid(ReadLocator(*locator));
  // The aid's own picks may have ended the input meanwhile.
  if (point && RunningLocator(*view) == locator) locator->SetNextPoint(*point);
}

template <class Dialog>
std::optional<TUPoint> BasePointAid(Dialog& dialog, const locator_seeds::TLocatorPoints& lp) {
  if (!dialog.Execute(locator_seeds::BasePoint(lp))) return std::nullopt;
  return dialog.ResultPoint();
}

template <class Dialog>
std::optional<TUPoint> TwoPointAid(Dialog& dialog, const locator_seeds::TLocatorPoints& lp) {
  const auto [first, second] = locator_seeds::BaseLine(lp);
  if (!dialog.Execute(first, second)) return std::nullopt;
  return dialog.ResultPoint();
}

}  // namespace

CIATools::CIATools(TPanelWst* view, TBundles* bundles)
    : view(view),
      bundles(bundles),
      absolute(std::make_unique<TIA_AbsCoordDlg>(nullptr)),
      offset(std::make_unique<TIA_OffsetCoordDlg>(nullptr, bundles, view)),
      polar(std::make_unique<TIA_PolarDlg>(nullptr, bundles, view)),
      ortho(std::make_unique<TIA_OrthoDlg>(nullptr, bundles, view)),
      twoAngles(std::make_unique<TIA_TwoPointsTwoAnglesDlg>(nullptr, bundles, view)),
      lineAngleDist(std::make_unique<TIA_LineAngleDistDlg>(nullptr, bundles, view)),
      twoDist(std::make_unique<TIA_TwoPnts2DistDlg>(nullptr, bundles, view)),
      areaCut(std::make_unique<TIA_MakeAreaPolygonDlg>(nullptr, bundles, view)),
      angleDist(std::make_unique<TIA_AngleDistDlg>(nullptr, bundles, view)),
      geoset(std::make_unique<TIA_GeosetDlg>(nullptr)) {}

CIATools::~CIATools() = default;

void CIATools::Paint() {
  offset->PaintSelectedPoint();
  polar->PaintSelectedPoint();
  ortho->PaintSelectedPoints();
  twoAngles->PaintSelectedPoints();
  lineAngleDist->PaintSelectedPoints();
  twoDist->PaintSelectedPoints();
  areaCut->PaintSituation();
  angleDist->PaintSelectedPoints();
}

void CIATools::Absolute() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) -> std::optional<TUPoint> {
    absolute->SetPoint(lp.cursor);
    if (absolute->exec() != QDialog::Accepted) return std::nullopt;
    return absolute->Point();
  });
}

void CIATools::Offset() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return BasePointAid(*offset, lp); });
}

void CIATools::Polar() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return BasePointAid(*polar, lp); });
}

void CIATools::Ortho() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return TwoPointAid(*ortho, lp); });
}

void CIATools::LineAngleDist() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return TwoPointAid(*lineAngleDist, lp); });
}

void CIATools::TwoPnts2Angles() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return TwoPointAid(*twoAngles, lp); });
}

void CIATools::TwoPnts2Dist() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) { return TwoPointAid(*twoDist, lp); });
}

void CIATools::AngleDist() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) -> std::optional<TUPoint> {
    if (!angleDist->Execute(locator_seeds::LastOrCursor(lp), nullptr)) return std::nullopt;
    return angleDist->ResultPoint();
  });
}

void CIATools::AngleDistFromCurr() {
  WithLocator(view, [this](const locator_seeds::TLocatorPoints& lp) -> std::optional<TUPoint> {
    const auto pair = locator_seeds::LastTwo(lp);
    if (!pair || !angleDist->Execute(pair->first, &pair->second)) return std::nullopt;
    return angleDist->ResultPoint();
  });
}

void CIATools::MakeAreaPolygon(TLayer* layer, int info) { areaCut->Execute(layer, info); }

void CIATools::GeosetPnt(TLayer* layer) {
  WithLocator(view, [this, layer](const locator_seeds::TLocatorPoints&) -> std::optional<TUPoint> {
    geoset->SetLayer(layer);
    if (geoset->exec() != QDialog::Accepted) return std::nullopt;
    return geoset->Position();
  });
}
