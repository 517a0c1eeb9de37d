// The KOR, Q97, CAD4 and ZEM imports of a surveyor's dense detail points: n points within one
// square metre (a centimetre grid) against the same n points 10 m apart, into fresh maps, paired in
// one process. The box index of a layer works in whole metres, so every point of the dense file
// meets every other in it; the import must stay within 1.5 times the spread file and grow at most
// 2.2 times for twice the points. `--points=N` sets the smallest count of the point formats (800 by
// default), `--layer-points=N` that of the CAD4 and ZEM files (1000 by default): N, 2N and 4N run.
// The CAD4 chains case imports N, 2N and 4N short lines within one square metre against the same
// lines 10 m apart: within 1.2.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/point_imports.h"
#include "app/core/import/q97_import.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/import/zem_import.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"

namespace {

int points = 800;
int layerPoints = 1000;
constexpr int kPairs = 3;
constexpr double kDenseLimit = 1.5;
constexpr double kDenseChainsLimit = 1.2;
constexpr double kGrowthLimit = 2.2;

// The grid of n points of that step from (4500.3, 8500.2), as the lines of a file.
template <class Line>
std::string WriteGrid(const std::filesystem::path& folder, int n, double step, const char* name, const char* header,
                      Line line) {
  const std::string path = (folder / name).string();
  std::ofstream out(path, std::ios::binary);
  out << header;
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  for (int i = 0; i < n; ++i) out << line(i + 1, 4500.3 + (i % side) * step, 8500.2 + (i / side) * step);
  return path;
}

// A KOR file: the lines give y x.
std::string WriteKor(const std::filesystem::path& folder, int n, double step, const char* name) {
  return WriteGrid(folder, n, step, name, "points\r\nPAR KORSYS 2 NZON 0\r\nNo Y X\r\n",
                   [](int number, double x, double y) {
                     char line[128];
                     std::snprintf(line, sizeof line, "TT%d 1 %.4f %.4f 3 512.250\r\n", number, y, x);
                     return std::string(line);
                   });
}

// A Q97 file of G records of the cadastre layer: the lines give y x.
std::string WriteQ97(const std::filesystem::path& folder, int n, double step, const char* name) {
  return WriteGrid(folder, n, step, name, "", [](int number, double x, double y) {
    char line[160];
    std::snprintf(line, sizeof line, "G %d 6 1 3 %.4f %.4f 512.250 0.01 0.02 100000000 1\r\n", number, y, x);
    return std::string(line);
  });
}

// A CAD4 file whose CADASTER block has an object at each of the n places of the grid: `put` writes
// the one at (x, y), `close` what follows the block.
template <class Put, class Close>
std::string WriteCad4Grid(const std::filesystem::path& folder, int n, double step, const char* name, Put put,
                          Close close) {
  const std::string path = (folder / name).string();
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, cad4_contour_map::kEkatte);
  w.StartLAYER("CADASTER");
  const formatbank::TDateTime birth{40000};
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  for (int i = 0; i < n; ++i) put(w, i + 1, 4500.3 + (i % side) * step, 8500.2 + (i / side) * step, birth);
  w.EndLAYER();
  close(w);
  return path;
}

// A CAD4 file of the points in its CADASTER block.
std::string WriteCad4(const std::filesystem::path& folder, int n, double step, const char* name) {
  return WriteCad4Grid(
      folder, n, step, name,
      [](formatbank::TCAD4Writer& w, int number, double x, double y, formatbank::TDateTime birth) {
        w.PutPOINT(1, number, x, y, 512.25, 3, 0.01, 0.02, 0, kMissingReal, kMissingInt, kMissingInt, kMissingInt, 0,
                   "", birth, formatbank::kNullDate);
      },
      [n](formatbank::TCAD4Writer& w) {
        w.StartControl("CADASTER");
        w.PutNUMPOINTS(n);
        w.EndControl();
      });
}

// A CAD4 file of n chains in its CADASTER block, each a short line along x at a place of the grid
// (a third of the step long, so that no two meet): every chain of the dense file lies in one
// whole-metre box.
std::string WriteCad4Chains(const std::filesystem::path& folder, int n, double step, const char* name) {
  return WriteCad4Grid(
      folder, n, step, name,
      [step](formatbank::TCAD4Writer& w, int number, double x, double y, formatbank::TDateTime birth) {
        const formatbank::CAD4LinePoint line[] = {{0, x, y, 0, 0, 0}, {0, x + step / 3, y, 0, 0, 0}};
        w.PutLINE(0, number, 2, birth, formatbank::kNullDate, step / 3, line, 2);
      },
      [](formatbank::TCAD4Writer&) {});
}

