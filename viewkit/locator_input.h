// The modal input of a point, a window or a list of points on a map canvas: each function runs a
// locator of its own until it stops, keeping the user interface alive meanwhile, and returns how
// the input ended (lcEnd complete, lcUserEnd ended by the user, lcCancel cancelled).
#pragma once

#include <QString>

#include "utils/transform_helpers.h"
#include "viewkit/locator.h"

class QMenu;
class TLocatorPanel;

namespace Locatorinput {

TLcResult InputPoint(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                     TUPoint& point);
// The window comes back normalised: XMin <= XMax, YMin <= YMax.
TLcResult InputWindow(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, TUWindow& window);
// Takes at most highIndex + 1 points into points, or count of them when count is 1 to that;
// count returns the number entered.
TLcResult InputPoints(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, const TLocator::TNotifyEvent& onChange, int& count, TUPoint* points,
                      int highIndex);

}  // namespace Locatorinput
