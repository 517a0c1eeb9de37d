// LogPalette_cl: the logical palette the bitmap library finds nearest colours in, standing in for
// the window system's palette object. HPALETTE is its handle as the library passes it around; a
// null handle is a bitmap without palette.
#pragma once

#include <vector>

#include "utils/rgb_quad.h"

class LogPalette_cl {
public:
  LogPalette_cl(unsigned short count, const RGBQUAD* palette) : entries_(palette, palette + count) {}

  // The entry nearest to the colour in red, green and blue; of equally near entries the first.
  unsigned short Nearest(const RGBQUAD& colour) const;

private:
  std::vector<RGBQUAD> entries_;
};

using HPALETTE = const LogPalette_cl*;
