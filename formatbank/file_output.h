// The save a writer's destructor makes of what was never saved (each save is whole, through
// utils/atomic_save.h). Internal to the library.
#pragma once

#include <exception>

namespace formatbank {

// A save from a destructor: its failure throws, unless the destructor runs while an exception
// unwinds, when a second one would end the program.
template <class Save>
void SaveFromDestructor(Save save) {
  if (std::uncaught_exceptions() == 0) return save();
  try {
    save();
  } catch (...) {
  }
}

}  // namespace formatbank
