// TNullPrintDevice: a paint device that measures as another one (size, densities, depth) and
// draws nothing, for a rehearsal of a print whose failure must leave the real device untouched.
#pragma once

#include <QPaintDevice>

#include <memory>

class QPaintEngine;

class TNullPrintDevice : public QPaintDevice {
public:
  explicit TNullPrintDevice(const QPaintDevice& like);
  ~TNullPrintDevice() override;

  QPaintEngine* paintEngine() const override;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  const QPaintDevice& like_;
  std::unique_ptr<QPaintEngine> engine_;
};
