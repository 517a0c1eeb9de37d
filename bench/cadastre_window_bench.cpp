// Renumbering the streets with the cadastre's semantic-data window open: ten times the streets
// must cost about ten times the time, since the window's sets are refilled once for the whole
// renumbering and not once per row. Each size is a map of its own; the two are made in turn, and
// the best of several pairs gives the ratio.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/semantic/dm_nomen.h"
#include "app/semantic/dmc_cadaster.h"
#include "app/semantic/sd_cadaster.h"
#include "app/semantic/semantic_sql.h"
#include "app/semantic/windows/nomen_sheet_dlg.h"
#include "app/semantic/windows/semantic_data_view_wnd.h"
#include "headless_app.h"
#include "paired_runs.h"
#include "program_folder.h"
#include "utils/message_box.h"

namespace {

constexpr int kFewStreets = 500, kManyStreets = 5000, kPairs = 3, kEkatte = 68134;

// The seconds a renumbering of that many streets takes in a new map with the window open.
double RenumberSeconds(BenchProgram& program, int streets) {
  CMapDocument& map = program.NewMap();
  auto& cadaster = static_cast<CSDCadaster&>(*map.GetCurrentSD());
  // Codes in the reverse of the table's order, so that every row changes.
  semantic::atomically(*cadaster.Database, [&] {
    for (int i = 0; i < streets; ++i)
      semantic::execSql(*cadaster.Database, "INSERT INTO Ulici (CodUlic, Eknm, Name) VALUES (:c, :e, :n)",
                        {{"c", streets - i}, {"e", kEkatte}, {"n", "Улица " + std::to_string(i)}});
  });
  double seconds = 0;
  {
    TSemanticDataViewWnd window(nullptr, map, program.manager);
    program.manager.AddView(&window);
    window.InitView();
    dmNomen->tblUlici.refresh();
    auto& nomen = static_cast<TNomenSheetDlg&>(*window.SheetForm(TSemanticDataViewWnd::kNomenSheet));
    seconds = Seconds([&] {
      nomen.Renumber(TNomenSheetDlg::kStreets);
      return window.cdsUlici.Count();
    });
    if (window.cdsUlici.Count() != streets) std::fprintf(stderr, "the window's streets were not refilled\n");
    program.manager.RemoveView(&window);
  }
  program.manager.CloseDocument(true);
  return seconds;
}

}  // namespace

int main(int argc, char* argv[]) {
  UseOffscreenWithoutDisplay();
  QApplication application(argc, argv);
  MessageBoxes::SetPresenter([](const std::string&, const std::string&, int) { return MessageBoxes::IDOK; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  BenchProgram program("cadastre_window_bench");
  double few = 1e9, many = 1e9;
  for (int pair = 0; pair < kPairs; ++pair) {
    few = std::min(few, RenumberSeconds(program, kFewStreets));
    many = std::min(many, RenumberSeconds(program, kManyStreets));
  }
  std::printf("Renumbering %d streets with the window open: %.1f ms; %d streets: %.1f ms, %.2f times (about 10 "
              "at most)\n",
              kFewStreets, few * 1e3, kManyStreets, many * 1e3, many / few);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
