// Scale arithmetic through the device's physical size: metres per pixel = size in mm × 0.001 /
// resolution in pixels, per axis.
#include "viewkit/scales.h"

#include <QPaintDevice>
#include <cmath>

#include "utils/assertion.h"
#include "viewkit/transformation.h"

namespace Scales {

namespace {

// Converts between world metres, scale denominators and device pixels, with the device's metres
// per pixel as the link on each axis. CalcDeviceSizes and CalcWorldSizes are inverse to each other
// apart from rounding, and CalcSkicaTransformation tries its list of scales through
// CalcWorldSizes. No state is kept; results leave through reference parameters. Divisors are
// asserted first where the caller supplies them.
double MetresPerPixelX(const QPaintDevice& device) { return device.widthMM() * 0.001 / device.width(); }
double MetresPerPixelY(const QPaintDevice& device) { return device.heightMM() * 0.001 / device.height(); }

}  // namespace

void CalcScale(const QPaintDevice* device, int deviceWidth, int deviceHeight, double& scale, double worldWidth,
               double worldHeight) {
  NX_ASSERT(device != nullptr && deviceHeight != 0 && worldHeight != 0);
  const double d = Transformation::Get_PixelAspectRatio(*device) * deviceWidth / deviceHeight;
  // The tighter axis decides. With d = 2, a world of 300 by 100 is too wide and needs a height of
  // 300 / 2 = 150; one of 100 by 100 keeps its height of 100.
  const double height = worldWidth / worldHeight > d ? worldWidth / d : worldHeight;
  scale = height / (deviceHeight * MetresPerPixelY(*device));
}

void CalcDeviceSizes(const QPaintDevice* device, int& deviceWidth, int& deviceHeight, double scale, double worldWidth,
                     double worldHeight) {
  NX_ASSERT(device != nullptr && scale != 0);
  // World size over scale is the size on the device in metres: 100 m at 1:1000 is 0.1 m, or 400
  // pixels at 0.00025 m each.
  deviceWidth = static_cast<int>(std::nearbyint(worldWidth / scale / MetresPerPixelX(*device)));
  deviceHeight = static_cast<int>(std::nearbyint(worldHeight / scale / MetresPerPixelY(*device)));
}

void CalcWorldSizes(const QPaintDevice* device, int deviceWidth, int deviceHeight, double scale, double& worldWidth,
                    double& worldHeight) {
  NX_ASSERT(device != nullptr && scale != 0);
  worldWidth = scale * deviceWidth * MetresPerPixelX(*device);
  worldHeight = scale * deviceHeight * MetresPerPixelY(*device);
}

int CalcSkicaTransformation(const QPaintDevice* device, const TDRect& rect, int margin, TUWindow& window,
                            const int* scales, int count) {
  NX_ASSERT(margin >= 0 && margin < 100 && count > 0 && scales != nullptr);
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  // The margin is the total for both sides: 10 turns 1000 pixels into 900, leaving 50 on each side
  // once the window is centred.
  const int innerWidth = static_cast<int>(static_cast<double>(width) * (100 - margin) / 100);
  const int innerHeight = static_cast<int>(static_cast<double>(height) * (100 - margin) / 100);
  for (int i = 0; i < count; ++i) {
    double fitWidth = 0, fitHeight = 0;
    CalcWorldSizes(device, innerWidth, innerHeight, scales[i], fitWidth, fitHeight);
    // Both axes must fit, and an exact fit counts. The order of the list therefore decides which
    // of several fitting scales wins.
    if (window.XMax - window.XMin > fitWidth || window.YMax - window.YMin > fitHeight) continue;
    double fullWidth = 0, fullHeight = 0;
    CalcWorldSizes(device, width, height, scales[i], fullWidth, fullHeight);
    // The centre is taken from the old window before the assignment below replaces it.
    const double cx = (window.XMin + window.XMax) / 2;
    const double cy = (window.YMin + window.YMax) / 2;
    window = TUWindow{cx - fullWidth / 2, cy - fullHeight / 2, cx + fullWidth / 2, cy + fullHeight / 2};
    return i + 1;
  }
  return 0;
}

}  // namespace Scales
