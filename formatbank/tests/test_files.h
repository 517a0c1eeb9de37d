// Small files for the tests: written from UTF-8 text in Windows-1251, read back as bytes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "utils/cp1251.h"

namespace formatbank::test {

// One folder per process, so that tests run in parallel never share a file; removed at exit.
inline const std::filesystem::path& TempFolder() {
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("formatbank_tests_" + std::to_string(getpid()));
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

inline std::string TempPath(const std::string& name) {
  std::filesystem::create_directories(TempFolder());
  return (TempFolder() / name).string();
}

inline std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Each "\n" of the text becomes CR LF, as the writers of these files end their lines.
inline std::string WriteText(const std::string& name, const std::string& utf8) {
  std::string bytes;
  for (char c : cp1251::encode(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return WriteBytes(name, bytes);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fixture file kept with the tests, linked beside the test program by the build.
inline std::string DataPath(const std::string& name) {
  static const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "formatbank_test_data";
  return (folder / name).string();
}

}  // namespace formatbank::test
