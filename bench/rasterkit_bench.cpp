// Writing and reading all rows of a file-backed 10 000 x 10 000 24-bit bitmap through its band
// buffer, against plain fwrite and fread of the same bytes row by row. The bitmap must reach at
// least half the plain speed; main prints the ratio from paired runs in the same process, then
// writes and reads a 20 000 x 20 000 bitmap (1.2 GB) and prints the peak resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired_runs.h"
#include "rasterkit/dibitmap.h"

namespace {

constexpr std::uint32_t kSide = 10000;

std::string TempName(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A description-only bitmap of the size: the window of a 1 x 1 bitmap may reach past its edges.
std::unique_ptr<DIBitmap_cl> Described(std::uint32_t side) {
  const std::uint8_t pixel[4] = {};
  DIBitmap_st d;
  d.width = d.height = 1;
  d.bitCount = 24;
  d.pixels = pixel;
  DIBitmap_cl tiny(d);
  return std::make_unique<DIBitmap_cl>(tiny, NxString(), DIB_INFO_ONLY, nullptr, 0, 0, side, side);
}

std::vector<std::uint8_t> RowOf(std::uint32_t side) {
  std::vector<std::uint8_t> row(DIBitmap_cl::RowBytesAlignedLong(24, side));
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7);
  return row;
}

// Writes every row through the band buffer, then reads every row back; answers a checksum.
std::uint64_t BitmapRoundTrip(std::uint32_t side, const std::string& name) {
  std::filesystem::remove(name);  // both sides start from no file: truncating a cached one costs
  std::vector<std::uint8_t> row = RowOf(side);
  const auto bytes = static_cast<std::uint32_t>(row.size());
  DIBitmap_cl bitmap(*Described(side), NxString(name.c_str()), 24, 0, nullptr);
  std::uint32_t budget = 0;
  bitmap.InitBuffer(budget);
  for (std::uint32_t r = 0; r < side; ++r) {
    row[0] = static_cast<std::uint8_t>(r);
    bitmap.PutRow(bytes, row.data(), side, r, 0, nullptr, 0, nullptr);
  }
  bitmap.ClearBuffer();
  bitmap.InitBuffer(budget);
  std::uint64_t sum = 0;
  for (std::uint32_t r = 0; r < side; ++r) {
    bitmap.GetRow(r, 0, side, bytes, row.data());
    sum += row[0] + row[bytes - 1];
  }
  bitmap.ClearBuffer();
  return sum;
}

std::uint64_t PlainRoundTrip(std::uint32_t side, const std::string& name) {
  std::filesystem::remove(name);
  std::vector<std::uint8_t> row = RowOf(side);
  std::FILE* out = std::fopen(name.c_str(), "wb");
  for (std::uint32_t r = 0; r < side; ++r) {
    row[0] = static_cast<std::uint8_t>(r);
    std::fwrite(row.data(), 1, row.size(), out);
  }
  std::fclose(out);
  std::FILE* in = std::fopen(name.c_str(), "rb");
  std::uint64_t sum = 0;
  for (std::uint32_t r = 0; r < side; ++r) {
    if (std::fread(row.data(), 1, row.size(), in) != row.size()) break;
    sum += row[0] + row.back();
  }
  std::fclose(in);
  return sum;
}

const std::string& BitmapFile() {
  static const std::string name = TempName("rasterkit_bench.bmp");
  return name;
}
const std::string& PlainFile() {
  static const std::string name = TempName("rasterkit_bench.raw");
  return name;
}

void BM_PlainRows(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainRoundTrip(kSide, PlainFile()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSide * kSide * 3);
}
BENCHMARK(BM_PlainRows)->Unit(benchmark::kMillisecond);

void BM_BitmapRows(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BitmapRoundTrip(kSide, BitmapFile()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSide * kSide * 3);
}
BENCHMARK(BM_BitmapRows)->Unit(benchmark::kMillisecond);

long PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto [plain, bitmap] = BestOfPairs(
      5, [] { return PlainRoundTrip(kSide, PlainFile()); }, [] { return BitmapRoundTrip(kSide, BitmapFile()); });
  std::printf(
      "All rows of a file-backed %u x %u 24-bit bitmap written and read: fwrite/fread %.0f ms, bitmap %.0f ms; "
      "bitmap/plain speed ratio %.2f (must be at least 0.5)\n",
      kSide, kSide, plain * 1e3, bitmap * 1e3, plain / bitmap);
  std::filesystem::remove(PlainFile());
  std::filesystem::remove(BitmapFile());
  // Peak resident memory from here on only: a reset of the high-water mark, where the kernel has it.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const std::string large = TempName("rasterkit_bench_large.bmp");
  const double seconds = Seconds([&] { return BitmapRoundTrip(20000, large); });
  std::printf("20000 x 20000 x 24 bit (%.2f GB) written and read row by row in %.1f s, peak resident %ld MB\n",
              std::filesystem::file_size(large) / 1e9, seconds, PeakResidentMb());
  std::filesystem::remove(large);
  benchmark::Shutdown();
  return 0;
}
