// Building the line-shape fixtures byte by byte, in the file's little-endian layout.
#include "shape_file_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace vktest {
namespace shape_file_fixture {

void Put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Entry header: start/inner/end figures only, ten units per mm, pen 1 at 100 % of the line width,
// the segment-end pair at 10, the triple at 12 whose first element follows the header.
Bytes MarkerEntry(int k) {
  Bytes e{0, 4, 10, 100, 100, 100, 1, 0, 10, 12, 0, 0, 3, 0, 0};
  const std::uint8_t points = 2;
  e.push_back(2 + 4 * points);  // the commands follow the points
  e.push_back(points);
  for (int x : {k * kMarkStep, k * kMarkStep + kMarkLength}) Put16(e, x), Put16(e, 0);
  for (std::uint8_t c : {1, 0, 0, 0, 1, 0}) e.push_back(c);  // line, pen 1, no offset, 0 to 1; end
  return e;
}

}  // namespace shape_file_fixture
using namespace shape_file_fixture;

Bytes MarkerShapeFile(int count) {
  Bytes file(8 + 4 * static_cast<std::size_t>(count), 0);
  file[4] = 18003 & 0xFF;
  file[5] = 18003 >> 8;
  file[6] = static_cast<std::uint8_t>(count & 0xFF);
  file[7] = static_cast<std::uint8_t>(count >> 8);
  for (int k = 0; k < count; ++k) {
    Put32(file, 8 + 4 * static_cast<std::size_t>(k), static_cast<std::uint32_t>(file.size()));
    const Bytes entry = MarkerEntry(k);
    file.insert(file.end(), entry.begin(), entry.end());
  }
  Put32(file, 0, static_cast<std::uint32_t>(file.size()));
  return file;
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("viewkit_tests_" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace vktest
