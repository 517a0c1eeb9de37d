// The classifier editor over a real classifier table: the text file grammar as a table of small
// files, imports from a text file and from another table, each whole or not at all, the grid shown
// and written per type, the delete of a type and the creation of the table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/shell/clf_editor_dlg.h"
#include "app/gui/shell/clf_text_grammar.h"
#include "formkit/db_navigator2.h"
#include "formkit/tests/typing.h"
#include "map_document_fixture.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/cp1251.h"

namespace clf_editor_dlg_test {

namespace fs = std::filesystem;
using shell_test::MapDocumentTest;

// The literals here are UTF-8, while the parser and the imported files take cp1251, so test text
// passes through this before it is parsed or written; "Нива" shrinks from 8 bytes to 4.
std::string Cp1251(const std::string& utf8) {
  std::string bytes;
  cp1251::encode(utf8, bytes);
  return bytes;
}

TEST(ClfTextGrammar, CodesAndTextsLineByLine) {
  using Rows = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* what;
    std::string bytes;
    Rows rows;
  };
  // These inputs are accepted, even the ones that stop early: the rows read so far are returned
  // and the rest is dropped without an error. "1\tа\n 2\tб\n" gives just {1, "а"}, since the
  // second line begins with a blank. The whole row list is compared, so a surplus row fails as
  // well as a lost one.
  const Case cases[] = {
      {"a tab and a text", "12\tНива\r\n", {{12, "Нива"}}},
      {"blanks and tabs after the code", "5  \t  Лозе с две  думи\n", {{5, "Лозе с две  думи"}}},
      {"the last line without its end", "1\tа\r\n2\tб", {{1, "а"}, {2, "б"}}},
      {"a bare CR ends a line", "1\tа\r2\tб\r", {{1, "а"}, {2, "б"}}},
      {"a negative code", "-3\tминус\n", {{-3, "минус"}}},
      {"an empty file", "", {}},
      {"a line that begins with a blank ends the file", "1\tа\n 2\tб\n", {{1, "а"}}},
      {"a code without its text ends the file", "1\tа\n2\t\n3\tв\n", {{1, "а"}}},
      {"a code at the end of the file", "1\tа\n2", {{1, "а"}}},
      {"one blank line goes with the line end before it", "1\tа\n\n2\tб\n", {{1, "а"}, {2, "б"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows;
    for (const TClfTextRow& row : ParseClfText(Cp1251(c.bytes))) rows.emplace_back(row.code, row.text);
    EXPECT_EQ(rows, c.rows);
  }

  // Here a code is present but is not a number that fits, and the parse throws instead of ending
  // quietly. Each pair holds the input and a part of the message, which names the line and quotes
  // the code as it was read. 99999999999 has digits only but exceeds a 32-bit int.
  const std::pair<std::string, std::string> faults[] = {
      {"x1\tа\n", "Ред 1: кодът 'x1'"},
      {"1\tа\n2б\tв\n", "Ред 2: кодът '2б'"},
      {"1\tа\r\n\r\n2\tб\n", "Ред 2: кодът '\r\n2'"},  // a blank line is no separator of the code
      {"1\tа\n99999999999\tб\n", "Ред 2"},
  };
  for (const auto& [bytes, said] : faults) {
    SCOPED_TRACE(bytes);
    try {
      ParseClfText(Cp1251(bytes));
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // The message is searched as UTF-8 although the input was cp1251, so the quoted code must
      // have been converted back on its way into the error.
      EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }
  }
}

// Each test starts from the same three rows in two types, with before_ as their snapshot. Tests
// copy before_, apply the change they expect and compare the whole table, so a row touched by
// mistake in another type also shows.
class ClfEditorTest : public MapDocumentTest {
protected:
  static constexpr int kLandUse = 1, kBuilding = 5;

  void SetUp() override {
    // The base set-up has to come first, because the classifier folder is placed under dir_.
    MapDocumentTest::SetUp();
    clfFolder_ = dir_ / "Clf";
    CSDClf clf(clfFolder_);
    clf.CreateTable();
    clf.Add(kLandUse, 1, "Нива");
    clf.Add(kLandUse, 2, "Ливада");
    // Number 1 is used under both types on purpose: code that looked at the number without the
    // type would hit the wrong row.
    clf.Add(kBuilding, 1, "Масивна");
    before_ = Rows();
  }
  // Every row of the table: (type, code) -> text.
  std::map<std::pair<int, int>, std::string> Rows() {
    // A separate table object is opened for the check, so the result covers all types, not just
    // the one the dialog has selected.
    db::Table table(db::Database::open(clfFolder_.string()), CSDClf::kTable);
    table.open();
    std::map<std::pair<int, int>, std::string> rows;
    // Text and data are joined, so a row compares equal whichever of the two fields holds its
    // text. A test that cares about the field must read it directly, as the import into clf_data
    // does.
    for (bool on = table.first(); on; on = table.next())
      rows[{static_cast<int>(table.fieldByName("clf_type").asInt()),
            static_cast<int>(table.fieldByName("nomer").asInt())}] =
          table.fieldByName("clf_text").asString() + table.fieldByName("clf_data").asString();
    return rows;
  }
  static void Select(TClfEditorDlg& dialog, int type) {
    // findData gives -1 for a type the list does not have, and setting index -1 leaves the combo
    // box with no choice.
    dialog.cbClfType->setCurrentIndex(dialog.cbClfType->findData(type));
  }
  // The codes the grid's table shows now.
  static std::vector<int> Shown(TClfEditorDlg& dialog) {
    std::vector<int> codes;
    // This is the dialog's own table, so the walk respects the chosen type but also moves the
    // dialog's current row.
    db::Table& table = dialog.ClfTable();
    for (bool on = table.first(); on; on = table.next())
      codes.push_back(static_cast<int>(table.fieldByName("nomer").asInt()));
    return codes;
  }
  void ImportText(TClfEditorDlg& dialog, const std::string& utf8) {
    const fs::path file = dir_ / "codes.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the click reads it. Binary mode keeps the line ends exactly as the test wrote them.
    std::ofstream(file, std::ios::binary) << Cp1251(utf8);
    dialog.edTxtFile->setText(QString::fromStdString(file.string()));
    // click() runs the connected handler before it returns, so callers can check the table and the
    // messages at once.
    dialog.TxtImport->click();
  }

  fs::path clfFolder_;
  std::map<std::pair<int, int>, std::string> before_;
};

TEST_F(ClfEditorTest, TheGridShowsTheChosenTypeAndAPostedRowTakesIt) {
  TClfEditorDlg dialog(nullptr, clfFolder_);
  EXPECT_EQ(dialog.SelectedType(), kLandUse) << "the first type is chosen";
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2}));
  Select(dialog, kBuilding);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1}));
  EXPECT_EQ(dialog.edText->text().toStdString(), "Масивна");

  // Only the number and the text are typed between insert and post. The type of the new row has to
  // come from the combo box, which is why the row is expected under kBuilding.
  dialog.DBNavigator1->BtnClick(nbInsert);
  dialog.edNomer->setFocus();
  typeText(dialog.edNomer, "7");
  typeText(dialog.edText, "Паянтова");
  dialog.DBNavigator1->BtnClick(nbPost);
  auto expected = before_;
  expected[{kBuilding, 7}] = "Паянтова";
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 7}));
  Select(dialog, kLandUse);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2}));
}

