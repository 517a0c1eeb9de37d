// The window locator's handlers.
#include "viewkit/input_window_locator.h"

#include <algorithm>

// Takes two corners as points and writes the window they span to the caller's variable, which
// therefore has to outlive the locator.
TInputWindowLocator::TInputWindowLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo,
                                         const TUPoint* firstPoint, bool initFirst, TUWindow& window)
    : TInputLocator(panel, menu, hint, echo, firstPoint, initFirst), window_(window) {
  Count = 2;
  OnPointIndexChanged = [this](TLocator&) { EvPointIndexChanged(); };
  OnAction = [this](TLocator&) { EvAction(); };
  OnPaint = [this](TLocator&) { EvPaint(); };
}

void TInputWindowLocator::EvPointIndexChanged() { SetFEcho(NCount() >= 1 ? enRubberBox : BaseEcho()); }

void TInputWindowLocator::EvAction() {
  // The corners are read from here, so Corners has to be the buffer given to RunModal. Corners (5,
  // 1) and (2, 7) give the window (2, 1, 5, 7).
  const TUPoint& a = Corners[0];
  const TUPoint& b = Corners[1];
  window_ = TUWindow{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void TInputWindowLocator::EvPaint() { UpdateDevicePoints(); }
