// Base services on the sizes of a large map: converting and clipping 100 000 points, growing an
// item array point by point, and drawing object numbers from "Layer.bin".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "layerstore/layer_info_file.h"
#include "utils/dyn_array.h"
#include "viewkit/polyline_clip.h"
#include "viewkit/transformation.h"

namespace {

constexpr int kPoints = 100000;

// A wavy line across the national grid, in and out of a window in its middle.
std::vector<TUPoint> Line() {
  std::vector<TUPoint> points(kPoints);
  for (int i = 0; i < kPoints; ++i) points[i] = TUPoint{4700000.0 + i * 0.1, 8500000.0 + 500 * std::sin(i * 0.001)};
  return points;
}

void BM_WorldToDevice(benchmark::State& state) {
  const std::vector<TUPoint> points = Line();
  std::vector<TDPoint> device(kPoints);
  TTransformation t;
  const TUWindow w{4700000, 8499500, 4710000, 8500500};
  t.SetTransformation(&w, TDRect{0, 0, 1920, 1080});
  for (auto _ : state) {
    t.WorldToDevicePnts(points.data(), kPoints, device.data());
    benchmark::DoNotOptimize(device.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WorldToDevice);

void BM_PolylineClip(benchmark::State& state) {
  const std::vector<TUPoint> points = Line();
  const TUWindow w{4702000, 8499800, 4708000, 8500200};
  TDynArray out(sizeof(TUPoint), 0), starts(sizeof(std::int32_t), 0);
  for (auto _ : state) benchmark::DoNotOptimize(Nxmath::Polyline_Clip(kPoints, points.data(), w, out, starts));
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.counters["pieces"] = starts.Count();
}
BENCHMARK(BM_PolylineClip);

void BM_DynArrayAdd(benchmark::State& state) {
  const TUPoint p{4700000, 8500000};
  for (auto _ : state) {
    TDynArray a(sizeof(TUPoint), 0);
    for (int i = 0; i < kPoints; ++i) a.Add(&p);
    benchmark::DoNotOptimize(a.Memory());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DynArrayAdd);

void BM_LayerInfoNextInfo(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("vk-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = folder.string() + "/";
  TLayerInfoFile::CreateLayerInfoFile(path.c_str());
  {
    TLayerInfoFile file(path.c_str());
    int info = 0;
    for (auto _ : state) benchmark::DoNotOptimize(file.NextInfo(1, info));
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LayerInfoNextInfo);

}  // namespace

BENCHMARK_MAIN();
