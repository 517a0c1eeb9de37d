// Tests of the text export: the golden file of a grid whose texts hold the delimiter, quotes and
// line breaks, read back into the same cells by Python's csv reader; empty delimiters and totals.
#include "formkit/grid_text_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "formkit/tests/memory_grid.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "utils/cp1251.h"

namespace grid_text_export_test {

using Lines = std::vector<std::string>;

MemoryGrid parcels() {
  return MemoryGrid({{"Имот"}, {"Вид"}, {"Площ", true, true, true}},
                    {{"68134.501.12", "нива", "1520.50"},
                     {"68134.501.13", "лозе | овощна градина", "12.00"},
                     {"68134.501.14", "ред 1\r\nред 2", "\"7\""},
                     {"", "", ""}});
}

TExportJob jobOf(const MemoryGrid& grid, std::vector<int> sources) {
  TExportJob job;
  for (int s : sources) job.columns.push_back({grid.ColumnAt(s).caption, s, grid.ColumnAt(s).numeric, ""});
  return job;
}

TEST(GridTextExport, GoldenFileReadsBackIntoTheSameCells) {
  ScratchFolder folder;
  MemoryGrid grid = parcels();
  TExportJob job = jobOf(grid, {0, 1, 2});
  job.hasTotals = true;
  job.columns[0].total = "Общо";
  job.columns[2].total = "1532.50";  // the middle column has no entry: an empty field, not a lost line
  GridTextExport::WriteFile(folder / "out.txt", grid, job, nullptr);
  EXPECT_EQ(readFileBytes(folder / "out.txt"), readFileBytes(GOLDEN_DIR "/grid_export.txt"));

  // Python's csv reader with the same delimiter and quote gets the grid's cells back.
  std::ofstream(folder / "read.py")
      << "import csv, sys\n"
         "rows = list(csv.reader(open(sys.argv[1], encoding='cp1251', newline=''), "
         "delimiter='|', quotechar='\"'))\n"
         "for r in rows: print('ROW:' + '~'.join(c.replace('\\r\\n', '<CRLF>') for c in r))\n";
  EXPECT_EQ(linesOf(runReader((folder / "read.py").string(), folder / "out.txt"), "ROW:"),
            (Lines{"Имот~Вид~Площ", "68134.501.12~нива~1520.50", "68134.501.13~лозе | овощна градина~12.00",
                   "68134.501.14~ред 1<CRLF>ред 2~\"7\"", "~~", "Общо~~1532.50"}));
}

TEST(GridTextExport, OnlyCheckedColumnsInTheirOrderAndAnyDelimiter) {
  MemoryGrid grid = parcels();
  TExportJob job = jobOf(grid, {2, 0});
  job.delimiter = "";
  EXPECT_EQ(
      GridTextExport::TableText(grid, job, nullptr),
      cp1251::encode("ПлощИмот\r\n1520.5068134.501.12\r\n12.0068134.501.13\r\n\"\"\"7\"\"\"68134.501.14\r\n\r\n"));
  MemoryGrid empty({{"А"}, {"Б"}}, {});
  TExportJob two = jobOf(empty, {0, 1});
  two.delimiter = "|";
  EXPECT_EQ(GridTextExport::TableText(empty, two, nullptr), cp1251::encode("А|Б\r\n"));
}

TEST(GridTextExport, ATextOutsideWindows1251IsRefusedAndNoFileIsLeft) {
  ScratchFolder folder;
  MemoryGrid grid({{"Име"}}, {{"Zoë ★"}});
  EXPECT_THROW(GridTextExport::WriteFile(folder / "out.txt", grid, jobOf(grid, {0}), nullptr), cp1251::EncodeError);
  EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
}

}  // namespace grid_text_export_test
