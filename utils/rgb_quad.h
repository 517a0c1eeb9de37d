// A palette entry in the byte order of BMP files and of the layer's raster palette: blue, green,
// red, reserved. The layer database and the bitmap library exchange palettes of it.
#pragma once

#include <cstdint>

struct tagRGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;

  friend bool operator==(const tagRGBQUAD&, const tagRGBQUAD&) = default;
};
static_assert(sizeof(tagRGBQUAD) == 4);

using RGBQUAD = tagRGBQUAD;
