// The view history.
#include "edkit/services/view_stack.h"

namespace {
constexpr TUWindow kNoWindow{0, 0, 0, 0};
}

TViewStack::TViewStack() : entries_(kInitialCapacity, kGrowth) {}

TViewStack* TViewStack::New() { return new TViewStack(); }

void TViewStack::Delete(TViewStack*& stack) {
  delete stack;
  stack = nullptr;
}

void TViewStack::SetWind(const TUWindow& window) {
  if (entries_.Count() > 0 && position_ != entries_.Count() - 1) {
    entries_[position_] = window;
    entries_.SetCount(position_ + 1);
    return;
  }
  entries_.Add(window);
  position_ = entries_.Count() - 1;
}

TUWindow TViewStack::GetPrevWind() {
  if (position_ <= 0) return kNoWindow;
  return entries_[--position_];
}

TUWindow TViewStack::GetNextWind() {
  if (!HaveNext()) return kNoWindow;
  return entries_[++position_];
}

bool TViewStack::HavePrev() const { return entries_.Count() > 0 && position_ > 0; }

bool TViewStack::HaveNext() const { return entries_.Count() > 0 && position_ < entries_.Count() - 1; }

void TViewStack::Clear() {
  position_ = 0;
  entries_.SetCount(0);
}
