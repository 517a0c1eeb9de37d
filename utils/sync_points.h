// The points where the program makes a file durable (a sync, a rename or removal that a commit rests
// on). A test may watch them to kill the program at each one and check that every file it finds
// afterwards is whole; nothing watches them in the program.
#pragma once

#include <atomic>

namespace sync_points {

using Observer = void (*)();

inline std::atomic<Observer>& ObserverSlot() {
  static std::atomic<Observer> observer{nullptr};
  return observer;
}

// Called before each such step; null stops the watching.
inline void SetObserver(Observer observer) { ObserverSlot().store(observer); }

inline void Reached() {
  if (const Observer observer = ObserverSlot().load()) observer();
}

}  // namespace sync_points
