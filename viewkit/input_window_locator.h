// TInputWindowLocator: the input of a window by its two corners; a rubber box from the first
// corner on, and the window normalised (minima first) when the second corner is in.
#pragma once

#include "viewkit/input_locator.h"

class TInputWindowLocator : public TInputLocator {
public:
  TInputWindowLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                      bool initFirst, TUWindow& window);

  TUPoint Corners[2] = {};  // the world buffer

private:
  void EvPointIndexChanged();
  void EvAction();
  void EvPaint();

  TUWindow& window_;
};
