// Test fixtures: small line-shape files and files on disk in a scratch folder of the test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vktest {

using Bytes = std::vector<std::uint8_t>;

// Ten shape units per millimetre, so one unit is one pixel on a canvas of ten pixels per millimetre.
inline constexpr int kMarkStep = 20;
inline constexpr int kMarkLength = 10;

// A line-shape file of `count` shapes. Shape k (0-based) draws at the first point of a line one
// horizontal stroke with pen 1, from k × kMarkStep to k × kMarkStep + kMarkLength pixels right of
// the point; the pen is as wide as the line.
Bytes MarkerShapeFile(int count);

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& file);

// A fresh folder under the temporary folder, removed with the object.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

}  // namespace vktest
