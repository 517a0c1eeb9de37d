// How the writers put their files on disk: the whole file in one write, and the save a destructor
// makes of what was never saved. Internal to the library.
#pragma once

#include <exception>
#include <fstream>
#include <string>

#include "utils/exception.h"

namespace formatbank {

// Replaces the file with bytes; throws Exception when it cannot be written.
inline void WriteWholeFile(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Exception("Файлът " + fileName + " не може да се запише");
}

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
