// TDeviceMeasure: millimetres on paper as whole dots of the device drawn on. The frames and the
// out-of-frame texts take one density of that device, its logical dots per inch across, for every
// measure and font: a printer's two densities (logical and size-derived) need not agree, and a
// layout made with one and a drawing made with the other would part.
#pragma once

class QFont;
class QPaintDevice;

class TDeviceMeasure {
public:
  bool DeviceSet = false;
  double DotsPerMmX = 0;
  double DotsPerMmY = 0;  // kept; no measure uses it

  // The device's density; the screen's for none.
  void SetDevice(const QPaintDevice* device);
  // Rounded half away from zero; Exception "Не е зададена трансформация." before any device.
  int MmToDevice(double mm) const;
  // The font with the pixel height that its point size has on the device.
  QFont OnDevice(const QFont& font) const;
};

// The dots per millimetre across of the device, the screen's for none.
double DeviceDotsPerMm(const QPaintDevice* device);
