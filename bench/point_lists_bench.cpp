// Listing the vertices of the chains of a window into the point-numbering window: the grid is
// filled once, never laid out row by row, so ten times the chains should cost about ten times the
// time, where a fill that lays out or searches the grid per row costs a hundred times. Printed as
// the ratio of 10 000 chains to 1 000, best of paired runs in one process, with the window shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/chain_grid_layer.h"
#include "bench/headless_app.h"
#include "bench/paired_runs.h"
#include "edkit/point_lists/line_points_dlg.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "viewkit/input_locator.h"

namespace {

constexpr int kKinds = 0x07;
constexpr int kPairs = 5;
constexpr double kAllowedRatio = 15;

// Services of no view: the window lists and numbers, and there is nothing to draw on.
class TNoViewServices : public IIOServicesBase {
public:
  void SetupPanel() override {}
  void SetupBundles() override {}
  void SetupPopupMenu() override {}
  void SetupPopupMenuMode(char) override {}
};

struct TChainGrid {
  TChainGrid(const char* name, int chains, int columns)
      : path(MakeChainGridLayer(name, chains, columns, kKinds)), layer(std::make_unique<TLayer>(path.c_str(), 0)) {
    TFind find;
    const TUWindow all{-1, -1, 100000, 100000};
    for (bool hit = find.FindFirst(layer->Get_CH(), all, 0, nullptr); hit; hit = find.FindNext())
      infos.push_back(layer->Get_CH()->Get_Info());
  }
  ~TChainGrid() {
    layer.reset();
    db::Database::open(path)->disconnect();
    std::filesystem::remove_all(path);
  }
  std::string path;
  std::unique_ptr<TLayer> layer;
  std::vector<int> infos;
};

struct TListing {
  TNoViewServices services;
  TLinePointsDlg dlg{nullptr, services};
  TListing() { dlg.show(); }
  int List(TChainGrid& grid) {
    dlg.SetChains(grid.layer.get(), grid.infos);
    QApplication::processEvents();
    return static_cast<int>(dlg.Points().size());
  }
};

void BM_ListChainsRatio(benchmark::State& state) {
  TChainGrid small("point-lists-1000", 1000, 32);
  TChainGrid large("point-lists-10000", 10000, 100);
  TListing listing;
  double ratio = 0;
  for (auto _ : state) {
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return listing.List(small); }, [&] { return listing.List(large); });
    ratio = measured / anchor;
    state.counters["small_ms"] = anchor * 1e3;
    state.counters["large_ms"] = measured * 1e3;
  }
  state.counters["ratio_10x_chains"] = ratio;
  std::printf("TLinePointsDlg::SetChains, 10 000 chains over 1 000: %.1fx the time (at most %.0fx)\n", ratio,
              kAllowedRatio);
}
BENCHMARK(BM_ListChainsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  static int qtArgc = 1;
  static char name[] = "point_lists_bench";
  static char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
