// Reading and writing a ZEM file of 100 000 contours (each with its boundary line, label text and
// property row), against merely reading the file's lines with std::getline. Reading must reach at
// least a third of the getline speed; main prints the ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/paired_runs.h"
#include "formatbank/zem_reader.h"
#include "formatbank/zem_writer.h"

namespace {

using namespace formatbank;

constexpr int kContours = 100000;

void WriteMap(const std::string& path) {
  TZemWriter w(path, nullptr, nullptr);
  w.StartHEADER();
  w.PutVERSION(2);
  w.PutEKNM(68134);
  w.PutNAME("Карта");
  w.PutPROGRAM("bench");
  w.PutDATE(TDateTime{45000});
  w.PutSCALE(1000);
  w.PutFIRM("Фирма");
  w.PutREFERENCE(8500000, 4500000);
  w.PutWINDOW(8500000, 4500000, 8600000, 4600000);
  w.PutPLANDATE(TDateTime{40000});
  w.PutPLANNOMER("1");
  w.PutPLANSIGN("A");
  w.PutCOORDTYPE(1, "1970");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  for (int i = 0; i < kContours; ++i) {
    const double x = 8500000 + (i % 300) * 20.125, y = 4500000 + (i / 300) * 20.375;
    const LinePoint ring[] = {{4 * i + 1, x, y, 1},
                              {4 * i + 2, x + 20, y, 1},
                              {4 * i + 3, x + 20, y + 20, 1},
                              {4 * i + 4, x, y + 20, 1},
                              {4 * i + 1, x, y, 1}};
    w.PutLINE(i + 1, 1, 0, kMissingReal, ring, 5);
    const int line = i + 1;
    w.PutCONTUR(i + 1, 33, x + 10, y + 10, &line, 1);
    w.PutTEXT(i + 1, 1, x + 10, y + 10, 1.5, "Имот " + std::to_string(i), "", "", "", kMissingInt);
  }
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(kContours);
  w.PutNUMCONTURS(kContours);
  w.PutNUMTEXTS(kContours);
  w.EndControl();
  for (int i = 0; i < kContours; ++i)
    w.PutIMOTI(i + 1, 1, i / 1000, i % 100, 1, 12, 3, kMissingInt, std::to_string(i % 50), "", 400.25);
}

const std::string& MapPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "formatbank_bench.zem").string();
    WriteMap(p);
    return p;
  }();
  return path;
}

// Takes what an import takes, so that the values are really produced.
class Import : public TZEMReader {
 public:
  using TZEMReader::TZEMReader;
  double sum = 0;

 protected:
  void PutLINE(int a, int, int, double, const LinePoint* p, int count, const std::string&) override {
    sum += a + (count ? p[count - 1].x : 0);
  }
  void PutCONTUR(int a, int, double x, double, const int*, int, const std::string&) override { sum += a + x; }
  void PutTEXT(int, int, double, double, double, const std::string& text, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {
    sum += static_cast<double>(text.size());
  }
  void PutIMOTI(int ident, int, int, int, int, int, int, int, const std::string&, const std::string&, double area,
                int) override {
    sum += ident + area;
  }
};

std::size_t GetlineOnce() {
  std::ifstream in(MapPath(), std::ios::binary);
  std::size_t chars = 0;
  for (std::string line; std::getline(in, line);) chars += line.size();
  return chars;
}

double ReadOnce() {
  Import reader(MapPath(), nullptr, nullptr);
  reader.Execute();
  return reader.sum;
}

void BM_GetlineLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetlineOnce());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(MapPath())));
}
BENCHMARK(BM_GetlineLines)->Unit(benchmark::kMillisecond);

void BM_ReadZem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(MapPath())));
}
BENCHMARK(BM_ReadZem)->Unit(benchmark::kMillisecond);

int WriteOnce() {
  static const std::string path = (std::filesystem::temp_directory_path() / "formatbank_bench_out.zem").string();
  WriteMap(path);
  return 0;
}

void BM_WriteZem(benchmark::State& state) {
  for (auto _ : state) WriteOnce();
}
BENCHMARK(BM_WriteZem)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MapPath();  // generated before any timing
  benchmark::RunSpecifiedBenchmarks();
  const auto [getline, read] = BestOfPairs(15, GetlineOnce, ReadOnce);
  double write = 1e9;
  for (int i = 0; i < 5; ++i) write = std::min(write, Seconds(WriteOnce));
  std::printf(
      "ZEM of %d contours, %.1f MB: getline %.1f ms, reader %.1f ms, writer %.1f ms; reader/getline speed "
      "ratio %.2f (must be at least 0.33)\n",
      kContours, std::filesystem::file_size(MapPath()) / 1e6, getline * 1e3, read * 1e3, write * 1e3,
      getline / read);
  benchmark::Shutdown();
  return 0;
}