TEST_F(ClfEditorTest, ATextFileIsImportedWholeOrNotAtAll) {
  TClfEditorDlg dialog(nullptr, clfFolder_);
  Select(dialog, kBuilding);
  // The second line parts code and text with blanks instead of a tab, which the grammar also
  // accepts.
  ImportText(dialog, "2\tПаянтова\r\n3   Смесена\r\n");
  auto expected = before_;
  expected[{kBuilding, 2}] = "Паянтова";
  expected[{kBuilding, 3}] = "Смесена";
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3})) << "the grid is refreshed";
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);

  // Both faults come after at least one good row: codes 4 and 5 stand before the bad line in the
  // first, code 4 before the duplicate 3 in the second. An import that kept rows until the first
  // error would leave them behind and fail the comparison. Code 3 is a duplicate because the
  // import above added it.
  const struct {
    const char* what;
    const char* text;
    const char* said;
  } faults[] = {
      {"a bad code in the middle", "4\tа\n5\tб\nпет\tв\n6\tг\n", "Ред 3"},
      {"a code the type has already", "4\tа\n3\tб\n", "Ред 2 (код 3)"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    messages_.clear();
    ImportText(dialog, f.text);
    EXPECT_TRUE(Said(f.said)) << testing::PrintToString(messages_);
    EXPECT_EQ(Rows(), expected) << "the table as it was";
    EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3}));
  }

  messages_.clear();
  dialog.edTxtFile->setText(QString::fromStdString((dir_ / "missing.txt").string()));
  dialog.TxtImport->click();
  EXPECT_TRUE(Said("не може да бъде отворен")) << testing::PrintToString(messages_);

  // With the box checked the text goes to clf_data and clf_text stays empty. Rows() would not tell
  // the two apart, so the row is found by its key, type first and then number, and both fields are
  // read.
  Select(dialog, kLandUse);
  dialog.chToBinary->setChecked(true);
  ImportText(dialog, "9\tв данните\n");
  db::Table table(db::Database::open(clfFolder_.string()), CSDClf::kTable);
  table.open();
  ASSERT_TRUE(table.findKey({db::Value(std::int64_t{kLandUse}), db::Value(std::int64_t{9})}));
  EXPECT_EQ(table.fieldByName("clf_data").asString(), "в данните");
  EXPECT_TRUE(table.fieldByName("clf_text").asString().empty());
}

