// TProgressScope: an operation for as long as it shows its progress. A progress lets the window
// events run while its operation changes the map, and the program's views must not draw a map that
// is half changed at every step: the process's listener (the program's document manager) hears
// when the first scope begins and when the last one ends, and holds the views meanwhile.
#pragma once

class ProgressScopeListener {
public:
  virtual void ProgressBegins() = 0;
  virtual void ProgressEnds() = 0;

protected:
  ~ProgressScopeListener() = default;
};

class TProgressScope {
public:
  TProgressScope();
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

  // Whether any scope lasts.
  static bool Active();
  // Sets the listener of the process and returns the one before it; null hears nothing.
  static ProgressScopeListener* SetListener(ProgressScopeListener* listener);
};
