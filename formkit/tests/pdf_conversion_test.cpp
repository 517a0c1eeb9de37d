// A document and a workbook of the grid export converted to PDF by LibreOffice (installed by
// scripts/install-deps.sh): a word processor and a spreadsheet program of their own accept what we write.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formkit/grid_excel_export.h"
#include "formkit/grid_word_export.h"
#include "formkit/tests/memory_grid.h"
#include "platform/docx/tests/scratch_folder.h"

namespace pdf_conversion_test {

TEST(PdfConversion, WordAndExcelExportsConvertWithLibreOffice) {
  ASSERT_EQ(std::system("command -v soffice > /dev/null 2>&1"), 0)
      << "soffice is missing: scripts/install-deps.sh installs LibreOffice";
  ScratchFolder folder;
  MemoryGrid grid({{"Имот"}, {"Площ", true, true, true}}, {{"501.12", "1520.50"}, {"501.13", "12.00"}});
  TExportJob job;
  job.columns = {{"Имот", 0, false, ""}, {"Площ", 1, true, ""}};
  job.title = {"Справка"};
  GridWordExport::WordFromGrid(folder / "words.docx", grid, job, nullptr);
  GridExcelExport::ExcelFromGrid(folder / "sheet.xlsx", grid, job, nullptr);
  // A profile of its own beside the other temporary files, made once and reused by later runs.
  const std::string profile = (std::filesystem::temp_directory_path() / "trv_libreoffice_profile").string();
  const std::string command = "cd '" + folder.path().string() + "' && soffice -env:UserInstallation=file://" + profile +
                              " --headless --convert-to pdf words.docx sheet.xlsx > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* pdf : {"words.pdf", "sheet.pdf"}) {
    ASSERT_TRUE(std::filesystem::exists(folder / pdf)) << pdf;
    EXPECT_GT(std::filesystem::file_size(folder / pdf), 0u) << pdf;
  }
}

}  // namespace pdf_conversion_test
