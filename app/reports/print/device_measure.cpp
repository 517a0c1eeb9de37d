// Millimetres and points on the device drawn on.
#include "app/reports/print/device_measure.h"

#include <QFont>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "utils/exception.h"

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
}  // namespace

double DeviceDotsPerMm(const QPaintDevice* device) {
  if (device) return device->logicalDpiX() / kMmPerInch;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return (screen ? screen->logicalDotsPerInchX() : 96.0) / kMmPerInch;
}

void TDeviceMeasure::SetDevice(const QPaintDevice* device) {
  DotsPerMmX = DeviceDotsPerMm(device);
  if (device) {
    DotsPerMmY = device->logicalDpiY() / kMmPerInch;
  } else {
    const QScreen* screen = QGuiApplication::primaryScreen();
    DotsPerMmY = (screen ? screen->logicalDotsPerInchY() : 96.0) / kMmPerInch;
  }
  DeviceSet = true;
}

int TDeviceMeasure::MmToDevice(double mm) const {
  if (!DeviceSet) throw Exception("Не е зададена трансформация.");
  return static_cast<int>(std::lround(mm * DotsPerMmX));
}

QFont TDeviceMeasure::OnDevice(const QFont& font) const {
  if (!DeviceSet) throw Exception("Не е зададена трансформация.");
  QFont sized(font);
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerInch / 96.0;
  sized.setPixelSize(std::max(1, static_cast<int>(std::lround(points * DotsPerMmX * kMmPerInch / kPointsPerInch))));
  return sized;
}
