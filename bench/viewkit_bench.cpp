// Base services on the sizes of a large map: converting and clipping 100 000 points, growing an
// item array point by point, and drawing object numbers from "Layer.bin". The last lines give the
// conversion against the same affine map written as a plain loop, and the item array against a
// std::vector, in pairs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/paired_runs.h"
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

constexpr TUWindow kScreenWindow{4700000, 8499500, 4710000, 8500500};
constexpr TDRect kScreen{0, 0, 1920, 1080};

TTransformation ScreenTransformation() {
  TTransformation t;
  t.SetTransformation(&kScreenWindow, kScreen);
  return t;
}

// The floor of the conversion: the window mapped onto the screen by one scale, rounded per point.
const TDPoint* PlainWorldToDevice(const std::vector<TUPoint>& points, std::vector<TDPoint>& device) {
  const double scale = std::min(kScreen.Right / (kScreenWindow.XMax - kScreenWindow.XMin),
                                kScreen.Bottom / (kScreenWindow.YMax - kScreenWindow.YMin));
  for (std::size_t i = 0; i < points.size(); ++i)
    device[i] = TDPoint{static_cast<int>(std::lround((points[i].x - kScreenWindow.XMin) * scale)),
                        static_cast<int>(std::lround((kScreenWindow.YMax - points[i].y) * scale))};
  return device.data();
}

void BM_WorldToDevice(benchmark::State& state) {
  const std::vector<TUPoint> points = Line();
  std::vector<TDPoint> device(kPoints);
  TTransformation t = ScreenTransformation();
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

constexpr TUPoint kSomePoint{4700000, 8500000};

std::int32_t GrowItemArray() {
  TDynArray a(sizeof(TUPoint), 0);
  for (int i = 0; i < kPoints; ++i) a.Add(&kSomePoint);
  return a.Count();
}

std::size_t GrowVector() {
  std::vector<TUPoint> a;
  for (int i = 0; i < kPoints; ++i) a.push_back(kSomePoint);
  return a.size();
}

void BM_DynArrayAdd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GrowItemArray());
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::vector<TUPoint> points = Line();
  std::vector<TDPoint> device(kPoints);
  TTransformation t = ScreenTransformation();
  const auto [plain, converted] = BestOfPairs(
      20, [&] { return PlainWorldToDevice(points, device); },
      [&] { return (t.WorldToDevicePnts(points.data(), kPoints, device.data()), device.data()); });
  std::printf("%d points to the screen: plain loop %.3f ms, transformation %.3f ms, ratio %.2f\n", kPoints, plain * 1e3,
              converted * 1e3, converted / plain);
  const auto [vector, items] = BestOfPairs(20, GrowVector, GrowItemArray);
  std::printf("%d points appended: std::vector %.3f ms, item array %.3f ms, ratio %.2f\n", kPoints, vector * 1e3,
              items * 1e3, items / vector);
  return 0;
}
