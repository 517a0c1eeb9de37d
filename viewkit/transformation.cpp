// World-to-device transformation: one scale for both axes, the world origin at the device
// rectangle's bottom-left pixel, rounding to the nearest pixel with halves to even.
#include "viewkit/transformation.h"

#include <QPaintDevice>
#include <cmath>
#include <limits>

#include "utils/assertion.h"
#include "utils/nx_errors.h"
#include "viewkit/viewkit_errors.h"

namespace {

// Halves to even under the default rounding mode; a point far outside the view saturates instead
// of overflowing the 32-bit device coordinate.
std::int32_t RoundToPixel(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  const double r = std::nearbyint(value);
  // Written as a negation so that NaN, which fails every comparison, also ends here and never
  // reaches the cast.
  if (!(r >= kLow)) return std::numeric_limits<std::int32_t>::min();
  if (r > kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

// Before the first setting the steps are 0 and the point conversions would divide by them. The
// window conversions get this check through the point conversions they call.
void TTransformation::CheckSet() const {
  if (!isSet_) Nxerrors::NxThrowError(ViewkitErrors::kTransformationNotSet);
}

void TTransformation::SetTransformation(const TUWindow* window, const TDRect& rect) {
  TUWindow w;
  if (window) {
    w = *window;
  } else {
    CheckSet();
    // Uses the origin and steps still in force, so it has to run before any field is changed.
    DeviceToWorldWind(rect, w);
  }
  const double worldWidth = w.XMax - w.XMin;
  const double worldHeight = w.YMax - w.YMin;
  // Widened first, because Right - Left can exceed 32 bits: 2000000000 less -2000000000 is
  // 4000000000.
  const std::int64_t devWidth = static_cast<std::int64_t>(rect.Right) - rect.Left;
  const std::int64_t devHeight = static_cast<std::int64_t>(rect.Bottom) - rect.Top;
  // Checked before anything is stored, so that a refused setting leaves the view as it was.
  if (!(worldWidth > 0) || !(worldHeight > 0) || devWidth <= 0 || devHeight <= 0 ||
      devWidth > std::numeric_limits<std::int32_t>::max() || devHeight > std::numeric_limits<std::int32_t>::max())
    Nxerrors::NxThrowError(ViewkitErrors::kBadTransformationSize);

  originX_ = w.XMin;
  originY_ = w.YMin;
  worldWidth_ = worldWidth;
  worldHeight_ = worldHeight;
  devLeft_ = rect.Left;
  // Bottom is exclusive, so a rectangle ending at 50 has its lowest pixel row at 49.
  devBottom_ = rect.Bottom - 1;
  devWidth_ = static_cast<int>(devWidth);
  devHeight_ = static_cast<int>(devHeight);
  if (!window) return;  // a resize keeps the steps: every pixel still shows the same world point

  const double a = worldWidth_ / worldHeight_;
  const double d = static_cast<double>(devWidth_) / devHeight_ * pixelAspectRatio_;
  // Only the side that is too short grows, so the requested window stays visible. A 40 × 10 window
  // on 200 × 100 pixels has a = 4 and d = 2, and its height becomes 20. The origin stays, so the
  // added room is above or to the right.
  if (a != d) {
    if (a > d)
      worldHeight_ = worldWidth_ / d;
    else
      worldWidth_ = worldHeight_ * d;
  }
  // Taken from the fitted size. With a ratio of 2.0, a 10 × 10 window on 100 × 100 pixels becomes
  // 20 × 10, with steps of 0.2 and -0.1.
  xStep_ = worldWidth_ / devWidth_;
  yStep_ = worldHeight_ / -devHeight_;
  isSet_ = true;
}

void TTransformation::WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) const {
  CheckSet();
  for (int i = 0; i < count; ++i) {
    out[i].X = RoundToPixel((points[i].x - originX_) / xStep_ + devLeft_);
    out[i].Y = RoundToPixel((points[i].y - originY_) / yStep_ + devBottom_);
  }
}

void TTransformation::DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) const {
  CheckSet();
  for (int i = 0; i < count; ++i) {
    // No rounding on the way back; the cast comes before the subtraction so that far coordinates
    // cannot overflow an int.
    out[i].x = (static_cast<double>(points[i].X) - devLeft_) * xStep_ + originX_;
    out[i].y = (static_cast<double>(points[i].Y) - devBottom_) * yStep_ + originY_;
  }
}

void TTransformation::WorldToDeviceWind(const TUWindow& window, TDRect& out) const {
  const TUPoint corners[2] = {{window.XMin, window.YMin}, {window.XMax, window.YMax}};
  TDPoint p[2];
  WorldToDevicePnts(corners, 2, p);
  // The upper corner falls one row above the rectangle and the lower one on its last row, so both
  // need + 1 to give Top and the exclusive Bottom.
  out = TDRect{p[0].X, p[1].Y + 1, p[1].X, p[0].Y + 1};
}

void TTransformation::DeviceToWorldWind(const TDRect& rect, TUWindow& out) const {
  // The inverse of WorldToDeviceWind: {0, 0, 100, 50} is converted from pixels (0, 49) and (100,
  // -1).
  const TDPoint corners[2] = {{rect.Left, rect.Bottom - 1}, {rect.Right, rect.Top - 1}};
  TUPoint p[2];
  DeviceToWorldPnts(corners, 2, p);
  out = TUWindow{p[0].x, p[0].y, p[1].x, p[1].y};
}

// Returns the window after the aspect fit, which can be larger than the one passed in.
TUWindow TTransformation::Get_WorldWind() const {
  return TUWindow{originX_, originY_, originX_ + worldWidth_, originY_ + worldHeight_};
}

TDRect TTransformation::Get_DeviceRect() const {
  return TDRect{devLeft_, devBottom_ - devHeight_ + 1, devLeft_ + devWidth_, devBottom_ + 1};
}

// The steps keep their values until the next setting with a window.
void TTransformation::Set_PixelAspectRatio(double ratio) {
  NX_ASSERT(ratio > 0);
  pixelAspectRatio_ = ratio;
}

double TTransformation::Get_Scale(const QPaintDevice& device) const {
  if (device.heightMM() == 0) return 1.0;
  // World millimetres per pixel times pixels per millimetre: 0.5 m per pixel at 10 pixels per mm
  // gives 5000. The minus undoes the negative y step.
  return -yStep_ * 1000.0 * (static_cast<double>(device.height()) / device.heightMM());
}

namespace Transformation {

double Get_PixelAspectRatio(const QPaintDevice& device) {
  // The cast keeps the fraction; 508 over 254 gives 2.0, pixels half as high as they are wide.
  return static_cast<double>(device.logicalDpiY()) / device.logicalDpiX();
}

}  // namespace Transformation
