// LogPalette_cl: a plain scan; palettes have at most 256 entries and the callers that map whole
// images map palettes, never pixels, through it.
#include "rasterkit/log_palette.h"

#include <cstdint>

unsigned short LogPalette_cl::Nearest(const RGBQUAD& colour) const {
  unsigned short best = 0;
  std::uint32_t bestDistance = UINT32_MAX;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int r = entries_[i].rgbRed - colour.rgbRed;
    const int g = entries_[i].rgbGreen - colour.rgbGreen;
    const int b = entries_[i].rgbBlue - colour.rgbBlue;
    const auto distance = static_cast<std::uint32_t>(r * r + g * g + b * b);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<unsigned short>(i);
      if (distance == 0) break;
    }
  }
  return best;
}
