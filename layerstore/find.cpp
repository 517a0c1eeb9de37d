// TFind: puts its search state into the shared kind object before each step and takes it out after.
#include "layerstore/find.h"

bool TFind::FindFirst(TPrimitive* prim, const TUWindow& window, int flags, const TBits* hidden) {
  prim_ = prim;
  if (!prim_) return false;
  const bool found = prim_->FindFirst(window, flags, hidden);
  if (found) prim_->GetSearchPrms(prms_);
  return found;
}

bool TFind::FindNext() {
  if (!prim_) return false;
  prim_->SetSearchPrms(prms_);
  const bool found = prim_->FindNext();
  if (found)
    prim_->GetSearchPrms(prms_);
  else
    prim_ = nullptr;
  return found;
}
