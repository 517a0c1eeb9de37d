// Millimetres and points on the device drawn on.
#include "app/gui/reports/print/device_measure.h"

#include <QFont>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "utils/exception.h"

namespace {
// Turns millimetres and font sizes into whole dots of one device. SetDevice stores the densities,
// and the two measures then work from the stored across value. Without a device the primary
// screen's logical density is taken, and without a screen a fixed one.
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// The density of a process without a screen, and of a font given in pixels.
constexpr double kStandardDpi = 96.0;

double ScreenDpi(bool across) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return kStandardDpi;
  return across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
}  // namespace

double DeviceDotsPerMm(const QPaintDevice* device) {
  return (device ? device->logicalDpiX() : ScreenDpi(true)) / kMmPerInch;
}

void TDeviceMeasure::SetDevice(const QPaintDevice* device) {
  DotsPerMmX = DeviceDotsPerMm(device);
  DotsPerMmY = (device ? device->logicalDpiY() : ScreenDpi(false)) / kMmPerInch;
  DeviceSet = true;
}

int TDeviceMeasure::MmToDevice(double mm) const {
  if (!DeviceSet) throw Exception("Не е зададена трансформация.");
  // At 96 dots per inch 3 mm is 11.34 dots and gives 11.
  return static_cast<int>(std::lround(mm * DotsPerMmX));
}

QFont TDeviceMeasure::OnDevice(const QFont& font) const {
  if (!DeviceSet) throw Exception("Не е зададена трансформация.");
  QFont sized(font);
  // pointSizeF is -1 for a font set in pixels, so its pixel size becomes points first: 16 pixels
  // give 12 points.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerInch / kStandardDpi;
  sized.setPixelSize(std::max(1, static_cast<int>(std::lround(points * DotsPerMmX * kMmPerInch / kPointsPerInch))));
  return sized;
}
