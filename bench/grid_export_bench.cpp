// Exporting a grid of 100 000 rows and 12 columns to a text file, to XLSX and to DOCX. The text file
// must go out at 20 MB/s or more; the XLSX export is timed in pairs against libxlsxwriter writing the
// same cells with the same formats directly, and must stay within twice its time. main prints the
// figures of the paired runs.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "formkit/export_grid.h"
#include "formkit/grid_excel_export.h"
#include "formkit/grid_text_export.h"
#include "formkit/grid_word_export.h"

namespace {

// One grid of ready-made texts and one job description feed the text, XLSX and DOCX exporters as
// well as a direct libxlsxwriter version of the same sheet. Each wrapper writes to its own fixed
// name in the temporary folder, and the size figures are read back from those files, so an export
// has to run before its size is asked for. The grid is shared and carries a row cursor, so exports
// must run one after another. The registered benchmarks run first; main then times its own rounds
// and prints only those.
constexpr int kRows = 100000;
constexpr int kColumns = 12;

// The texts of a register query: numbers, identifiers, names and areas, made once before timing.
class BenchGrid : public TExportGrid {
public:
  BenchGrid() {
    static const char* kinds[] = {"нива", "лозе", "ливада", "гора", "пасище", "овощна градина"};
    static const char* names[] = {"Иван Петров", "Мария Георгиева", "Стоян Иванов", "Община Батак"};
    // Cells lie row after row in one vector: row 2, column 4 is at 2 * 12 + 4 = 28. Reserving all
    // 1 200 000 places avoids regrowing while the rows are added.
    cells_.reserve(static_cast<std::size_t>(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r) {
      const std::string n = std::to_string(r + 1);
      // The order here fixes the column numbers. The area must stay at index 4, because ColumnAt,
      // Job and XlsxDirectOnce each test for 4 themselves. For r = 905 it reads "105.5": 100 + 5
      // before the point and 5 after it.
      const std::string row[kColumns] = {n,
                                         "68134.501." + n,
                                         kinds[r % 6],
                                         names[r % 4],
                                         std::to_string(100 + r % 900) + "." + std::to_string(r % 100),
                                         "1/" + std::to_string(1 + r % 8),
                                         "Местност Под село",
                                         std::to_string(r % 10),
                                         "ул. Витоша " + std::to_string(r % 200),
                                         "собственост",
                                         "0" + std::to_string(7500000000LL + r),
                                         "12.03.2004"};
      for (const std::string& cell : row) cells_.push_back(cell);
    }
  }
  std::string GridName() const override { return "sgSpravka"; }
  std::string ParentName() const override { return "pnl"; }
  std::string OwnerName() const override { return "frm"; }
  int ColumnCount() const override { return kColumns; }
  Column ColumnAt(int column) const override {
    return {"Колона " + std::to_string(column + 1), true, true, column == 4};
  }
  int RowCount() override { return kRows; }
  // A full pass leaves the cursor at kRows, so each further pass over the shared grid has to start
  // here.
  void First() override { row_ = 0; }
  void Next() override { ++row_; }
  bool AtEnd() const override { return row_ >= kRows; }
  // Valid only while AtEnd is false: with row_ at kRows the index would be one past the last cell,
  // and nothing checks it.
  std::string Text(int column) const override { return cells_[static_cast<std::size_t>(row_) * kColumns + column]; }
  // Reads by row number without touching the cursor and returns a reference, so the direct writer
  // copies no text.
  const std::string& Cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * kColumns + column];
  }

private:
  std::vector<std::string> cells_;
  int row_ = 0;
};

BenchGrid& Grid() {
  static BenchGrid grid;
  return grid;
}

TExportJob Job() {
  TExportJob job;
  for (int c = 0; c < kColumns; ++c) {
    const TExportGrid::Column column = Grid().ColumnAt(c);
    // The total is a fixed text for column 4, not a sum over the rows.
    job.columns.push_back({column.caption, c, column.numeric, c == 4 ? "123456.78" : ""});
  }
  job.title = {"Справка за имотите", "в землището на Батак"};
  job.footer = {"Изготвил:"};
  job.hasTotals = true;
  return job;
}

std::filesystem::path Out(const char* name) { return std::filesystem::temp_directory_path() / name; }

int TextOnce() {
  GridTextExport::WriteFile(Out("grid_export_bench.txt"), Grid(), Job(), nullptr);
  return 0;
}

int XlsxOnce() {
  GridExcelExport::ExcelFromGrid(Out("grid_export_bench.xlsx"), Grid(), Job(), nullptr);
  return 0;
}

int DocxOnce() {
  GridWordExport::WordFromGrid(Out("grid_export_bench.docx"), Grid(), Job(), nullptr);
  return 0;
}

