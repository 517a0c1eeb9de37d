// Conversions between the system's colour values (0x00BBGGRR), red/green/blue fractions and
// hue/saturation/brightness, for the colour runs of the reference table. The results land in the
// members, as the table reads them after each call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace drawlink {

// A colour value: red in the lowest byte, then green, then blue.
using Colour = std::uint32_t;

// The colours of the DXF colour indexes (ACI) 0 to 255, the one table that reading and writing
// share, as ezdxf has it: 1 to 9 the basic colours, 10 to 249 24 hues in ten shades, 250 to 255
// greys. Index 0 (by block) is black.
extern const std::array<Colour, 256> kAciPalette;
// The colour index 1 to 255 nearest to a colour (the sum of the differences of the components),
// the lowest of equals: a colour of the palette gives an index of exactly that colour.
int NearestAciIndex(Colour colour);

class Colours {
public:
  // Told of a conversion that has no result; the components keep their values. Unset, nothing is told.
  using ErrorHandler = std::function<void(const std::string& message)>;

  double Red = 0, Green = 0, Blue = 0;
  // Degrees from 0 to below 360, kAchromatic for a grey.
  double Hue = 0, Saturation = 0, Brightness = 0;
  Colour Color1 = 0;
  ErrorHandler on_error;

  static constexpr double kAchromatic = -1;

  // The top byte (the system colour codes) is ignored.
  void Convert_TColor_To_RGB(Colour c);
  void Convert_RGB_To_TColor(double r, double g, double b);
  // The hexcone model.
  void RGB_To_HSB(double r, double g, double b);
  void HSB_To_RGB(double h, double s, double v);
};

}  // namespace drawlink
