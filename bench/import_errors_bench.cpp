// The errors list over 100 000 graphic records: a page filled, refiltered and sorted by a title
// click, each beside a plain loop that builds the same display list in the same run. main prints
// the times (each must stay under 100 ms) and the ratios to the loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <string>
#include <vector>

#include "app/gui/import/import_errors_dlg.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"

namespace {

constexpr int kRecords = 100000;

TImportErrorsDlg& Dialog() {
  static TImportErrorsDlg* dialog = [] {
    auto* d = new TImportErrorsDlg(nullptr, "bench.cad");
    for (int i = 0; i < kRecords; ++i)
      d->ErrorMngr.AddGraphError((i * 7919) % kRecords, 0, i % 20, "Грешка " + std::to_string(i % 997), i % 4);
    return d;
  }();
  return *dialog;
}

// The anchor: the positions of the records of a severity of at least 1, in a plain vector.
std::size_t PlainList() {
  const auto& list = Dialog().Lists.GraphErrors;
  std::vector<int> shown;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].severity >= 1) shown.push_back(i);
  return shown.size();
}

std::size_t Fill() {
  Dialog().FillPage(TImportErrorsDlg::kGraph);
  return Dialog().Shown(TImportErrorsDlg::kGraph).size();
}

std::size_t Refilter() {
  TImportErrorsDlg& d = Dialog();
  d.CBFilter->setCurrentIndex(d.CBFilter->currentIndex() == 1 ? 2 : 1);
  d.FillPage(TImportErrorsDlg::kGraph);
  return d.Shown(TImportErrorsDlg::kGraph).size();
}

// Alternating the line and the layer titles: each click sorts by a new key.
std::size_t Sort() {
  static int column = 3;
  column = column == 3 ? 1 : 3;
  Dialog().TitleClicked(TImportErrorsDlg::kGraph, column);
  return Dialog().Shown(TImportErrorsDlg::kGraph).size();
}

void BM_PlainList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainList());
}
BENCHMARK(BM_PlainList)->Unit(benchmark::kMillisecond);
void BM_Fill(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Fill());
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
void BM_Refilter(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Refilter());
}
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond);
void BM_Sort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Sort());
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Dialog().CBFilter->setCurrentIndex(1);
  benchmark::RunSpecifiedBenchmarks();
  const struct {
    const char* name;
    std::size_t (*run)();
  } steps[] = {{"fill", Fill}, {"refilter", Refilter}, {"sort", Sort}};
  for (const auto& step : steps) {
    const auto [plain, measured] = BestOfPairs(5, PlainList, step.run);
    std::printf("%d records, %s: %.1f ms (must be under 100), plain list %.1f ms, ratio %.1f\n", kRecords, step.name,
                measured * 1e3, plain * 1e3, measured / plain);
  }
  benchmark::Shutdown();
  return 0;
}
