// TFind: one window search over a kind object that keeps its own search state, so that several
// searches can share one kind object.
#pragma once

#include "layerstore/primitive.h"

class TFind {
public:
  TFind() = default;
  bool FindFirst(TPrimitive* prim, const TUWindow& window, int flags, const TBits* hidden);
  bool FindNext();

private:
  TPrimitive* prim_ = nullptr;
  TSearchPrms prms_{};
};
