// TInputPointsLocator: the input of a list of points; a rubber band from the last point, and the
// polyline entered so far drawn in XOR, every point of it.
#pragma once

#include "viewkit/input_locator.h"

class TInputPointsLocator : public TInputLocator {
public:
  TInputPointsLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, const TNotifyEvent& onChange);

private:
  void EvPointIndexChanged();
  void EvPaint();
  void EvDPoint(const TDPoint& dp);
  TDPoint DevicePoint(unsigned i) const;

  TNotifyEvent onChange_;
};
