// TFixedWSelLocator: the user places a window of a given world size. A dashed rectangle of that
// size hangs at the cursor, tied to an anchor point by a line when there is one; the point clicked
// is the window's corner with the smaller coordinates. The echo is drawn in XOR on the panel's
// picture, so that drawing it twice leaves the picture as it was.
#pragma once

#include "viewkit/locator.h"

class TLocatorPanel;

class TFixedWSelLocator : public TLocator {
public:
  // anchor null: none (both coordinates 0). The first click completes the input unless Count is
  // raised.
  TFixedWSelLocator(TLocatorPanel* panel, const TUPoint* anchor, TUPoint size, const QString& prompt, QMenu* popup);

  // The rectangle echo at the cursor.
  void DrawRectangle();

  double dx;
  double dy;
  TUPoint Anchor;
};
