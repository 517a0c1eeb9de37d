// Writing a DXF drawing of 1 000 000 polyline vertices (1 000 polylines of 1 000), against a plain
// loop that formats the same groups with std::to_chars and writes them with fwrite. The writer
// must take at most 1.5 times the loop; main prints the ratio measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_polylines.h"
#include "utils/cp1251.h"

namespace {

using namespace drawlink;

constexpr int kPolylines = 1000, kVerticesEach = 1000;
const std::string kLayer = "Граници";

// Built once and then only read, so the plain loop and the writer work from the same entities in
// memory.
const DXF_Object& Drawing() {
  static const auto drawing = [] {
    auto d = std::make_unique<DXF_Object>();
    d->create_or_find_layer(kLayer);
    std::vector<Point3D> points(kVerticesEach);
    for (int p = 0; p < kPolylines; ++p) {
      // Steps are multiples of 1/8, so three decimals print the coordinates exactly: p = 1, i = 2
      // gives x = 8500012.75, y = 4500006.5, z = 1.
      for (int i = 0; i < kVerticesEach; ++i)
        points[i] = {8500000 + p * 12.5 + i * 0.125, 4500000 + p * 7.25 - i * 0.375, i % 7 * 0.5};
      d->add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, kVerticesEach, points.data(), 1, false), kLayer);
    }
    return d;
  }();
  return *drawing;
}

std::string PathOf(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The groups of the polylines alone, formatted and written as plainly as it gets; synced, the
// file reaches the disk before the loop ends, as a save's must.
int PlainLoop(bool synced = false) {
  // Encoded once, outside the loop: the seven letters take 7 bytes in CP1251 instead of 14 in
  // UTF-8.
  const std::string layer = cp1251::encode(kLayer);
  std::FILE* f = std::fopen(PathOf("drawlink_bench_plain.dxf").c_str(), "wb");
  std::vector<char> buffer(1 << 18);
  std::size_t size = 0;
  const auto group = [&](int code, auto write) {
    // One group must fit in the 512 bytes kept free, since nothing checks the room again while it
    // is written. The longest allowed is a 400-character number with its code and two line ends.
    if (buffer.size() - size < 512) {
      std::fwrite(buffer.data(), 1, size, f);
      size = 0;
    }
    // A group is its code and its value, each on a line ended by CR LF: code 70 with value 32
    // becomes "70", CR LF, "32", CR LF, 8 bytes.
    char* at = std::to_chars(buffer.data() + size, buffer.data() + buffer.size(), code).ptr;
    *at++ = '\r', *at++ = '\n';
    // The callback writes at the position given and returns the one after its last character, from
    // which the new size is counted.
    at = write(at);
    *at++ = '\r', *at++ = '\n';
    size = static_cast<std::size_t>(at - buffer.data());
  };
  // The writer returned holds the string by reference, so the string must live until the group is
  // written.
  const auto text = [](const std::string& s) { return [&s](char* at) { return std::copy(s.begin(), s.end(), at); }; };
  const auto integer = [](int v) { return [v](char* at) { return std::to_chars(at, at + 24, v).ptr; }; };
  // Fixed notation with three decimals, 0.5 as 0.500. Even the largest double needs 309 digits
  // before the point, so 400 characters suffice.
  const auto real = [](double v) {
    return [v](char* at) { return std::to_chars(at, at + 400, v, std::chars_format::fixed, 3).ptr; };
  };
  const std::string polyline = "POLYLINE", vertex = "VERTEX", seqend = "SEQEND";
  for (const Entity_List* list : Drawing().layer_lists[0]->entity_lists)
    for (const auto& e : list->entities) {
      // The downcast is unchecked and holds because Drawing() adds nothing but Polyline_ entities.
      const auto& p = static_cast<const Polyline_&>(*e);
      group(0, text(polyline));
      group(8, text(layer));
      group(62, integer(p.colour_index));
      group(66, integer(1));
      group(70, integer(8));
      for (const Point3D& v : p.vertex_block) {
        group(0, text(vertex));
        group(8, text(layer));
        group(70, integer(32));
        group(10, real(v.x));
        group(20, real(v.y));
        group(30, real(v.z));
      }
      group(0, text(seqend));
    }
  // Groups flush only when room runs short, so the last part of the buffer is still waiting here.
  std::fwrite(buffer.data(), 1, size, f);
  if (synced) ::fdatasync(fileno(f));
  std::fclose(f);
  return 0;
}

int WriteDrawing() {
  Drawing().save_to_file(PathOf("drawlink_bench.dxf"));
  return 0;
}

void BM_PlainLoop(benchmark::State& state) {
  for (auto _ : state) PlainLoop();
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_WriteDrawing(benchmark::State& state) {
  for (auto _ : state) WriteDrawing();
}
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Drawing();  // built before any timing
  benchmark::RunSpecifiedBenchmarks();
  // Each pairing times the writer anew, so either ratio compares it with a loop measured in turn
  // with it, under like conditions.
  const auto [plain, writer] = BestOfPairs(
      7, [] { return PlainLoop(); }, WriteDrawing);
  const auto [synced, writerAgain] = BestOfPairs(
      7, [] { return PlainLoop(true); }, WriteDrawing);
  // The size is read from the file the last WriteDrawing left, so the files may be removed only
  // after this.
  std::printf(
      "DXF of %d polyline vertices, %.1f MB: plain loop %.1f ms, writer %.1f ms; writer/loop time ratio %.2f "
      "(must be at most 1.5); the loop with its file synced %.1f ms, writer over it %.2f\n",
      kPolylines * kVerticesEach, std::filesystem::file_size(PathOf("drawlink_bench.dxf")) / 1e6, plain * 1e3,
      writer * 1e3, writer / plain, synced * 1e3, writerAgain / synced);
  std::filesystem::remove(PathOf("drawlink_bench.dxf"));
  std::filesystem::remove(PathOf("drawlink_bench_plain.dxf"));
  benchmark::Shutdown();
  return 0;
}
