// The import error lists: what the sink records, the order of the lists' quicksort, and the log's
// bytes in Windows-1251.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/tests/shell/scratch_folder.h"
#include "utils/cp1251.h"

namespace error_log_test {

const std::string kCrLf = "\r\n";

std::string Heading(const std::string& file) {
  return "Грешки във файла: " + file + kCrLf + kCrLf + "Синтактични грешки : " + kCrLf;
}
const std::string kGraphHeading = kCrLf + "Графични грешки : " + kCrLf;
const std::string kSemHeading = "Семантични грешки : " + kCrLf;

std::string Texts(const NxSortedArray<TGraphError>& list) {
  std::string texts;
  for (const TGraphError& e : list) texts += e.text;
  return texts;
}

class ErrorLogTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    TSynError::SortKey = TSynError::kByLine;
    TGraphError::SortKey = TGraphError::kByLayer;
    TSemError::SortKey = TSemError::kByLine;
  }
  std::string Saved(const TImportErrorLists& lists) {
    const std::filesystem::path path = dir_ / "Import.log";
    lists.SaveErrorLog(path.string());
    return ReadBytes(path);
  }
};

TEST_F(ErrorLogTest, EmptyListsGiveTheHeadingsAlone) {
  TImportErrorLists lists("parcels.zem");
  EXPECT_EQ(cp1251::encode(Heading("parcels.zem") + kGraphHeading + kSemHeading), Saved(lists));
}

TEST_F(ErrorLogTest, EveryReportIsOneLineOfItsKindInArrivalOrder) {
  TImportErrorLists lists("Карта.cad");
  CErrorMngrImpl sink(lists);
  formatbank::TErrorMngrBase2& errors = sink;
  errors.AddSynError(12, 7, 105, 1);
  errors.AddSynError(3, 0, 99, 2);  // a code without a text
  errors.AddGraphError(40, 9, -1, "Слой POCHKATEG не се поддържа от програмата", 2);
  errors.AddGraphError(41, 1, 0, "Дублирана линия", 2);
  errors.AddTableError(-2, "PERSONS", "Ред\r\nс нов ред\nи още\r", 7);
  errors.AddFileError("Файлът не може да се запише");
  const std::string expected =
      Heading("Карта.cad") + "SYN:  Ниво на сериозност: 1 Грешка: (105) Неочакван символ Ред: 12 Позиция: 7" + kCrLf +
      "SYN:  Ниво на сериозност: 2 Грешка: (99)  Ред: 3 Позиция: 0" + kCrLf + kGraphHeading +
      "Graph:  Ниво на сериозност: 2 Слой: -1 Грешка: Слой POCHKATEG не се поддържа от програмата Ред: 40" + kCrLf +
      "Graph:  Ниво на сериозност: 2 Слой: 0 Грешка: Дублирана линия Ред: 41" + kCrLf +
      "Graph:  Ниво на сериозност: 2 Слой: -1 Грешка: Файлът не може да се запише Ред: 0" + kCrLf + kSemHeading +
      "SEM:  Ниво на сериозност: 7 Таблица: PERSONS Грешка: Ред с нов ред и още  Ред: -2" + kCrLf;
  EXPECT_EQ(cp1251::encode(expected), Saved(lists));
  EXPECT_EQ(expected, lists.ErrorLogBytes());
}

TEST_F(ErrorLogTest, SortedAndReversedListsAreLoggedInTheirNewOrder) {
  TImportErrorLists lists("a.zem");
  CErrorMngrImpl sink(lists);
  sink.AddGraphError(5, 0, 3, "x", 1);
  sink.AddGraphError(2, 0, 1, "y", 2);
  sink.AddGraphError(9, 0, 2, "z", 0);
  TGraphError::SortKey = TGraphError::kBySeverity;
  lists.GraphErrors.Sort(true);
  const auto line = [](const char* severity, const char* layer, const char* text, const char* row) {
    return std::string("Graph:  Ниво на сериозност: ") + severity + " Слой: " + layer + " Грешка: " + text +
           " Ред: " + row + kCrLf;
  };
  EXPECT_EQ(Heading("a.zem") + kGraphHeading + line("0", "2", "z", "9") + line("1", "3", "x", "5") +
                line("2", "1", "y", "2") + kSemHeading,
            lists.ErrorLogBytes());
  lists.GraphErrors.Reverse();
  EXPECT_EQ(cp1251::encode(Heading("a.zem") + kGraphHeading + line("2", "1", "y", "2") + line("1", "3", "x", "5") +
                           line("0", "2", "z", "9") + kSemHeading),
            Saved(lists));
}

