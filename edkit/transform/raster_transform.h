// CRasterTransform: brings a scanned sheet into a layer. It collects control points (a raster
// point and its geodetic coordinates), lets the user check them in the transformation dialog,
// resamples the raster onto the map's coordinates through the fitted or a loaded matrix and writes
// the result into the layer's raster tiles.
#pragma once

#include <functional>

#include "utils/coordinates.h"
#include "utils/local_array.h"

class DIBitmap_cl;
class TLayer;
class TPulseReceiver;

class CRasterTransform {
public:
  enum TTransformType { ttAphine = 0, ttHelmert = 1, ttMatrix = 2 };

  CRasterTransform() = default;

  // Asks for the geodetic coordinates of the raster point; true when a pair was added.
  bool AddRasterPoint(const TUPoint& rasterPoint);
  void ClearPoints();
  // Runs the dialog and the transfer; true when a raster was written. The progress receiver gets
  // the resampling's progress and that of writing the tiles, and may stop either.
  bool Transform(TLayer* layer, DIBitmap_cl* raster, TPulseReceiver* progressWindow);
  // The window spanned by the used raster points.
  TUWindow CalcSelPointsExtent() const;
  // Resamples the window (in the raster's coordinates) and stores it; false after a failure,
  // which was shown. The matrix (three rows) is used by ttMatrix alone.
  bool TransferToLayer(const TUWindow& window, TTransformType type, const double (*matrix)[3]);

  TLocalArray<TUPoint, 0> RasterPoints;
  TLocalArray<TUPoint, 0> GeoPoints;
  TLocalArray<TUPoint, 0> UsedRasterPoints;
  TLocalArray<TUPoint, 0> UsedGeoPoints;
  // Lets the user draw a window in the raster's coordinates; true when one was drawn.
  std::function<bool(TUWindow&)> OnPickWindow;

private:
  TLayer* layer_ = nullptr;
  DIBitmap_cl* raster_ = nullptr;
  TPulseReceiver* progressWindow_ = nullptr;
};
