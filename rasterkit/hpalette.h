// HPalette_cl: a logical palette made for the length of one operation and dropped when it ends;
// no palette (a null handle) when the colour count is 0.
#pragma once

#include <memory>

#include "rasterkit/log_palette.h"

class HPalette_cl {
public:
  HPalette_cl(unsigned short count, const RGBQUAD* palette)
      : palette_(count ? std::make_unique<LogPalette_cl>(count, palette) : nullptr) {}
  operator HPALETTE() const { return palette_.get(); }

private:
  std::unique_ptr<LogPalette_cl> palette_;
};
