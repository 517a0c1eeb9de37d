// The points locator's handlers: the hint with the point number, the growing XOR polyline.
#include "viewkit/input_points_locator.h"

#include <QPainter>

#include "viewkit/locator_panel.h"

TInputPointsLocator::TInputPointsLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo,
                                         const TUPoint* firstPoint, bool initFirst, const TNotifyEvent& onChange)
    : TInputLocator(panel, menu, hint, echo, firstPoint, initFirst), onChange_(onChange) {
  OnPointIndexChanged = [this](TLocator&) { EvPointIndexChanged(); };
  OnPaint = [this](TLocator&) { EvPaint(); };
  OnDPoint = [this](TLocator&, TDPoint& dp, bool&) { EvDPoint(dp); };
}

void TInputPointsLocator::EvPointIndexChanged() {
  if (NCount() >= 1) {
    SetFEcho(enRubberBand);
    SetFHint(BaseHint() + QString::asprintf(" Point %d of %d", NCount() + 1, Count));
  } else {
    SetFEcho(BaseEcho());
    SetFHint(BaseHint());
  }
  if (onChange_) onChange_(*this);
}

TDPoint TInputPointsLocator::DevicePoint(unsigned i) const {
  TDPoint d{0, 0};
  Media()->WorldToDevicePnts(&UPoints[i], 1, &d);
  return d;
}

// Each segment is drawn on its own, as EvDPoint drew it, so that the XOR erases it exactly.
void TInputPointsLocator::EvPaint() {
  UpdateDevicePoints();
  if (NCount() < 2) return;
  PaintXor([&](QPainter& p) {
    TDPoint a = DevicePoint(0);
    for (unsigned i = 1; i < NCount(); ++i) {
      const TDPoint b = DevicePoint(i);
      p.drawLine(a.X, a.Y, b.X, b.Y);
      a = b;
    }
  });
}

void TInputPointsLocator::EvDPoint(const TDPoint& dp) {
  if (NCount() < 1) return;
  const TDPoint last = DevicePoint(NCount() - 1);
  PaintXor([&](QPainter& p) { p.drawLine(last.X, last.Y, dp.X, dp.Y); });
}
