// TPulseScope: ends the layer's progress reports however a sweep leaves.
#pragma once

#include "layerstore/layer.h"

class TPulseScope {
public:
  TPulseScope(TLayer& layer, unsigned kind, const TUWindow& window, int mode = 0) : layer_(layer) {
    layer_.InitPulseFunc(kind, window, mode);
  }
  ~TPulseScope() {
    try {
      layer_.EndPulseFunc();
    } catch (...) {
      // An error of the last progress message is of no interest.
    }
  }
  TPulseScope(const TPulseScope&) = delete;
  TPulseScope& operator=(const TPulseScope&) = delete;

private:
  TLayer& layer_;
};