TEST_F(ClfEditorTest, ATableIsImportedByFieldPositionsThroughItsFilterWholeOrNotAtAll) {
  const fs::path source = dir_ / "source";
  fs::create_directories(source);
  auto database = db::Database::open(source.string());
  // The code is a String field, so the source can hold a value such as "x" that fails only when
  // the import turns it into a number.
  database->createTable(
      "Codes",
      {{"id", db::FieldType::Integer}, {"name", db::FieldType::String, 40}, {"code", db::FieldType::String, 10}},
      {{"", {"id"}, true, true}});
  // Each call replaces the source's contents, so a case sees its own rows and none from the case
  // before.
  const auto fill = [&](const std::vector<std::tuple<int, std::string, std::string>>& rows) {
    database->emptyTable("Codes");
    db::Table table(database, "Codes");
    table.open();
    for (const auto& [id, name, code] : rows) {
      table.append();
      table.fieldByName("id").setInt(id);
      table.fieldByName("name").setString(name);
      table.fieldByName("code").setString(code);
      table.post();
    }
  };
  fill({{1, "Гора", "10"}, {2, "Пасище", "11"}, {3, "Изключена", "12"}});
  TClfEditorDlg dialog(nullptr, clfFolder_);
  Select(dialog, kBuilding);
  dialog.edImportDB->setText(QString::fromStdString(source.string()));
  dialog.edImportTable->setText("Codes");
  // Positions count from 0: id is 0, name is 1 and code is 2. The filter leaves out id 3, so code
  // 12 must not arrive.
  dialog.edIndexNomer->setText("2");
  dialog.edIndexText->setText("1");
  dialog.edImportFilter->setText("id < 3");
  dialog.ImportDB->click();
  auto expected = before_;
  expected[{kBuilding, 10}] = "Гора";
  expected[{kBuilding, 11}] = "Пасище";
  EXPECT_EQ(Rows(), expected);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);

  // The first two cases put the good code 20 ahead of the failing row, so a partial import would
  // show as an extra row. Code 10 is taken by the successful import above. Position 5 lies past
  // the three fields and is reported at the first row.
  const struct {
    const char* what;
    std::vector<std::tuple<int, std::string, std::string>> rows;
    const char* nomer;
    const char* filter;
    const char* said;
  } faults[] = {
      {"a code that is no number in the middle", {{1, "а", "20"}, {2, "б", "x"}, {3, "в", "21"}}, "2", "", "Ред 2"},
      {"a code the type has", {{1, "а", "20"}, {2, "б", "10"}}, "2", "", "Ред 2 (код 10)"},
      {"a field position past the fields", {{1, "а", "20"}}, "5", "", "Ред 1"},
      {"a position that is no number", {{1, "а", "20"}}, "две", "", "Индекс на поле за номер"},
      {"a filter of bad form", {{1, "а", "20"}}, "2", "id <", ""},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    fill(f.rows);
    messages_.clear();
    dialog.edIndexNomer->setText(f.nomer);
    dialog.edImportFilter->setText(f.filter);
    dialog.ImportDB->click();
    EXPECT_FALSE(messages_.empty());
    EXPECT_TRUE(Said(f.said)) << testing::PrintToString(messages_);
    EXPECT_EQ(Rows(), expected) << "the table as it was";
  }
}

