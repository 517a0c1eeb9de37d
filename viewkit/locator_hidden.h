// TLocatorHidden: takes the top locator off its panel for the life of a scope and shows it again at
// the end, so that its XOR echo is never drawn over a picture that changed beneath it. Nests.
#pragma once

#include "viewkit/locator_panel.h"

class TLocatorHidden {
public:
  explicit TLocatorHidden(TLocatorPanel& panel) : panel_(panel) { panel_.HideLocator(echo_, locator_); }
  ~TLocatorHidden() {
    try {
      panel_.ShowLocator(echo_, locator_);
    } catch (...) {
      // A figure handler that fails while the echo comes back must not end the program.
    }
  }
  TLocatorHidden(const TLocatorHidden&) = delete;
  TLocatorHidden& operator=(const TLocatorHidden&) = delete;

private:
  TLocatorPanel& panel_;
  TEchoType echo_ = enNone;
  TLocator* locator_ = nullptr;
};
