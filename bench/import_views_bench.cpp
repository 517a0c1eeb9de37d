// The CAD4 import of a map of parcels as the user runs it from the main window ("Карта > Импорт...",
// the dialog's "Въвеждане", its errors list closed, the map opened again and shown whole), into a
// new map whose graphic view and "Семантични данни" window are open, opened as the program opens
// them, against the same import into the same kind of map with no view open. Each run takes a map
// of its own; the two are run in turn and the best of several pairs gives the ratio (at most 1.1).
// The growth of the import with views open for ten times the parcels is printed too (at most 11), and
// the close of the two views, which the reopening of the map at the import's end cannot spare.
// `--parcels=N` takes another map for the smaller run (the larger has ten times as many), `--pairs=N`
// another number of pairs.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/import/tests/import_driver.h"
#include "app/gui/shell/shell_windows.h"
#include "bench/headless_app.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

int parcels = 400;
constexpr int kGrowth = 10;
int pairs = 5;
constexpr double kRatioLimit = 1.1, kGrowthLimit = 11;

struct Program : BenchProgram {
  Program() : BenchProgram("import_views_bench") {
    std::filesystem::create_directories(root / "tmp");
    registrations = std::make_unique<ProgramWindows>(windows, manager, &config);
    window = std::make_unique<TMainWnd>(manager, config, windows, root / "tmp" / "Trv2003");
    window->resize(1366, 768);
    window->show();
    previous = MessageBoxes::SetPresenter([this](const std::string& text, const std::string&, int flags) {
      told.push_back(text);
      return (flags & 0xF) == MessageBoxes::MB_OK ? MessageBoxes::IDOK : MessageBoxes::IDNO;
    });
  }
  ~Program() {
    window.reset();
    registrations.reset();
    MessageBoxes::SetPresenter(previous);
  }

  // A new, empty map of the file's settlement with its cadastre layer, open in the main window with
  // the view it opens with and, asked, the register window of its cadastre; else with no view.
  void OpenFreshMap(bool views) {
    CMapDocument& map = *manager.NewDocument();
    map.Name = "Карта " + std::to_string(++made);
    map.EKNM = cad4_contour_map::kEkatte;
    map.Create(nullptr);
    map.GetLayer(kCadastreLid, true);
    const std::string folder = map.Path;
    manager.CloseDocument(true);
    window->OpenMap(folder);
    manager.Document->SetCurrentLayer(kCadastreLid, true);
    if (views) {
      window->Action("acNewSDView")->trigger();
      // The user goes back to the map, as one does before "Импорт...": the map view is active.
      for (CDocViewBase* view : manager.Views)
        if (view->ViewKind == CDocViewBase::kMapView) view->Activate();
    } else {
      for (CDocViewBase* view : std::vector<CDocViewBase*>(manager.Views)) view->Close();
    }
    QApplication::processEvents();
  }

  // The import of the file through the main window's menu: the properties the map has after it.
  int Import(const std::string& file) {
    driver.file = file;
    window->Action("acImport")->trigger();
    // What the import posted (the new view's drawings) runs before the user sees the map.
    QApplication::processEvents();
    db::Query count(manager.Document->RegisterOf(0)->Database, "SELECT COUNT(*) FROM IMOTI");
    count.open();
    return count.first() ? static_cast<int>(count.field(0).asInt()) : -1;
  }

  ShellWindows windows;
  std::unique_ptr<ProgramWindows> registrations;
  std::unique_ptr<TMainWnd> window;
  ImportDriver driver;
  MessageBoxes::Presenter previous;
  std::vector<std::string> told;
  int made = 0;
};

std::string MapFile(int count) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("import_views_bench_" + std::to_string(::getpid()) + "_" + std::to_string(count) + ".cad"))
                               .string();
  cad4_contour_map::Write(path, count);
  return path;
}

void Report() {
  Program program;
  const std::string small = MapFile(parcels), large = MapFile(parcels * kGrowth);
  int shown = -1;
  const auto run = [&](const std::string& file, bool views) {
    return [&, file, views] {
      program.OpenFreshMap(views);
      return Seconds([&] { return shown = program.Import(file); });
    };
  };
  double alone = 1e9, withViews = 1e9, largeWithViews = 1e9;
  for (int i = 0; i < pairs; ++i) {
    alone = std::min(alone, run(small, false)());
    withViews = std::min(withViews, run(small, true)());
    if (shown != parcels) std::printf("  the import with views left %d properties of %d\n", shown, parcels);
  }
  for (int i = 0; i < pairs; ++i) largeWithViews = std::min(largeWithViews, run(large, true)());
  // The import ends by opening its map again, which closes the views (the program's rule): their
  // close is a floor of what the views add, measured alone in pairs of the same maps' closes.
  const auto close = [&](bool views) {
    return [&, views] {
      program.OpenFreshMap(views);
      return Seconds([&] { return program.manager.CloseDocument(false); });
    };
  };
  double closeAlone = 1e9, closeViews = 1e9;
  for (int i = 0; i < pairs; ++i) {
    closeAlone = std::min(closeAlone, close(false)());
    closeViews = std::min(closeViews, close(true)());
  }
  const double viewsClose = std::max(closeViews - closeAlone, 0.0);
  if (shown != parcels * kGrowth)
    std::printf("  the larger import left %d properties of %d\n", shown, parcels * kGrowth);
  for (const std::string& text : program.told) std::printf("  told: %s\n", text.c_str());
  const double ratio = withViews / alone, growth = largeWithViews / withViews;
  std::printf("CAD4 import from the main window, best of %d pairs:\n", pairs);
  std::printf("  %6d parcels, no view open            %8.3f s\n", parcels, alone);
  std::printf("  %6d parcels, map view and register   %8.3f s\n", parcels, withViews);
  std::printf("  %6d parcels, map view and register   %8.3f s\n", parcels * kGrowth, largeWithViews);
  std::printf("  closing the two views (floor of what they add) %8.3f s\n", viewsClose);
  std::printf("  with views / alone %.2fx (limit %.1fx): %s; without the views' close %.2fx\n", ratio, kRatioLimit,
              ratio <= kRatioLimit ? "ok" : "ABOVE THE LIMIT", (withViews - viewsClose) / alone);
  std::printf("  growth for %d times the parcels %.2fx (limit %.0fx): %s\n", kGrowth, growth, kGrowthLimit,
              growth <= kGrowthLimit ? "ok" : "ABOVE THE LIMIT");
  std::filesystem::remove(small);
  std::filesystem::remove(large);
}

void BM_WriteMap(benchmark::State& state) {
  for (auto _ : state) {
    const std::string path = MapFile(parcels);
    std::filesystem::remove(path);
  }
}
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  ReadCountFlag(argc, argv, "--parcels=", parcels);
  ReadCountFlag(argc, argv, "--pairs=", pairs);
  benchmark::RunSpecifiedBenchmarks();
  Report();
  benchmark::Shutdown();
  return 0;
}
