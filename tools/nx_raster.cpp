// Bitmaps are stretched without smoothing, as the window system's colour-on-colour mode does.
#include "tools/nx_raster.h"

#include <QImage>
#include <QPainter>

#include <limits>

#include "tools/dib.h"
#include "tools/status_codes.h"

namespace tools {

void StretchImage(QPainter& dc, const QRect& rect, const QImage& image) {
  const bool smooth = dc.testRenderHint(QPainter::SmoothPixmapTransform);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
  dc.drawImage(rect, image);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

int NxRaster::DrawBmp(QPainter* dc, const QRect& rect, const QImage* bitmap) {
  if (dc == nullptr || bitmap == nullptr) return kBadArguments;
  if (bitmap->isNull()) return kOk;
  StretchImage(*dc, rect, *bitmap);
  return kOk;
}

int NxRaster::DrawBits(QPainter* dc, const QRect& rect, const TBitmapInfoHeader* header, const void* bits,
                       const TRgbQuad* palette) {
  if (dc == nullptr || header == nullptr || bits == nullptr) return kBadArguments;
  if (header->Width == 0 || header->Height == 0) return kOk;
  const TRgbQuad* colours =
      palette != nullptr
          ? palette
          : reinterpret_cast<const TRgbQuad*>(reinterpret_cast<const std::uint8_t*>(header) + header->Size);
  const QImage image =
      DecodeDib(*header, colours, static_cast<const std::uint8_t*>(bits), std::numeric_limits<std::size_t>::max());
  if (image.isNull()) return kDeviceFailure;
  StretchImage(*dc, rect, image);
  return kOk;
}

}  // namespace tools
