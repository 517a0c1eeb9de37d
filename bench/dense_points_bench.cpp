// The KOR import of a surveyor's dense detail points: n points within one square metre (a
// centimetre grid) against the same n points 10 m apart, into fresh maps, paired in one process.
// The box index of a layer works in whole metres, so every point of the dense file meets every
// other in it; the import must stay within 1.5 times the spread file and grow at most 2.2 times
// for twice the points. `--points=N` sets the smallest count (800 by default: N, 2N and 4N run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/point_imports.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"

namespace {

int points = 800;
constexpr int kPairs = 3;
constexpr double kDenseLimit = 1.5;
constexpr double kGrowthLimit = 2.2;

// A KOR file of n points on a square grid of that step from (4500.3, 8500.2); the lines give y x.
std::string WriteKor(const std::filesystem::path& folder, int n, double step, const char* name) {
  const std::string path = (folder / name).string();
  std::ofstream out(path, std::ios::binary);
  out << "points\r\nPAR KORSYS 2 NZON 0\r\nNo Y X\r\n";
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  char line[128];
  for (int i = 0; i < n; ++i) {
    const double x = 4500.3 + (i % side) * step, y = 8500.2 + (i / side) * step;
    std::snprintf(line, sizeof line, "TT%d 1 %.4f %.4f 3 512.250\r\n", i + 1, y, x);
    out << line;
  }
  return path;
}

struct Scene {
  explicit Scene(BenchProgram& program) : program(program) {}

  // The file into a new map; false when the import reported anything.
  bool Import(const std::string& file) {
    CMapDocument& map = *program.manager.NewDocument();
    map.Name = "Точки " + std::to_string(++made);
    map.EKNM = 68134;
    map.Create(nullptr);
    map.GetLayer(0, true);
    TImportErrorLists lists("bench");
    CErrorMngrImpl sink(lists);
    CKORImport import(file, nullptr, &sink, &map, 0);
    import.Execute();
    const bool clean = lists.SemErrors.Count() + lists.GraphErrors.Count() == 0;
    program.manager.CloseDocument(true);
    return clean;
  }

  BenchProgram& program;
  int made = 0;
};

void BM_DenseKorImport(benchmark::State& state) {
  BenchProgram program("dense_points_bench");
  Scene scene(program);
  const std::filesystem::path folder = program.root;
  std::vector<double> dense;
  bool clean = true;
  for (auto _ : state) {
    std::printf("%8s %12s %12s %8s\n", "points", "spread s", "dense s", "ratio");
    for (int n = points; n <= 4 * points; n *= 2) {
      const std::string spread = WriteKor(folder, n, 10.0, "spread.kor");
      // A centimetre grid while it fits a metre, finer past it.
      const double step = std::min(0.01, 1.0 / std::ceil(std::sqrt(n)));
      const std::string tight = WriteKor(folder, n, step, "dense.kor");
      const auto [a, m] = BestOfPairs(
          kPairs, [&] { return clean &= scene.Import(spread); }, [&] { return clean &= scene.Import(tight); });
      std::printf("%8d %12.3f %12.3f %8.2f\n", n, a, m, m / a);
      state.counters["ratio_" + std::to_string(n)] = m / a;
      if (m / a > kDenseLimit) state.SkipWithError("the dense points take too long against the spread ones");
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
BENCHMARK(BM_DenseKorImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  ReadCountFlag(argc, argv, "--points=", points);
  return RunHeadlessBenchmarks(argc, argv);
}
