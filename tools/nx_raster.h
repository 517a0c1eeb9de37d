// The raster tool: stretches a bitmap, or a device-independent bitmap given by its parts, into a
// device rectangle.
#pragma once

#include "tools/drawing_tools.h"

namespace tools {

class NxRaster final : public IRaster {
public:
  void Free() override { delete this; }
  int DrawBmp(QPainter* dc, const QRect& rect, const QImage* bitmap) override;
  // Without a palette the colour table follows the header in memory, as in a packed bitmap.
  int DrawBits(QPainter* dc, const QRect& rect, const TBitmapInfoHeader* header, const void* bits,
               const TRgbQuad* palette) override;
};

// Stretches the image into the rectangle pixel for pixel (no smoothing: colour on colour).
void StretchImage(QPainter& dc, const QRect& rect, const QImage& image);

}  // namespace tools