TEST_F(ErrorLogTest, EqualKeysEndWhereTheQuicksortLeavesThem) {
  TImportErrorLists lists("ties.zem");
  CErrorMngrImpl sink(lists);
  const std::pair<int, const char*> reports[] = {{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {2, "e"}};
  for (const auto& [layer, text] : reports) sink.AddGraphError(0, 0, layer, text, 1);
  lists.GraphErrors.Sort(true);
  // Middle pivot, swaps from both ends: not the arrival order "badce" of a stable sort.
  EXPECT_EQ("dbeac", Texts(lists.GraphErrors));
}

TEST_F(ErrorLogTest, EachKindSortsByItsOwnKey) {
  TImportErrorLists lists("keys.cad");
  CErrorMngrImpl sink(lists);
  sink.AddSynError(9, 1, 101, 1);
  sink.AddSynError(4, 2, 130, 2);
  sink.AddSynError(7, 3, 120, 0);
  const auto order = [&] {
    std::string lines;
    for (const TSynError& e : lists.SynErrors) lines += std::to_string(e.line) + " ";
    return lines;
  };
  lists.SynErrors.Sort(true);
  EXPECT_EQ("4 7 9 ", order());
  TSynError::SortKey = TSynError::kByCode;
  lists.SynErrors.Sort(true);
  EXPECT_EQ("9 7 4 ", order());
  TSynError::SortKey = TSynError::kBySeverity;
  lists.SynErrors.Sort(true);
  EXPECT_EQ("7 9 4 ", order());

  sink.AddSemError(3, 0, 2, "p", 1);
  sink.AddSemError(1, 0, 5, "q", 2);
  std::string texts;
  lists.SemErrors.Sort(true);  // by line, the key a program starts with
  for (const TSemError& e : lists.SemErrors) texts += e.text;
  EXPECT_EQ("qp", texts);
}

TEST_F(ErrorLogTest, SavingAgainReplacesTheLog) {
  TImportErrorLists lists("twice.zem");
  CErrorMngrImpl sink(lists);
  sink.AddSemError(1, 1, 0, "първа", 2);
  Saved(lists);
  TImportErrorLists shorter("twice.zem");
  EXPECT_EQ(cp1251::encode(Heading("twice.zem") + kGraphHeading + kSemHeading), Saved(shorter));
}

TEST_F(ErrorLogTest, ALogThatCannotBeWrittenRaisesNamingTheFile) {
  TImportErrorLists lists("x.zem");
  const std::string missing = (dir_ / "no such folder" / "Import.log").string();
  try {
    lists.SaveErrorLog(missing);
    FAIL() << "a log without its folder was taken as written";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  CErrorMngrImpl sink(lists);
  sink.AddGraphError(1, 1, 0, "знак ☃ извън кодовата таблица", 2);
  const std::string path = (dir_ / "Import.log").string();
  EXPECT_THROW(lists.SaveErrorLog(path), std::exception);
}

TEST(SeverityNameTest, NamesOfZeroToThreeAndNumbersOtherwise) {
  const std::pair<int, const char*> cases[] = {{0, "Информационно съобщение"},
                                               {1, "Предупреждение"},
                                               {2, "Грешка"},
                                               {3, "Критична грешка"},
                                               {4, "4"},
                                               {-1, "-1"}};
  for (const auto& [severity, name] : cases) EXPECT_EQ(name, TImportErrorLists::SeverityName(severity));
}

}  // namespace error_log_test
