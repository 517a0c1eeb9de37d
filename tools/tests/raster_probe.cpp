// Pixel questions of the drawing tests.
#include "raster_probe.h"

namespace tools::test {

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Qt takes dots per metre: 10 pixels per millimetre become 10000. Tools that turn millimetres
  // into pixels depend on this.
  image.setDotsPerMeterX(kPixelsPerMm * 1000);
  image.setDotsPerMeterY(kPixelsPerMm * 1000);
  image.fill(kWhite);
  return image;
}

// Red goes to the lowest byte and alpha is dropped: qRgb(0, 128, 0) gives 0x008000, qRgb(255, 0,
// 0) gives 0x0000FF.
std::uint32_t Ref(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }

bool IsInk(const QImage& image, int x, int y) { return image.rect().contains(x, y) && image.pixel(x, y) != kWhite; }

bool IsColor(const QImage& image, int x, int y, QRgb rgb) {
  // An RGB32 image reports its pixels as opaque, so the alpha is forced on before comparing.
  return image.rect().contains(x, y) && image.pixel(x, y) == (rgb | 0xFF000000);
}

int InkCount(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += IsInk(image, x, y) ? 1 : 0;
  return n;
}

QRect InkBounds(const QImage& image) {
  // A null QRect adds nothing to a union, so the first ink pixel sets the bounds.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (IsInk(image, x, y)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace tools::test
