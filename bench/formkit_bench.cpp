// The data-aware controls on the sizes of a town register: a hint grid opened over a table of
// 100 000 rows and moved to its last row (must take under 50 ms), and a first-letter search over a
// list of 10 000 names (under 5 ms). Each is paired with its anchor in the same process: the grid
// with the table cursor alone doing the same moves and reading the same rows, the list with a plain
// scan of the same upper-cased texts. main prints the figures and ratios of the paired runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/paired_runs.h"
#include "formkit/db_hint_grid.h"
#include "formkit/hint_list_box.h"
#include "formkit/table_case.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

constexpr int kRows = 100000;
constexpr int kItems = 10000;
constexpr int kVisibleRows = 30;

std::filesystem::path Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("formkit_bench_" + std::to_string(getpid()));
  return folder;
}

std::shared_ptr<db::Database> Register() {
  static std::shared_ptr<db::Database> database = [] {
    std::filesystem::create_directories(Folder());
    auto d = db::Database::open(Folder().string());
    d->createTable("Imoti",
                   {{"ID", db::FieldType::Integer},
                    {"Nomer", db::FieldType::String, 30},
                    {"Sobstvenik", db::FieldType::String, 60},
                    {"Plosht", db::FieldType::Float}},
                   {{"", {"ID"}, true, true}});
    db::Table t(d, "Imoti");
    t.open();
    static const char* owners[] = {"Иван Петров", "Мария Георгиева", "Стоян Иванов", "Община Батак"};
    d->begin();
    for (int r = 0; r < kRows; ++r) {
      t.append();
      t.field(0).setInt(r + 1);
      t.field(1).setString("68134.501." + std::to_string(r + 1));
      t.field(2).setString(owners[r % 4]);
      t.field(3).setFloat(100 + r % 900 + 0.25);
      t.post();
    }
    d->commit();
    return d;
  }();
  return database;
}

// The grid: open the table, bind and show the grid, move to the last row and paint what shows.
int GridOnce() {
  db::Table table(Register(), "Imoti");
  table.open();
  TDBHintGrid grid;
  grid.resize(600, kVisibleRows * grid.verticalHeader()->defaultSectionSize());
  grid.SetDataSet(&table);
  grid.show();
  table.last();
  grid.viewport()->repaint();
  return grid.currentIndex().row();
}

// The anchor: the same moves and rows through the table cursor alone.
int CursorOnce() {
  db::Table table(Register(), "Imoti");
  table.open();
  int count = table.recordCount();
  std::string texts;
  for (bool on = table.first(); on && count-- > kRows - kVisibleRows; on = table.next())
    for (int c = 0; c < table.fieldCount(); ++c) texts += table.field(c).displayText();
  table.last();
  for (int i = 0; i < kVisibleRows && table.prior(); ++i)
    for (int c = 0; c < table.fieldCount(); ++c) texts += table.field(c).displayText();
  return static_cast<int>(texts.size());
}

QStringList Names() {
  static const QStringList names = [] {
    static const char* first[] = {"Иван", "Мария", "Стоян", "Георги", "Елена", "Петър", "Димитър", "Анна"};
    QStringList out;
    for (int i = 0; i < kItems; ++i) out << QString("%1 %2").arg(first[i % 8]).arg(i);
    return out;
  }();
  return names;
}

THintListBox& List() {
  static THintListBox* list = [] {
    auto* l = new THintListBox;
    l->SetItems(Names());
    l->setCurrentRow(kItems / 2);
    return l;
  }();
  return *list;
}

// A letter no row begins with: the search runs to the end and again from the first row.
int FirstLetterOnce() {
  List().SetFilter("Щ");
  return List().currentRow();
}

int ScanOnce() {
  static const QStringList upper = [] {
    QStringList out;
    for (const QString& n : Names()) out << tableUpper(n);
    return out;
  }();
  int hits = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const QString& n : upper) hits += n.startsWith(QStringLiteral("Щ"));
  return hits;
}

void BM_GridOpenAndLast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GridOnce());
}
BENCHMARK(BM_GridOpenAndLast)->Unit(benchmark::kMillisecond);

void BM_FirstLetter(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FirstLetterOnce());
}
BENCHMARK(BM_FirstLetter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Register();
  List();
  benchmark::RunSpecifiedBenchmarks();
  const auto [cursor, grid] = BestOfPairs(5, CursorOnce, GridOnce);
  const auto [scan, letter] = BestOfPairs(20, ScanOnce, FirstLetterOnce);
  std::printf(
      "Grid over %d rows opened and moved to the last row: %.1f ms (must be under 50), the table cursor "
      "alone %.1f ms, ratio %.2f\nFirst-letter search over %d items: %.3f ms (must be under 5), a plain "
      "scan %.3f ms, ratio %.2f\n",
      kRows, grid * 1e3, cursor * 1e3, grid / cursor, kItems, letter * 1e3, scan * 1e3, letter / scan);
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
