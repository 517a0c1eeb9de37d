// Raster transformation by control points into a layer's tiles.
#include "edkit/transform/raster_transform.h"

#include <memory>
#include <vector>

#include "edkit/edit_frame.h"
#include "edkit/transform/dib_to_layerstore.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "rasterkit/dibitmap.h"
#include "utils/nx_errors.h"
#include "utils/transform_helpers.h"

namespace {

// Gathers pairs of raster and geodetic points, runs the parameters dialog over them and carries
// the result into a layer. Transform decides the window and the kind of transformation, from the
// switched-on pairs or, with too few pairs, from the dialog's matrix. TransferToLayer then reduces
// the palette, resamples the raster and stores the tiles. It works on the layer, raster and
// progress receiver that Transform has put in the members, so these must be set before it runs.
constexpr std::uint8_t kSmooth = 1;

}  // namespace

// Both lists grow together or not at all, which keeps index i of one the partner of index i of the
// other.
bool CRasterTransform::AddRasterPoint(const TUPoint& rasterPoint) {
  TFixCoordDlg dialog(nullptr, rasterPoint);
  dialog.exec();
  if (dialog.ResultCode != TFixCoordDlg::kAccepted) return false;
  RasterPoints.Add(rasterPoint);
  GeoPoints.Add(dialog.EnteredPoint);
  return true;
}

void CRasterTransform::ClearPoints() {
  RasterPoints.SetCount(0);
  GeoPoints.SetCount(0);
}

// Works on the used list, which Transform refills just before calling it; points added since then
// do not count.
TUWindow CRasterTransform::CalcSelPointsExtent() const {
  return Transformhelpers::UWindow_OfPoints(UsedRasterPoints.Items(), UsedRasterPoints.Count());
}

bool CRasterTransform::Transform(TLayer* layer, DIBitmap_cl* raster, TPulseReceiver* progressWindow) {
  layer_ = layer;
  raster_ = raster;
  progressWindow_ = progressWindow;
  // Below the minimum the dialog gets neither list and can work from a matrix alone. GeoPoints is
  // passed itself, not a copy, so targets edited in the dialog change it.
  const bool withPoints = RasterPoints.Count() >= control_points::kMinPairs;
  TRTParamsDlg dialog(nullptr, withPoints ? &GeoPoints : nullptr, withPoints ? &RasterPoints : nullptr);
  dialog.exec();
  // Choosing a window closes the dialog so that the user can draw. The same object is then shown
  // again, which keeps the switched pairs and loaded matrices.
  while (dialog.CloseState == TRTParamsDlg::kWindowRequested) {
    TUWindow drawn{};
    if (OnPickWindow && OnPickWindow(drawn)) {
      dialog.Window = drawn;
      dialog.WindowFlag = true;
    }
    dialog.exec();
  }
  if (dialog.CloseState != TRTParamsDlg::kClosedOK) return false;
  const int area = dialog.TransformArea();
  // Without the flag the dialog's Window holds nothing drawn, so there is no area to transform.
  if (area == TRTParamsDlg::kDrawnWindow && !dialog.WindowFlag) return false;
  if (!withPoints) {
    // The extent of the points has no meaning when no pairs were handed to the dialog.
    if (area == TRTParamsDlg::kPointsExtent) return false;
    const TUWindow window = area == TRTParamsDlg::kWholeImage ? raster_->GetDIBwind() : dialog.Window;
    double rows[3][3];
    // The matrix is stored flat by rows: row 1, column 2 is element 5.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) rows[r][c] = dialog.ActiveMatrix[3 * r + c];
    return TransferToLayer(window, ttMatrix, rows);
  }
  // Rebuilt on each run from the dialog's choice; both lists take the same indices, so the pairs
  // stay matched.
  UsedRasterPoints.SetCount(0);
  UsedGeoPoints.SetCount(0);
  const std::vector<bool> used = dialog.Used();
  for (int i = 0; i < RasterPoints.Count(); ++i) {
    if (!used[i]) continue;
    UsedRasterPoints.Add(RasterPoints[i]);
    UsedGeoPoints.Add(GeoPoints[i]);
  }
  const TUWindow window = area == TRTParamsDlg::kWholeImage     ? raster_->GetDIBwind()
                          : area == TRTParamsDlg::kPointsExtent ? CalcSelPointsExtent()
                                                                : dialog.Window;
  // The cast needs the dialog's fit kinds to be numbered as TTransformType. No matrix goes along,
  // since the raster's own routines fit the used pairs again.
  return TransferToLayer(window, static_cast<TTransformType>(dialog.TransformType()), nullptr);
}

bool CRasterTransform::TransferToLayer(const TUWindow& window, TTransformType type, const double (*matrix)[3]) {
  try {
    double px = 0, py = 0;
    layer_->Get_RasterPixelSize(px, py);
    // A palette raster is first cut down to the colours it uses, which the layer's palette then
    // takes when it has no tiles yet.
    std::unique_ptr<DIBitmap_cl> optimised;
    if (raster_->GetDIBnumColors() != 0) raster_->OptimizePalette(optimised, NxString());
    // Either the reduced copy or the raster itself; optimised must live as long as this reference.
    DIBitmap_cl& source = optimised ? *optimised : *raster_;
    // Empty for a raster without a palette, and the store then gets a null pointer and a count of
    // 0.
    const std::vector<RGBQUAD> palette(source.GetDIBpalette(), source.GetDIBpalette() + source.GetDIBnumColors());
    source.SetSystemPrms(progressWindow_);
    std::unique_ptr<DIBitmap_cl> resampled;
    if (type == ttMatrix) {
      control_points::TMatrix9 elements{};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) elements[3 * r + c] = matrix[r][c];
      source.TransfDIB(control_points::Matrix33(elements), window, resampled, kSmooth, px, py, NxString(), nullptr);
    } else {
      // Both routines take the same arguments, so the kind only selects which member is called.
      const auto fit = type == ttHelmert ? &DIBitmap_cl::TransfHelmertDIB : &DIBitmap_cl::TransfAphineDIB;
      (source.*fit)(UsedRasterPoints, UsedGeoPoints, window, resampled, NxString(), nullptr, kSmooth, px, py);
    }
    {
      // The inner block destroys the store, and so ends its editing session, before the map's
      // extent is updated. The store keeps a plain pointer to resampled, which outlives it.
      TDibToLayerstore store(layer_->Get_Path(), resampled.get(), progressWindow_, static_cast<int>(palette.size()),
                             palette.empty() ? nullptr : palette.data());
      store.Run();
    }
    if (layer_->Map) layer_->Map->UpdateExtent(true);
    return true;
  } catch (const Exception& e) {
    // A stop by the user is no error and shows no message, but still returns false.
    if (!edit_frame::IsUserBreak(e)) Nxerrors::NxMessageBoxEx(e, MessageBoxes::MB_ICONWARNING);
    return false;
  }
}
