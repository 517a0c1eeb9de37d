// The common helpers by their tables: file names of the time, SQL date literals, Roman numerals,
// alignment codes, the error box by severity, the version text.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/base/helpers/program_version.h"
#include "app/core/base/helpers/roman_numerals.h"
#include "app/core/base/helpers/sql_date.h"
#include "app/core/base/helpers/text_alignment.h"
#include "app/tests/shell/scratch_folder.h"
#include "platform/db/date_time.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace helpers_test {

namespace fs = std::filesystem;

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return db::toDayNumber({y, m, d, h, n, s}) + ms / 86400000.0;
}

TEST(FileNames, TimeStamps) {
  EXPECT_EQ(DateTimeFileName(At(2026, 1, 2, 8, 5, 9, 42)), "020126_08050942");
  EXPECT_EQ(DateTimeFileName(At(1999, 12, 31, 23, 59, 59, 999)), "311299_235959999");
  EXPECT_EQ(DateTimeFileName(At(2026, 1, 2)), "020126_0000000");
  EXPECT_EQ(MakeReportFileName(At(2026, 1, 2, 8, 5, 9)), "02_01_2026__08_05");
  EXPECT_EQ(MakeReportFileName(At(2003, 11, 30, 23, 59, 59)), "30_11_2003__23_59");
}

using ReportFileNames = ScratchFolderTest;

TEST_F(ReportFileNames, OfOneMinuteDoNotCollide) {
  const fs::path& dir = dir_;
  const TDateTime when = At(2026, 1, 2, 8, 5, 1);
  const fs::path first = MakeReportFilePath(dir, when, ".pdf");
  EXPECT_EQ(first, dir / "02_01_2026__08_05.pdf");
  std::ofstream(first) << "1";
  const fs::path second = MakeReportFilePath(dir, At(2026, 1, 2, 8, 5, 40), ".pdf");
  EXPECT_EQ(second, dir / "02_01_2026__08_05_2.pdf");
  std::ofstream(second) << "2";
  EXPECT_EQ(MakeReportFilePath(dir, when, ".pdf"), dir / "02_01_2026__08_05_3.pdf");
  EXPECT_EQ(MakeReportFilePath(dir, when, ".docx"), dir / "02_01_2026__08_05.docx") << "another extension is free";

  EXPECT_EQ(MakeTempFileName(".emf").parent_path(), fs::temp_directory_path() / "Trv2003");
  EXPECT_TRUE(std::regex_match(MakeTempFileName(".emf").filename().string(), std::regex(R"(\d{6}_\d{6}\d{1,3}\.emf)")));
}

TEST(SqlDate, MonthDayYearInQuotes) {
  EXPECT_EQ(DateToSQLString(At(2026, 1, 2)), "'1/2/2026'");
  EXPECT_EQ(DateToSQLString(At(2025, 12, 31, 23, 59, 59)), "'12/31/2025'") << "the time does not move the day";
}

TEST(RomanNumerals, BothWays) {
  struct Case {
    int n;
    const char* text;
  };
  for (const Case& c : {Case{1, "I"},
                        {4, "IV"},
                        {9, "IX"},
                        {14, "XIV"},
                        {40, "XL"},
                        {90, "XC"},
                        {400, "CD"},
                        {900, "CM"},
                        {1994, "MCMXCIV"},
                        {3999, "MMMCMXCIX"},
                        {0, " "},
                        {-3, " "},
                        {4000, " "}})
    EXPECT_EQ(IntToRoman(c.n), c.text) << c.n;
  for (const Case& c : {Case{4, "iv"},
                        {4, "IV"},
                        {9, "IX"},
                        {14, "XIV"},
                        {6, "VI"},
                        {3, "III"},
                        {39, "XXXIX"},
                        {0, "XL"},
                        {0, ""},
                        {0, "X I"},
                        {0, "MM"}})
    EXPECT_EQ(RomanToInt(c.text), c.n) << c.text;
  EXPECT_EQ(RomanToInt(std::string(80, 'I') + "Q"), 80) << "only 80 characters are looked at";
}

TEST(TextAlignment, BothWays) {
  struct Case {
    std::uint8_t align;
    const char* text;
  };
  for (const Case& c : {Case{0x66, "CC"},
                        {0xCC, "RD"},
                        {0x00, "LT"},
                        {0x60, "CT"},
                        {0xC0, "RT"},
                        {0x06, "LC"},
                        {0x0C, "LD"},
                        {0x6C, "CD"},
                        {0xC6, "RC"}}) {
    EXPECT_EQ(AlignToStr(c.align), c.text) << int(c.align);
    EXPECT_EQ(StrToAlign(c.text), c.align) << c.text;
  }
  for (const Case& c : {Case{0x60, "C"}, {0xCC, "RX"}, {0x00, ""}, {0xC0, "R"}, {0x0C, "LD"}, {0xC6, "QC"}})
    EXPECT_EQ(StrToAlign(c.text), c.align) << c.text;
}

TEST(ErrorBox, CaptionAndIconBySeverity) {
  struct Shown {
    std::string text, caption;
    int flags = -1;
  } shown;
  const auto previous = MessageBoxes::SetPresenter([&](const std::string& text, const std::string& caption, int flags) {
    shown = {text, caption, flags};
    return MessageBoxes::IDOK;
  });
  struct Case {
    int severity;
    const char* caption;
    int icon;
  };
  for (const Case& c : {Case{0, "Внимание", MessageBoxes::MB_ICONWARNING},
                        {1, "Грешка", MessageBoxes::MB_ICONWARNING},
                        {2, "Фатална грешка", MessageBoxes::MB_ICONERROR},
                        {3, "", 0},
                        {-1, "", 0}}) {
    ShowErrorBox(Exception("съобщение"), c.severity);
    EXPECT_EQ(shown.text, "съобщение");
    EXPECT_EQ(shown.caption, c.caption) << c.severity;
    EXPECT_EQ(shown.flags, MessageBoxes::MB_OK | c.icon) << c.severity;
  }
  ShowErrorBoxFmt(Exception("няма слой"), 1, "Грешка при започване на редакция в слой %d: ", 7);
  EXPECT_EQ(shown.text, "Грешка при започване на редакция в слой 7: няма слой");
  MessageBoxes::SetPresenter(previous);
}

TEST(ProgramVersion, FourNumbers) {
  EXPECT_TRUE(std::regex_match(GetProgramVersion(), std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << GetProgramVersion();
}

TEST(ProgramVersion, ComparedPartByPartAsNumbers) {
  const struct {
    const char* stored;
    const char* running;
    int order;
  } cases[] = {
      {"2004.0.0.0", "2004.0.0.0", 0}, {"2003.9.9.9", "2004.0.0.0", -1},   {"2004.0.0.10", "2004.0.0.9", 1},
      {"2004.1", "2004.1.0.0", 0},     {"2004.0.1.0", "2004.1", -1},       {"", "2004.0.0.0", -1},
      {"2004.x", "2004.0.0.0", -1},    {"2004.0.0.0.1", "2004.0.0.0", -1}, {"2004.", "2004.0.0.0", -1},
      {"3000.0.0.0", "2004.0.0.0", 1},
  };
  for (const auto& c : cases) {
    const int order = CompareProgramVersions(c.stored, c.running);
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.stored << " / " << c.running;
  }
}

}  // namespace helpers_test