// The same sheet straight through libxlsxwriter: the anchor of the XLSX export.
int XlsxDirectOnce() {
  const std::string path = Out("grid_export_bench_direct.xlsx").string();
  lxw_workbook_options options = {};
  // In this mode a row is flushed as soon as a later one is begun, so everything below must be
  // written in ascending row order.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  // Each call adds a new format to the workbook, which owns it and frees it on closing.
  auto format = [&](bool bold, bool border, bool right) {
    lxw_format* f = workbook_add_format(book);
    if (bold) format_set_bold(f);
    if (border) format_set_border(f, LXW_BORDER_THIN);
    format_set_num_format(f, "@");
    format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    format_set_align(f, right ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    return f;
  };
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  const TExportJob job = Job();
  for (std::size_t i = 0; i < job.title.size(); ++i)
    worksheet_merge_range(sheet, static_cast<lxw_row_t>(i), 0, static_cast<lxw_row_t>(i), kColumns - 1,
                          job.title[i].c_str(), title);
  // With two title lines in rows 0 and 1, row 2 stays blank and the header lands in row 3.
  lxw_row_t row = static_cast<lxw_row_t>(job.title.size()) + 1;
  for (int c = 0; c < kColumns; ++c)
    worksheet_write_string(sheet, row, c, job.columns[c].caption.c_str(), format(true, true, c == 4));
  ++row;
  // Made once before the loop, so all the data cells share these two formats.
  lxw_format* left = format(false, true, false);
  lxw_format* right = format(false, true, true);
  // Data fills rows 4 to 100003, which leaves row at 100004 for the totals and 100005 for the
  // footer.
  for (int r = 0; r < kRows; ++r, ++row)
    for (int c = 0; c < kColumns; ++c)
      worksheet_write_string(sheet, row, c, Grid().Cell(r, c).c_str(), c == 4 ? right : left);
  for (int c = 0; c < kColumns; ++c) worksheet_write_string(sheet, row, c, job.columns[c].total.c_str(), title);
  worksheet_merge_range(sheet, row + 1, 0, row + 1, kColumns - 1, job.footer[0].c_str(), title);
  for (int c = 0; c < kColumns; ++c) worksheet_set_column(sheet, c, c, 20, nullptr);
  worksheet_set_landscape(sheet);
  // Closing assembles the file and frees the workbook with its sheet and formats, so it belongs in
  // the timed work; the result is zero on success.
  return workbook_close(book);
}

void BM_TextFile(benchmark::State& state) {
  for (auto _ : state) TextOnce();
  // Each iteration rewrites the same content, so the size of the last file times the iteration
  // count gives the bytes of the whole run.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(Out("grid_export_bench.txt"))));
}
BENCHMARK(BM_TextFile)->Unit(benchmark::kMillisecond);

void BM_Xlsx(benchmark::State& state) {
  for (auto _ : state) XlsxOnce();
}
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XlsxDirect(benchmark::State& state) {
  for (auto _ : state) XlsxDirectOnce();
}
BENCHMARK(BM_XlsxDirect)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Docx(benchmark::State& state) {
  for (auto _ : state) DocxOnce();
}
BENCHMARK(BM_Docx)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Grid();  // made before any timing
  benchmark::RunSpecifiedBenchmarks();
  // The best of runs taken in turn, so that both sides meet the same state of a shared machine.
  double text = 1e9, xlsx = 1e9, direct = 1e9, docx = 1e9;
  for (int i = 0; i < 5; ++i) {
    // Each round runs all four in turn and keeps the smallest time of each; the starting 1e9
    // seconds gives way to the first real one.
    text = std::min(text, Seconds(TextOnce));
    xlsx = std::min(xlsx, Seconds(XlsxOnce));
    direct = std::min(direct, Seconds(XlsxDirectOnce));
    docx = std::min(docx, Seconds(DocxOnce));
  }
  // Decimal megabytes over the best time in seconds: 12 MB in 0.5 s, say, would print as 24 MB/s.
  const double mb = std::filesystem::file_size(Out("grid_export_bench.txt")) / 1e6;
  std::printf(
      "Grid of %d x %d: text %.1f MB in %.0f ms = %.1f MB/s (must be at least 20); XLSX %.0f ms against "
      "libxlsxwriter directly %.0f ms, ratio %.2f (must be at most 2); DOCX %.0f ms (%.1f MB)\n",
      kRows, kColumns, mb, text * 1e3, mb / text, xlsx * 1e3, direct * 1e3, xlsx / direct, docx * 1e3,
      std::filesystem::file_size(Out("grid_export_bench.docx")) / 1e6);
  benchmark::Shutdown();
  return 0;
}
