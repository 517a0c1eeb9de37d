// The cells of the Excel writers as an independent reader (openpyxl) finds them: which values are
// number cells a user can sum and which stay texts with their leading zeros.
#include "formkit/grid_excel_export.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formkit/tests/memory_grid.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"

namespace grid_excel_export_test {

using Cells = std::map<std::string, std::string>;  // coordinate -> "value:marks"

Cells cellsOf(const std::filesystem::path& file) {
  Cells cells;
  for (const std::string& line : linesOf(runReader(XLSX_DUMP_SCRIPT, file), "CELL:")) {
    const std::size_t colon = line.find(':');
    cells[line.substr(0, colon)] = line.substr(colon + 1);
  }
  return cells;
}

bool isNumber(const std::string& cell) { return cell.find("number") != std::string::npos; }
std::string valueOf(const std::string& cell) { return cell.substr(0, cell.find(':')); }

struct CellCase {
  const char* cell;
  const char* value;
  bool number;
};

const std::vector<std::vector<std::string>> kRows = {
    {"0795.25", "1520.50"}, {"00123", "0.75"}, {"12345678901234567890", "няма"}};

TEST(GridExcelExport, MasterDetailWritesNumericColumnsAsNumbersAndTextsAsTexts) {
  ScratchFolder folder;
  MemoryGrid master({{"Имот"}, {"Площ", true, true, true}}, {{"501.12", "1521.25"}});
  MemoryGrid detail({{"Идентификатор"}, {"Площ", true, true, true}}, kRows);
  TExportJob masterJob;
  masterJob.columns = {{"Имот", 0, false, "Общо"}, {"Площ", 1, true, "1521.25"}};
  masterJob.hasTotals = true;
  masterJob.title = {"Справка"};
  const std::vector<TExportColumn> detailColumns = {{"Идентификатор", 0, false, ""}, {"Площ", 1, true, ""}};
  GridExcelExport::ExcelMasterDetail(folder / "md.xlsx", master, masterJob, detail, detailColumns, nullptr);
  // The title in row 1, captions in row 3, the description in row 5, the detail rows from row 6,
  // an empty row and the totals.
  const CellCase cases[] = {
      {"A6", "0795.25", false},
      {"B6", "1520.5", true},
      {"A7", "00123", false},
      {"B7", "0.75", true},
      {"A8", "12345678901234567890", false},
      {"B8", "няма", false},
      {"A10", "Общо", false},
      {"B10", "1521.25", true},
  };
  const Cells cells = cellsOf(folder / "md.xlsx");
  for (const CellCase& c : cases) {
    ASSERT_TRUE(cells.count(c.cell)) << c.cell;
    EXPECT_EQ(valueOf(cells.at(c.cell)), c.value) << c.cell;
    EXPECT_EQ(isNumber(cells.at(c.cell)), c.number) << c.cell << " " << cells.at(c.cell);
  }
}

TEST(GridExcelExport, OneGridsSheetKeepsEveryValueAsText) {
  ScratchFolder folder;
  MemoryGrid grid({{"Идентификатор"}, {"Площ", true, true, true}}, kRows);
  TExportJob job;
  job.columns = {{"Идентификатор", 0, false, ""}, {"Площ", 1, true, ""}};
  job.title = {"Справка"};
  GridExcelExport::ExcelFromGrid(folder / "grid.xlsx", grid, job, nullptr);
  // Captions in row 3, the records from row 4.
  const CellCase cases[] = {{"A4", "0795.25", false}, {"B4", "1520.50", false}, {"B5", "0.75", false}};
  const Cells cells = cellsOf(folder / "grid.xlsx");
  for (const CellCase& c : cases) {
    ASSERT_TRUE(cells.count(c.cell)) << c.cell;
    EXPECT_EQ(valueOf(cells.at(c.cell)), c.value) << c.cell;
    EXPECT_FALSE(isNumber(cells.at(c.cell))) << c.cell;
    EXPECT_NE(cells.at(c.cell).find("text"), std::string::npos) << c.cell;
  }
}

}  // namespace grid_excel_export_test
