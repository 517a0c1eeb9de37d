// TInputLocator: the locator that the modal input functions build on a canvas. It keeps a base hint
// and echo to come back to, starts from a given world point or the mouse position, and hides the
// user items of its menu while another locator runs over it.
#pragma once

#include "viewkit/locator.h"

class TInputLocator : public TLocator {
public:
  // firstPoint null: the input starts at the mouse position and initFirst is not used.
  TInputLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo, const TUPoint* firstPoint,
                bool initFirst);

  const QString& BaseHint() const { return baseHint_; }
  TEchoType BaseEcho() const { return baseEcho_; }

  // Runs the application's events until the locator stops; the result of the input.
  TLcResult RunModal(TUPoint* worldPoints);

private:
  void EvNest();
  void EvDeNest();

  QString baseHint_;
  TEchoType baseEcho_;
};
