// Resolution of the painter's device.
#include "tools/device_metrics.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace tools {

PixelsPerMm DevicePixelsPerMm(const QPainter& dc) {
  const QPaintDevice* device = dc.device();
  if (device == nullptr) return {};
  if (device->devType() == QInternal::Image) {
    // An image keeps its resolution in dots per metre; the dpi figures are rounded.
    const auto* image = static_cast<const QImage*>(device);
    return {image->dotsPerMeterX() / 1000.0, image->dotsPerMeterY() / 1000.0};
  }
  return {device->physicalDpiX() / 25.4, device->physicalDpiY() / 25.4};
}

}  // namespace tools