TEST_F(ClfEditorTest, DeletingATypeTakesOnlyItsRowsAfterTheQuestion) {
  TClfEditorDlg dialog(nullptr, clfFolder_);
  // Answers are set before the click because the question is asked and answered inside it.
  answers_ = {MessageBoxes::IDNO};
  dialog.bnDelete->click();
  EXPECT_TRUE(Said("Тази команда изтрива всички записи от текущия класификатор! Потвърдете!"));
  EXPECT_EQ(Rows(), before_);

  answers_ = {MessageBoxes::IDYES};
  dialog.bnDelete->click();
  auto expected = before_;
  // Both land use rows go, while building row 1 stays although it has the same number as one of
  // them.
  expected.erase({kLandUse, 1});
  expected.erase({kLandUse, 2});
  EXPECT_EQ(Rows(), expected);
  EXPECT_TRUE(Shown(dialog).empty());

  messages_.clear();
  dialog.cbClfType->setCurrentIndex(-1);
  dialog.bnDelete->click();
  EXPECT_TRUE(messages_.empty()) << "no type chosen: nothing asked, nothing done";
  EXPECT_EQ(Rows(), expected);
}

TEST_F(ClfEditorTest, CreateMakesAMissingTableAndNeverReplacesOne) {
  {
    TClfEditorDlg dialog(nullptr, clfFolder_);
    // The answer is Yes, so the table survives because the command refuses, not because the user
    // declined.
    answers_ = {MessageBoxes::IDYES};
    dialog.CreateBtn->click();
    EXPECT_TRUE(Said("вече съществува")) << testing::PrintToString(messages_);
    EXPECT_EQ(Rows(), before_);
  }

  // Neither this folder nor its parent has been made by the test, so creating the table must also
  // make the path.
  const fs::path fresh = dir_ / "fresh" / "Clf";
  messages_.clear();
  TClfEditorDlg dialog(nullptr, fresh);
  EXPECT_FALSE(messages_.empty()) << "a missing table is told";
  EXPECT_FALSE(dialog.ClfTable().isOpen());
  answers_ = {MessageBoxes::IDYES};
  dialog.CreateBtn->click();
  EXPECT_TRUE(db::Database::open(fresh.string())->tableExists(CSDClf::kTable));
  EXPECT_TRUE(dialog.ClfTable().isOpen()) << "the grid shows the new table";
  // No type is selected here by the test; the row lands under kLandUse, as the lookup below
  // confirms, since a new dialog starts on the first type.
  ImportText(dialog, "1\tпърви\n");
  CSDClf clf(fresh);
  EXPECT_EQ(clf.GetDescr(kLandUse, 1), "първи");
}

}  // namespace clf_editor_dlg_test