// A ZEM file of the points in its CADASTER block: the lines give y x.
std::string WriteZem(const std::filesystem::path& folder, int n, double step, const char* name) {
  std::string body;
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  for (int i = 0; i < n; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "P 1 %d %.4f %.4f 512.250 3 0\n", i + 1, 8500.2 + (i / side) * step,
                  4500.3 + (i % side) * step);
    body += line;
  }
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary) << zem_text::Header(cad4_contour_map::kEkatte)
                                        << zem_text::Block("CADASTER", body);
  return path;
}

enum class Format { Kor, Q97, Cad4, Zem, Cad4Chains };

struct Scene {
  explicit Scene(BenchProgram& program) : program(program) {}

  // The file into a new map; false when the import reported anything.
  bool Import(Format format, const std::string& file) {
    CMapDocument& map = *program.manager.NewDocument();
    map.Name = "Точки " + std::to_string(++made);
    map.EKNM = 68134;
    map.Create(nullptr);
    map.GetLayer(0, true);
    TImportErrorLists lists("bench");
    CErrorMngrImpl sink(lists);
    if (format == Format::Kor) {
      CKORImport import(file, nullptr, &sink, &map, 0);
      import.Execute();
    } else if (format == Format::Q97) {
      const TImportFilters filters;
      CQ97Import import(file, nullptr, &sink, &map, 0, &filters, false);
      import.Execute();
    } else if (format == Format::Cad4 || format == Format::Cad4Chains) {
      TImportFilters filters;
      CCAD4Import import(file, nullptr, &sink, &map, 0, &filters, true, false, true, false);
      import.Execute();
    } else {
      TImportFiltersEx filters;
      CZEMImport import(file, nullptr, &sink, &map, 0, &filters, true, false, true, false);
      import.Execute();
    }
    const bool clean = lists.SemErrors.Count() + lists.GraphErrors.Count() == 0;
    program.manager.CloseDocument(true);
    return clean;
  }

  BenchProgram& program;
  int made = 0;
};

void DenseImport(benchmark::State& state, Format format) {
  const auto write = format == Format::Kor          ? WriteKor
                     : format == Format::Q97        ? WriteQ97
                     : format == Format::Cad4       ? WriteCad4
                     : format == Format::Cad4Chains ? WriteCad4Chains
                                                    : WriteZem;
  const int smallest = format == Format::Kor || format == Format::Q97 ? points : layerPoints;
  BenchProgram program("dense_points_bench");
  Scene scene(program);
  const std::filesystem::path folder = program.root;
  std::vector<double> dense;
  bool clean = true;
  for (auto _ : state) {
    std::printf("%8s %12s %12s %8s\n", "points", "spread s", "dense s", "ratio");
    for (int n = smallest; n <= 4 * smallest; n *= 2) {
      const std::string spread = write(folder, n, 10.0, "spread.txt");
      // Points on a centimetre grid while it fits a metre, finer past it; chains spread over the
      // square metre, their ends a centimetre apart at the least.
      const double fill = 1.0 / std::ceil(std::sqrt(n));
      const double step = format == Format::Cad4Chains ? fill : std::min(0.01, fill);
      const std::string tight = write(folder, n, step, "dense.txt");
      const auto [a, m] = BestOfPairs(
          kPairs, [&] { return clean &= scene.Import(format, spread); },
          [&] { return clean &= scene.Import(format, tight); });
      std::printf("%8d %12.3f %12.3f %8.2f\n", n, a, m, m / a);
      state.counters["ratio_" + std::to_string(n)] = m / a;
      if (m / a > (format == Format::Cad4Chains ? kDenseChainsLimit : kDenseLimit))
        state.SkipWithError("the dense file takes too long against the spread one");
      dense.push_back(m);
    }
  }
  if (!clean) state.SkipWithError("an import reported problems");
  for (std::size_t i = 1; i < dense.size(); ++i) {
    const double growth = dense[i] / dense[i - 1];
    std::printf("growth of the dense import for twice the points: %.2f\n", growth);
    state.counters["growth_" + std::to_string(i)] = growth;
    if (growth > kGrowthLimit) state.SkipWithError("the dense import grows faster than the points");
  }
}
void BM_DenseKorImport(benchmark::State& state) { DenseImport(state, Format::Kor); }
void BM_DenseQ97Import(benchmark::State& state) { DenseImport(state, Format::Q97); }
void BM_DenseCad4Import(benchmark::State& state) { DenseImport(state, Format::Cad4); }
void BM_DenseZemImport(benchmark::State& state) { DenseImport(state, Format::Zem); }
void BM_DenseCad4Chains(benchmark::State& state) { DenseImport(state, Format::Cad4Chains); }
BENCHMARK(BM_DenseKorImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseQ97Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseCad4Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseZemImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseCad4Chains)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  ReadCountFlag(argc, argv, "--points=", points);
  ReadCountFlag(argc, argv, "--layer-points=", layerPoints);
  return RunHeadlessBenchmarks(argc, argv);
}
