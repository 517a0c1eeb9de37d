// TTransformation maps world coordinates (metres, y up) onto a device rectangle (pixels, y down)
// with one scale for both axes, and back. Every map view, print and picture converts through it;
// the primitive drawer derives from it.
#pragma once

#include "utils/transform_helpers.h"

class QPaintDevice;

class TTransformation {
public:
  TTransformation() = default;

  // Sets the view: the window (null: keep the scale, the device rectangle changed) shown in the
  // rectangle. Error 8197 for sizes that are not positive, 8198 for null before the first setting.
  void SetTransformation(const TUWindow* window, const TDRect& rect);

  // Rounds to the nearest pixel, halves to even. Error 8198 when not set.
  void WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) const;
  void DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) const;
  void WorldToDeviceWind(const TUWindow& window, TDRect& out) const;
  void DeviceToWorldWind(const TDRect& rect, TUWindow& out) const;

  bool Get_IsSetTransformation() const { return isSet_; }
  TUWindow Get_WorldWind() const;
  TDRect Get_DeviceRect() const;
  // Vertical over horizontal pixel density, used by the next setting with a window; > 0.
  void Set_PixelAspectRatio(double ratio);
  double PixelAspectRatio() const { return pixelAspectRatio_; }
  // The scale denominator 1:N on the device; 1.0 when it reports no physical height.
  double Get_Scale(const QPaintDevice& device) const;

protected:
  void CheckSet() const;

  double originX_ = 0;
  double originY_ = 0;
  double worldWidth_ = 0;
  double worldHeight_ = 0;
  int devLeft_ = 0;
  int devBottom_ = 0;  // Bottom - 1: the pixel row of the world origin
  int devWidth_ = 0;
  int devHeight_ = 0;
  double xStep_ = 0;
  double yStep_ = 0;  // negative: y grows downwards on the device
  double pixelAspectRatio_ = 1.0;
  bool isSet_ = false;
};

namespace Transformation {
// The device's logical pixels per inch vertically over those horizontally.
double Get_PixelAspectRatio(const QPaintDevice& device);
}  // namespace Transformation
