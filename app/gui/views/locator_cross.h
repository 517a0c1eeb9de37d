// The cross lines through a locator's cursor in XOR, as its cross-lines echo draws them: for the
// echoes of the map view's own locators, which carry them.
#pragma once

#include <QRegion>

#include "viewkit/locator.h"
#include "viewkit/locator_panel.h"

inline void DrawLocatorCross(TLocator& locator) {
  TLocatorPanel* panel = locator.Media();
  if (!panel) return;
  const QRect client = panel->Get_ClientRect();
  panel->InvertArea(QRegion(locator.CursorX, client.top(), 1, client.height()));
  panel->InvertArea(QRegion(client.left(), locator.CursorY, client.width(), 1));
}
