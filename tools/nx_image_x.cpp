// Images are sized in millimetres of the device and placed by the alignment byte (twelfths of the
// size); unless told to stretch, a bitmap keeps its aspect ratio inside the box.
#include "tools/nx_image_x.h"

#include <QImage>
#include <QPainter>

#include "tools/device_metrics.h"
#include "tools/dib.h"
#include "tools/extent.h"
#include "tools/nx_embedded_obj.h"
#include "tools/nx_raster.h"
#include "tools/status_codes.h"

namespace tools {
namespace {

constexpr int kStretch = 0x200;

struct ImageBox {
  QPoint corner;  // relative to the point
  int width = 0;
  int height = 0;
};

ImageBox BoxOf(const QPainter& dc, double width, double height, int alignment) {
  const PixelsPerMm ppm = DevicePixelsPerMm(dc);
  ImageBox box{{}, Truncate(ppm.x * width), Truncate(ppm.y * height)};
  const int hn = (alignment >> 4) & 0x0F;
  const int vn = alignment & 0x0F;
  box.corner = QPoint(hn * -box.width / 12, vn * -box.height / 12);
  return box;
}

// number × numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator) {
  return RoundAway(static_cast<double>(number) * numerator / denominator);
}

}  // namespace

int NxImageX::DrawDIB(QPainter* dc, double width, double height, const QPoint* point, double angle, int flags,
                      const std::uint8_t* image, std::size_t imageSize) {
  if (dc == nullptr || point == nullptr || image == nullptr || !(width > 0) || !(height > 0)) return kBadArguments;
  if (imageSize < 2 || image[0] != 'B' || image[1] != 'M') return kBadArguments;
  if (angle != 0) return kNotSupported;
  const QImage bitmap = DecodeBitmapFile(image, imageSize);
  if (bitmap.isNull()) return kBadArguments;

  ImageBox box = BoxOf(*dc, width, height, flags & 0xFF);
  if (!(flags & kStretch) && box.width > 0 && box.height > 0) {
    const double bitmapRatio = static_cast<double>(bitmap.width()) / bitmap.height();
    const double boxRatio = static_cast<double>(box.width) / box.height;
    if (bitmapRatio != boxRatio) {
      if (bitmapRatio >= boxRatio)
        box.height = MulDiv(bitmap.height(), box.width, bitmap.width());
      else
        box.width = MulDiv(bitmap.width(), box.height, bitmap.height());
    }
  }
  StretchImage(*dc, QRect(*point + box.corner, QSize(box.width, box.height)), bitmap);
  return kOk;
}

int NxImageX::DrawHPD(QPainter*, double, double, const QPoint*, double, int, int, const void*, int, const TPENDATA*) {
  return kOk;
}

int NxImageX::CalculateImageXExtentPoints(QPainter* dc, double width, double height, const QPoint* point, double angle,
                                          int alignment, QPoint* out) {
  if (dc == nullptr || point == nullptr || out == nullptr) return kBadArguments;
  if (width < 1 || height < 1) {
    for (int k = 0; k < 5; ++k) out[k] = *point;
    return kBadArguments;
  }
  const ImageBox box = BoxOf(*dc, width, height, alignment & 0xFF);
  RotatedExtent(box.corner.x(), box.corner.y(), box.width, box.height, angle, *point, out);
  return kOk;
}

int NxImageX::DrawOLEObject(QPainter* dc, double width, double height, const QPoint* point, double angle, int alignment,
                            int dataSize, const void* data) {
  if (dc == nullptr || point == nullptr || data == nullptr || dataSize <= 0 || !(width > 0) || !(height > 0))
    return kBadArguments;
  if (angle != 0) return kNotSupported;
  NxEmbeddedObj object;
  if (!object.CreateFromData(dataSize, data)) return kBadArguments;
  const ImageBox box = BoxOf(*dc, width, height, alignment & 0xFF);
  const QPoint corner = *point + box.corner;
  object.SetDestinationRect(corner.x(), corner.y(), corner.x() + box.width, corner.y() + box.height);
  object.Draw(*dc);
  return kOk;
}

}  // namespace tools
