// The cadastral register of the queries dialog exported whole to text through its cell texts, over
// cadastres of 10 000 and of 100 000 rights, as the ratio of the larger run to the smaller from
// paired runs: ten times the rights may cost at most twelve times the time, and every classifier
// pair is read from the store once in each run.
#include <benchmark/benchmark.h>

#include <QHeaderView>

#include <cstdio>
#include <map>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/reports/print/spravki_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_text_export.h"
#include "formkit/item_view_grid.h"

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;
constexpr int kPairs = 2;
constexpr double kMaxRatio = 12.0;

// A map whose cadastre holds properties with two rights each, a thousand owners and a document
// per right, all through SQL in one transaction.
struct RegisterScene : BenchProgram {
  explicit RegisterScene(int rights) : BenchProgram("spravki_bench_" + std::to_string(rights)), rights(rights) {
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, manager);
    });
    CMapDocument& map = NewMap();
    map.GetLayer(kCadastreLid, true);
    map.SetCurrentLayer(kCadastreLid, true);
    db::Database& db = *map.RegisterOf<CSDCadaster>(kCadastreLid)->Database;
    const std::string numbers = "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < :count) ";
    db.begin();
    semantic::execSql(db,
                      "INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, VIDT, VIDT_N14, NTP, NTP_N14,"
                      " DOCAREA, GRAREA) " +
                          numbers +
                          "SELECT k, 68134, 1 + k / 1000, 1 + k % 1000, 0, 0, 1 + k % 5, 1 + k % 7,"
                          " 1 + k % 3, 1 + k % 4, k + 0.5, k + 0.25 FROM n",
                      {{"count", rights / 2}});
    semantic::execSql(db,
                      "INSERT INTO Persons (ID, Person, Name, SubType) " + numbers +
                          "SELECT k, 'ЕГН' || k, 'Собственик ' || k, 1 FROM n",
                      {{"count", 1000}});
    semantic::execSql(db,
                      "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, IZDATEL) " + numbers +
                          "SELECT k, 68134, 1 + k % 3, 'НА ' || k, 45000 + k % 300, 0 FROM n",
                      {{"count", rights}});
    semantic::execSql(db,
                      "INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, VIDS,"
                      " PROJ) " +
                          numbers +
                          "SELECT k, (k + 1) / 2, 1 + k % 1000, k, 45000, 1 + k % 2, 1, 2, 1 + k % 3, 0 FROM n",
                      {{"count", rights}});
    db.commit();
  }
  ~RegisterScene() { SetMapReportsMaker({}); }

  // The register of a new dialog written as the text export writes it: its size in bytes; `reads`
  // gets the most reads of one classifier pair.
  std::size_t Run(int& reads) {
    TSpravkiDlg dialog(nullptr, *manager.Document->Reports->Services());
    std::map<std::pair<int, int>, int> pairs;
    dialog.Texts().Texts.ClfDescr = [&pairs](int type, int code) {
      ++pairs[{type, code}];
      return CadastreClf().GetDescr(type, code);
    };
    TDBHintGrid& grid = *dialog.dgKadReg;
    // The dialog drew its first rows before the count was hooked: the export starts from empty
    // classifier and cell caches, so that every pair it shows is read through the count.
    dialog.Texts().Texts.ClfCache.clear();
    grid.Model()->RefreshTexts();
    TExportJob job;
    const QHeaderView& header = *grid.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
      const int column = header.logicalIndex(visual);
      if (!grid.isColumnHidden(column))
        job.columns.push_back({grid.Model()->TitleCaption(column).toStdString(), visual, false, {}});
    }
    TItemViewGrid rows(&grid, false);
    const std::string text = GridTextExport::TableText(rows, job, nullptr);
    reads = 0;
    for (const auto& [pair, count] : pairs) reads = std::max(reads, count);
    rowsRead = grid.Model()->rowCount();
    return text.size();
  }

  int rights;
  int rowsRead = 0;
};

void BM_RegisterExportGrowsLinearly(benchmark::State& state) {
  static RegisterScene small(kSmall), large(kLarge);
  for (auto _ : state) {
    int smallReads = 0, largeReads = 0;
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return small.Run(smallReads); }, [&] { return large.Run(largeReads); });
    const double ratio = measured / anchor;
    state.counters["small_s"] = anchor;
    state.counters["large_s"] = measured;
    state.counters["ratio"] = ratio;
    std::printf("register export: %d rows %.3f s, %d rows %.3f s, ratio %.2f (at most %.0f)\n", small.rowsRead, anchor,
                large.rowsRead, measured, ratio, kMaxRatio);
    if (small.rowsRead != kSmall || large.rowsRead != kLarge)
      state.SkipWithError("a right of the register is missing");
    else if (smallReads == 0 || largeReads == 0)
      state.SkipWithError("no classifier pair was read through the count");
    else if (smallReads > 1 || largeReads > 1)
      state.SkipWithError("a classifier pair was read more than once");
    else if (ratio > kMaxRatio)
      state.SkipWithError("the export grows faster than the rights");
  }
}
BENCHMARK(BM_RegisterExportGrowsLinearly)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
