// The input of a fuzz run as a file for the readers, which read files only: one per process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace fuzz_input {

// The bytes written over the process's file of that stem; its path.
inline const std::string& Write(const char* stem, const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/" + std::string(stem) + "_" + std::to_string(getpid()) + ".zem";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzz_input
