// Map scales (the denominator N of 1:N) related to device and world sizes through the device's
// physical resolution, and the choice of a sketch's scale from a list.
#pragma once

#include "utils/transform_helpers.h"

class QPaintDevice;

namespace Scales {

// The scale at which the world extent just fits the device size.
void CalcScale(const QPaintDevice* device, int deviceWidth, int deviceHeight, double& scale, double worldWidth,
               double worldHeight);
// Device pixels of a world extent at a scale.
void CalcDeviceSizes(const QPaintDevice* device, int& deviceWidth, int& deviceHeight, double scale, double worldWidth,
                     double worldHeight);
// World extent of a device size at a scale.
void CalcWorldSizes(const QPaintDevice* device, int deviceWidth, int deviceHeight, double scale, double& worldWidth,
                    double& worldHeight);
// Picks the first scale of the list at which the window fits the rectangle less its margin (in
// per cent), re-centres the window on the whole rectangle at that scale and returns the scale's
// 1-based position; 0 (window unchanged) when none fits.
int CalcSkicaTransformation(const QPaintDevice* device, const TDRect& rect, int margin, TUWindow& window,
                            const int* scales, int count);

}  // namespace Scales
