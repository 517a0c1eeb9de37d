// The three modal inputs over their locators.
#include "viewkit/locator_input.h"

#include "viewkit/input_points_locator.h"
#include "viewkit/input_window_locator.h"

namespace Locatorinput {

TLcResult InputPoint(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                     TUPoint& point) {
  TInputLocator locator(panel, menu, hint, echo, firstPoint, false);
  locator.SetFHint(hint);
  // With Count at 1 the first accepted point already triggers the action, and StopOnAction, true
  // by default, lets that end the input.
  locator.Count = 1;
  return locator.RunModal(&point);
}

TLcResult InputWindow(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, TUWindow& window) {
  TInputWindowLocator locator(panel, menu, hint, echo, firstPoint, initFirst, window);
  locator.SetFHint(hint);
  // The points are collected in the locator's own Corners; the caller's window reaches it only
  // through the constructor.
  return locator.RunModal(locator.Corners);
}

TLcResult InputPoints(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, const TLocator::TNotifyEvent& onChange, int& count, TUPoint* points,
                      int highIndex) {
  TInputPointsLocator locator(panel, menu, hint, echo, firstPoint, initFirst, onChange);
  locator.SetFHint(hint);
  const int capacity = highIndex + 1;
  // Keeps the request within the buffer: with highIndex 9 the capacity is 10, so a count of 4 asks
  // for 4 points, while 0 or 12 asks for 10.
  locator.Count = static_cast<unsigned>(count >= 1 && count <= capacity ? count : capacity);
  const TLcResult result = locator.RunModal(points);
  // Set whatever the result, so the requested number is overwritten and must be given again before
  // another call.
  count = static_cast<int>(locator.NCount());
  return result;
}

}  // namespace Locatorinput
