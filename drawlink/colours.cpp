// The hexcone model of hue, saturation and brightness over red, green and blue fractions.
#include "drawlink/colours.h"

#include <cstdint>
#include <cstdlib>

#include <algorithm>
#include <cmath>

namespace drawlink {

const std::array<Colour, 256> kAciPalette = {
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,  // 0
    0x808080, 0xC0C0C0, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,  // 8
    0x00004C, 0x26264C, 0x000026, 0x131326, 0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5,  // 16
    0x001F7F, 0x3F4F7F, 0x00134C, 0x262F4C, 0x000926, 0x131726, 0x007FFF, 0x7FBFFF,  // 24
    0x0052A5, 0x527CA5, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26394C, 0x001326, 0x131C26,  // 32
    0x00BFFF, 0x7FDFFF, 0x007CA5, 0x5291A5, 0x005F7F, 0x3F6F7F, 0x00394C, 0x26424C,  // 40
    0x001C26, 0x132126, 0x00FFFF, 0x7FFFFF, 0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F,  // 48
    0x004C4C, 0x264C4C, 0x002626, 0x132626, 0x00FFBF, 0x7FFFDF, 0x00A57C, 0x52A591,  // 56
    0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00261C, 0x132621, 0x00FF7F, 0x7FFFBF,  // 64
    0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13261C,  // 72
    0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F,  // 80
    0x002609, 0x132617, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F,  // 88
    0x004C00, 0x264C26, 0x002600, 0x132613, 0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552,  // 96
    0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26, 0x092600, 0x175813, 0x7FFF00, 0xBFFF7F,  // 104
    0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26, 0x132600, 0x1C5813,  // 112
    0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552, 0x5F7F00, 0x6F7F3F, 0x394C00, 0x424C26,  // 120
    0x1C2600, 0x585813, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00, 0x7F7F3F,  // 128
    0x4C4C00, 0x4C4C26, 0x262600, 0x585813, 0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152,  // 136
    0x7F5F00, 0x7F6F3F, 0x4C3900, 0x7E4226, 0x261C00, 0x585813, 0xFF7F00, 0xFFBF7F,  // 144
    0xA55200, 0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x7E3926, 0x261300, 0x581C13,  // 152
    0xFF3F00, 0xFF9F7F, 0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300, 0x7E2F26,  // 160
    0x260900, 0x581713, 0xFF0000, 0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F,  // 168
    0x4C0000, 0x7E2626, 0x260000, 0x581313, 0xFF003F, 0xFF7F9F, 0xA50029, 0xA55267,  // 176
    0x7F001F, 0x7F3F4F, 0x4C0013, 0x7E262F, 0x260009, 0x581317, 0xFF007F, 0xFF7FBF,  // 184
    0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x7E2639, 0x260013, 0x58131C,  // 192
    0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642,  // 200
    0x26001C, 0x581358, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F,  // 208
    0x4C004C, 0x4C264C, 0x260026, 0x581358, 0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5,  // 216
    0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x1C0026, 0x581358, 0x7F00FF, 0xBF7FFF,  // 224
    0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39264C, 0x130026, 0x1C1358,  // 232
    0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C, 0x2F264C,  // 240
    0x090026, 0x171358, 0x000000, 0x656565, 0x666666, 0x999999, 0xCCCCCC, 0xFFFFFF,  // 248
};

int NearestAciIndex(Colour colour) {
  const auto component = [](Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  int best = 1, bestDistance = INT32_MAX;
  for (int k = 1; k < static_cast<int>(kAciPalette.size()); ++k) {
    const Colour p = kAciPalette[static_cast<std::size_t>(k)];
    int d = 0;
    for (const int shift : {0, 8, 16}) d += std::abs(component(colour, shift) - component(p, shift));
    if (d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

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
