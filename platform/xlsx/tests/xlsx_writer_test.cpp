// Tests of the spreadsheet writer: texts and formats per cell, merged rows, orientation, column
// widths and a failed save, as openpyxl reads them back.
#include "platform/xlsx/xlsx_writer.h"

#include <gtest/gtest.h>

#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "platform/xlsx/xlsx_error.h"

namespace xlsx_writer_test {

using Lines = std::vector<std::string>;
using Align = xlsx::CellFormat::Align;

TEST(XlsxWriter, CellsFormatsMergesAndWidths) {
  ScratchFolder folder;
  {
    xlsx::XlsxWriter writer(folder / "t.xlsx");
    writer.Merge(0, 0, 2, "Справка", {.bold = true});
    writer.Write(2, 0, "Имот", {.bold = true, .align = Align::Centre});
    writer.Write(2, 1, "Площ", {.bold = true, .align = Align::Right});
    writer.Write(3, 0, "00123", {.border = true, .text = true, .top = true, .align = Align::Left});
    writer.Write(3, 1, "12.50", {.border = true, .text = true, .align = Align::Right, .fontSize = 14});
    writer.Write(3, 2, "", {.border = true});
    writer.Write(4, 0, "ред 1\nдълъг ред 2", {.italic = true, .wrap = true});
    writer.SetLandscape();
    writer.AutoFitColumns(0);
    writer.Close();
  }
  const Lines lines = runReader(XLSX_DUMP_SCRIPT, folder / "t.xlsx");
  EXPECT_EQ(linesOf(lines, "SHEETS:"), Lines{"1"});
  EXPECT_EQ(linesOf(lines, "CELL:"),
            (Lines{"A1:Справка:bold", "A3:Имот:bold,center", "B3:Площ:bold,right", "A4:00123:left,vtop,border,text",
                   "B4:12.50:right,border,text,size14", "C4::border", "A5:ред 1\\nдълъг ред 2:italic,wrap"}));
  EXPECT_EQ(linesOf(lines, "MERGE:"), Lines{"A1:C1"});
  EXPECT_EQ(linesOf(lines, "ORIENTATION:"), Lines{"landscape"});
  // The widest line of each column: 11 characters in A ("дълъг ред 2"), 5 in B; C is empty. The
  // file keeps the sheet program's padding of about 0.7 on each width.
  EXPECT_EQ(linesOf(lines, "WIDTH:"), (Lines{"A:15", "B:8", "C:3"}));
}

TEST(XlsxWriter, AFailedSaveRaisesAndAnUnclosedWorkbookLeavesNoFile) {
  ScratchFolder folder;
  {
    xlsx::XlsxWriter writer(folder / "missing" / "t.xlsx");
    writer.Write(0, 0, "x", {});
    EXPECT_THROW(writer.Close(), xlsx::XlsxError);
  }
  {
    xlsx::XlsxWriter writer(folder / "t.xlsx");
    writer.Write(0, 0, "x", {});
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace xlsx_writer_test
