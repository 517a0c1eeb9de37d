// The device's resolution in pixels per millimetre and the roundings the tools use; every size given
// to a tool is converted with these.
#pragma once

#include <cmath>

class QPainter;

namespace tools {

struct PixelsPerMm {
  double x = 0;
  double y = 0;
};

// From the device's physical resolution (an image's dots per metre, exactly).
PixelsPerMm DevicePixelsPerMm(const QPainter& dc);

// Halves to even, the rounding of the system's conventions.
inline int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
// Halves away from zero, where the drawing rules say so.
inline int RoundAway(double v) { return static_cast<int>(std::round(v)); }
inline int Truncate(double v) { return static_cast<int>(v); }

}  // namespace tools
