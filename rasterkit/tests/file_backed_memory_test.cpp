// A file-backed bitmap far larger than the memory it may take is written and read back row by row
// through the band buffer while the process's resident memory grows by a small part of the image.
// The image is 201 MB; only every 32nd row is written, so the file stays mostly a hole on disk. The
// full-size run (20 000 x 20 000 at 24 bits) is in bench/rasterkit_bench.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bitmap_fixture.h"

namespace file_backed_memory_test {

using namespace raster_test;

// The peak resident set of the process in kB, after the peak was reset (if the kernel can).
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

TEST(FileBackedMemoryTest, ImageLargerThanTheMemoryLimitPassesThroughBands) {
  constexpr std::uint32_t kSide = 8192;
  constexpr long kLimitKb = 32 * 1024;  // the image is 196 608 kB
  TempFolder folder;
  auto b = OnFile(24, kSide, kSide, folder.File("large.bmp"));
  std::uint32_t budget = 40000;  // a band of one row
  b->InitBuffer(budget);
  ASSERT_EQ(b->Bands().size(), kSide);
  const bool reset = ResetPeak();
  const long before = PeakResidentKb();
  std::vector<std::uint8_t> row = b->InitRow(kSide);
  const auto bytes = static_cast<std::uint32_t>(row.size());
  for (std::uint32_t r = 0; r < kSide; r += 32) {
    for (std::uint32_t c = 0; c < kSide; ++c) b->SetRowPixel(row.data(), Pattern(24, r, c), c);
    b->PutRow(bytes, row.data(), kSide, r, 0, nullptr, 0, nullptr);
  }
  b->ClearBuffer();
  b->InitBuffer(budget);
  std::uint64_t mismatches = 0;
  for (std::uint32_t r = 0; r < kSide; ++r) {
    b->GetRow(r, 0, kSide, bytes, row.data());
    for (std::uint32_t c = 0; c < kSide; c += 97) {
      const Pixel_un want = r % 32 == 0 ? Pattern(24, r, c) : Pixel_un{{0, 0, 0}};
      mismatches += !SamePixel(b->GetRowPixel(row.data(), c), want, 24);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  if (!reset || before < 0) GTEST_SKIP() << "the kernel cannot reset the peak resident set";
  EXPECT_LT(PeakResidentKb() - before, kLimitKb);
}

}  // namespace file_backed_memory_test
