// TViewStack: the history of the world windows a view has shown, for stepping back to the
// previous view and on to the next one.
#pragma once

#include "utils/coordinates.h"
#include "utils/local_array.h"

class TViewStack {
public:
  static constexpr int kInitialCapacity = 10;
  static constexpr int kGrowth = 10;

  TViewStack();
  static TViewStack* New();
  static void Delete(TViewStack*& stack);

  // Recording while stepped back replaces the window stepped back to and drops the newer ones.
  void SetWind(const TUWindow& window);
  // The window stepped to, or the all-zero window when there is none.
  TUWindow GetPrevWind();
  TUWindow GetNextWind();
  bool HavePrev() const;
  bool HaveNext() const;
  void Clear();

  int Position() const { return position_; }
  const TLocalArray<TUWindow, 0>& Entries() const { return entries_; }

private:
  int position_ = 0;
  TLocalArray<TUWindow, 0> entries_;
};
