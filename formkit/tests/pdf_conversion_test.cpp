// A document and a workbook of the grid export converted to PDF by LibreOffice (installed by
// scripts/install-deps.sh): a word processor and a spreadsheet program of their own accept what we write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formkit/grid_excel_export.h"
#include "formkit/grid_word_export.h"
#include "formkit/tests/memory_grid.h"
#include "platform/docx/tests/scratch_folder.h"

namespace pdf_conversion_test {

// Converts `files` of the folder to PDF beside them; the exit status of LibreOffice. Each test has a
// profile of its own in its folder: two conversions at once on one profile refuse each other.
int ConvertToPdf(const ScratchFolder& folder, const std::string& files) {
  const std::string command = "cd '" + folder.path().string() + "' && soffice -env:UserInstallation=file://" +
                              (folder.path() / "profile").string() + " --headless --convert-to pdf " + files +
                              " > /dev/null 2>&1";
  return std::system(command.c_str());
}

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
  ASSERT_EQ(ConvertToPdf(folder, "words.docx sheet.xlsx"), 0);
  for (const char* pdf : {"words.pdf", "sheet.pdf"}) {
    ASSERT_TRUE(std::filesystem::exists(folder / pdf)) << pdf;
    EXPECT_GT(std::filesystem::file_size(folder / pdf), 0u) << pdf;
  }
}

namespace {

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The grid written as a document of that name, laid out by LibreOffice; the PDF's path.
std::string WordPdfOf(const ScratchFolder& folder, const std::string& name, TExportGrid& grid, const TExportJob& job) {
  GridWordExport::WordFromGrid(folder / (name + ".docx"), grid, job, nullptr);
  EXPECT_EQ(ConvertToPdf(folder, name + ".docx"), 0);
  const std::filesystem::path pdf = folder / (name + ".pdf");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  return pdf.string();
}

// How many times the text holds the word.
int Occurrences(const std::string& text, const std::string& word) {
  int count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

}  // namespace

// A register of 402 properties as the register window saves it: the areas and numbers stand whole
// on their lines, the long addresses and owners wrap, and the table takes the pages its rows need.
TEST(PdfConversion, ARegisterTableKeepsItsNumbersWholeAndFillsItsPages) {
  ScratchFolder folder;
  constexpr int kRows = 402;
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back({"501." + std::to_string(i + 1), "600.0",
                    "гр. София, ж.к. Младост 1, бул. Александър Малинов № " + std::to_string(i + 1) + ", бл. 12, вх. А",
                    "Иван Петров Иванов и Мария Георгиева Иванова, наследници на Петър Иванов Петров"});
  MemoryGrid grid({{"Кадастрален номер на имота"}, {"Площ", true, true, true}, {"Адрес"}, {"Собственици"}},
                  std::move(rows));
  TExportJob job;
  job.columns = {{"Кадастрален номер на имота", 0, false, ""},
                 {"Площ", 1, true, ""},
                 {"Адрес", 2, false, ""},
                 {"Собственици", 3, false, ""}};
  job.title = {"Регистър на имотите"};
  const std::string pdf = WordPdfOf(folder, "register", grid, job);
  // Every area printed as one word: a column too narrow breaks "600.0" a character a line.
  const std::string text = Output("pdftotext '" + pdf + "' -");
  EXPECT_EQ(Occurrences(text, "600.0"), kRows);
  EXPECT_NE(text.find("501.402"), std::string::npos) << "the last number whole";
  // Two lines a row at most, the long texts wrapped beside the numbers: some eighteen rows a page,
  // 402 rows on no more than 24 pages (a column that follows its header breaks them over 50).
  const std::string info = Output("pdfinfo '" + pdf + "'");
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos);
  EXPECT_LE(std::stoi(info.substr(pages + 6)), 24) << info;
}

// The register query with every column of the properties the window shows, as an office saves it:
// too many columns for the page at the default font, so the table is written smaller, and every
// number and every word of a header still stands whole on its line.
TEST(PdfConversion, AWideRegisterKeepsEveryNumberAndHeaderWordWhole) {
  ScratchFolder folder;
  constexpr int kRows = 60;
  const std::vector<std::string> headers = {"Номер",
                                            "Площ",
                                            "Площ по документ",
                                            "Вид територия",
                                            "Начин на трайно ползване",
                                            "Категория",
                                            "Местност",
                                            "Улица",
                                            "Номер на адреса",
                                            "Блок",
                                            "Вход",
                                            "Етаж",
                                            "Апартамент",
                                            "Стар номер",
                                            "Документ",
                                            "Дата на регистрация"};
  std::vector<MemoryGrid::Column> columns;
  TExportJob job;
  for (std::size_t c = 0; c < headers.size(); ++c) {
    columns.push_back({headers[c], true, true, c == 1});
    job.columns.push_back({headers[c], static_cast<int>(c), c == 1, ""});
  }
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back({"501." + std::to_string(i + 1), "600.0", "612.50", "1", "2111", "3", "Лозята", "Витоша", "17А",
                    "12", "Б", "4", "15", "стар 7", "12/2004", "29.02.2004"});
  MemoryGrid grid(std::move(columns), std::move(rows));
  job.title = {"Справка за имоти"};
  // Word by word as printed: a column narrower than a word breaks it into pieces.
  const std::string text = Output("pdftotext '" + WordPdfOf(folder, "wide", grid, job) + "' -");
  const auto printed = [&](const std::string& word) { return Occurrences(text, word); };
  for (const char* value : {"600.0", "612.50", "2111", "29.02.2004", "12/2004"})
    EXPECT_EQ(printed(value), kRows) << value;
  EXPECT_EQ(printed("501.60"), 1) << "the last number whole";
  for (const char* word : {"Площ", "документ", "територия", "ползване", "Категория", "Апартамент", "регистрация"})
    EXPECT_GE(printed(word), 1) << word;
}

}  // namespace pdf_conversion_test
