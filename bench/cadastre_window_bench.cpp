// Renumbering the streets with the cadastre's semantic-data window open: ten times the streets
// must cost about ten times the time, since the window's sets are refilled once for the whole
// renumbering and not once per row. Each size is a map of its own; the two are made in turn, and
// the best of several pairs gives the ratio.
// The property search's old-number search in a town of 200 000 properties matching 20 000 of them,
// opened in the sheet's grid and moved to its last row, paired with the same query opened and
// walked to its end by the table layer alone: the grid makes the number and address texts only
// for the rows it shows (at most 1.5 times).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/nomen_sheet_dlg.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "formkit/better_group_box.h"
#include "formkit/db_hint_grid.h"
#include "headless_app.h"
#include "paired_runs.h"
#include "platform/db/query.h"
#include "program_folder.h"
#include "utils/message_box.h"

namespace {

constexpr int kFewStreets = 500, kManyStreets = 5000, kPairs = 3, kEkatte = 68134;
constexpr int kTownProperties = 200000, kOldNumberEvery = 10, kSearchPairs = 5;

// The seconds a renumbering of that many streets takes in a new map with the window open.
double RenumberSeconds(BenchProgram& program, int streets) {
  CMapDocument& map = program.NewMap();
  auto& cadaster = map.CurrentRegister<CSDCadaster>();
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

// The best seconds of the query walked by the table layer and of the search shown in the grid
// and moved to its last row.
std::pair<double, double> OldNumberSearchSeconds(BenchProgram& program) {
  CMapDocument& map = program.NewMap();
  auto& cadaster = map.CurrentRegister<CSDCadaster>();
  // Every tenth property of the town has an old number with "стар" in it.
  semantic::execSql(*cadaster.Database,
                    "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, OLDIDENT, ADDRNUM, GR_ID)"
                    " WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < :last)"
                    " SELECT :e, n / 2000 + 1, n % 2000 + 1, 0, 0,"
                    " CASE WHEN n % :every = 0 THEN 'стар ' || n ELSE 'нов ' || n END, n % 90 + 1, n + 1 FROM k",
                    {{"last", kTownProperties - 1}, {"e", kEkatte}, {"every", kOldNumberEvery}});
  std::pair<double, double> best;
  {
    TSemanticDataViewWnd window(nullptr, map, program.manager);
    program.manager.AddView(&window);
    window.InitView();
    window.resize(900, 700);
    window.show();
    auto& search = static_cast<TImotiSrchSheetDlg&>(*window.SheetForm(TSemanticDataViewWnd::kImotiSearch));
    search.grpByOldNum->SetEnable(true);
    search.grpByOldNum->OnCheck();
    search.edOldNum->setText("стар");
    QCoreApplication::processEvents();
    best = BestOfPairs(
        kSearchPairs,
        [&] {
          const auto rows = cadaster.Imoti().QueryImotiByOldIdent("стар");
          int walked = 0;
          for (rows->first(); !rows->eof(); rows->next()) ++walked;
          return walked;
        },
        [&] {
          search.SearchBtnClick();
          QTest::keyClick(search.gridResults, Qt::Key_End, Qt::ControlModifier);
          QCoreApplication::processEvents();
          return search.gridResults->currentIndex().row();
        });
    if (search.gridResults->currentIndex().row() != kTownProperties / kOldNumberEvery - 1)
      std::fprintf(stderr, "the grid did not reach the last of the rows found\n");
    program.manager.RemoveView(&window);
  }
  program.manager.CloseDocument(true);
  return best;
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
  std::printf(
      "Renumbering %d streets with the window open: %.1f ms; %d streets: %.1f ms, %.2f times (about 10 "
      "at most)\n",
      kFewStreets, few * 1e3, kManyStreets, many * 1e3, many / few);
  const auto [walked, shown] = OldNumberSearchSeconds(program);
  std::printf(
      "Old-number search of %d in %d properties: the table layer's walk %.1f ms, shown in the grid and "
      "moved to the last row %.1f ms, %.2f times (1.5 at most)\n",
      kTownProperties / kOldNumberEvery, kTownProperties, walked * 1e3, shown * 1e3, shown / walked);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
