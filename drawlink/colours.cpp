// The hexcone model of hue, saturation and brightness over red, green and blue fractions.
#include "drawlink/colours.h"

#include <algorithm>
#include <cmath>

namespace drawlink {

namespace {

constexpr double kComponentMax = 255;
constexpr double kSextant = 60;
constexpr double kFullTurn = 360;

int ComponentByte(double fraction) {
  // To the nearest integer, halves to the even one; only the low byte is kept.
  return static_cast<int>(static_cast<long long>(std::nearbyint(fraction * kComponentMax)) & 0xFF);
}

}  // namespace

void Colours::Convert_TColor_To_RGB(Colour c) {
  Red = (c & 0xFF) / kComponentMax;
  Green = ((c >> 8) & 0xFF) / kComponentMax;
  Blue = ((c >> 16) & 0xFF) / kComponentMax;
}

void Colours::Convert_RGB_To_TColor(double r, double g, double b) {
  Color1 = static_cast<Colour>(ComponentByte(r) | ComponentByte(g) << 8 | ComponentByte(b) << 16);
}

void Colours::RGB_To_HSB(double r, double g, double b) {
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  Brightness = max;
  Saturation = max != 0 ? (max - min) / max : 0;
  if (Saturation == 0) {
    Hue = kAchromatic;
    return;
  }
  const double d = max - min;
  if (r == max)
    Hue = (g - b) / d;
  else if (g == max)
    Hue = 2 + (b - r) / d;
  else
    Hue = 4 + (r - g) / d;
  Hue *= kSextant;
  if (Hue < 0) Hue += kFullTurn;
}

void Colours::HSB_To_RGB(double h, double s, double v) {
  if (s == 0) {
    if (h != kAchromatic) {
      if (on_error) on_error("Colour convertion error");
      return;
    }
    Red = Green = Blue = v;
    return;
  }
  if (h == kFullTurn) h = 0;
  h /= kSextant;
  const double i = std::floor(h), f = h - i;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const int sextant = i >= 0 && i <= 5 ? static_cast<int>(i) : -1;
  switch (sextant) {
    case 0: Red = v, Green = t, Blue = p; break;
    case 1: Red = q, Green = v, Blue = p; break;
    case 2: Red = p, Green = v, Blue = t; break;
    case 3: Red = p, Green = q, Blue = v; break;
    case 4: Red = t, Green = p, Blue = v; break;
    case 5: Red = v, Green = p, Blue = q; break;
    default: break;  // a hue outside the circle leaves the components as they are
  }
}

}  // namespace drawlink
