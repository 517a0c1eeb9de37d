// The cadastre classifier store, the classifiers of the cadastre windows and the postal codes.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/post_code_clf.h"
#include "app/core/semantic/cadastre/sd_cad_static.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"

namespace clf_test {

// clfFolder() only builds the path under the fixture's root_. Tests of CSDClf start with
// CreateTable on that path, while PostCodeTest opens the database itself and so has to create the
// directory first.
class ClfTest : public SemanticTest {
protected:
  std::filesystem::path clfFolder() const { return root_ / "Clf"; }
};

TEST_F(ClfTest, DescriptionsOfCodes) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  clf.Add(11, 1, "Собственост");
  // Type and code alone make the key. The last argument picks the column the text goes to and does
  // not make the pair (11, 1) a new one, so this call is refused although it names the other
  // column.
  EXPECT_THROW(clf.Add(11, 1, "пълна собственост", true), ESDClfKeyViolation);  // nor as a data text
  EXPECT_EQ(clf.GetDescr(11, 1), "Собственост");
  // Code 0 stands for no value: it gives an empty text although no row (11, 0) was added. Code 7
  // below is just as absent and raises an error.
  EXPECT_EQ(clf.GetDescr(11, 0), "");
  try {
    clf.GetDescr(11, 7);
    // Reached when GetDescr returns normally. The try block is used instead of EXPECT_THROW
    // because the text of the error is checked as well.
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_STREQ(error.what(), "Невалиден код 7 за класификатор от тип 11");
  }
}

TEST_F(ClfTest, DataTextGoesToItsOwnColumn) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  clf.Add(5, 2, "описание на кода", true);
  EXPECT_EQ(clf.GetDescr(5, 2, true), "описание на кода");
  // The row (5, 2) exists but its other column was not filled, so the result is an empty text and
  // not the error for an unknown code.
  EXPECT_EQ(clf.GetDescr(5, 2, false), "");
}

TEST_F(ClfTest, RepeatedCodeIsRefusedOnlyWithinItsType) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  clf.Add(12, 4, "Общинска публична");
  try {
    clf.Add(12, 4, "Общинска частна");
    FAIL();
  } catch (const ESDClfKeyViolation& error) {
    EXPECT_STREQ(error.what(), "Вече съществува класификатор с този номер.");
  }
  // The same number 4 is accepted under type 9, because codes have to be unique within one type
  // and not across the table.
  EXPECT_NO_THROW(clf.Add(9, 4, "Сервитут"));
  // The refused Add must not have overwritten the text that was stored first.
  EXPECT_EQ(clf.GetDescr(12, 4), "Общинска публична");
}

TEST_F(ClfTest, EnumerationGivesTheCodesOfOneTypeInOrder) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  // Code 2 goes in before code 1, so the order expected below can only come from sorting by code
  // and not from the order of entry.
  clf.Add(10, 2, "Юридическо лице");
  clf.Add(10, 1, "Физическо лице");
  clf.Add(11, 1, "Собственост");
  clf.BeginEnum(10);
  int code;
  std::string text;
  ASSERT_TRUE(clf.Next(code, text));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "Физическо лице");
  // A lookup in the middle of an enumeration leaves it where it was.
  EXPECT_EQ(clf.GetDescr(11, 1), "Собственост");
  ASSERT_TRUE(clf.Next(code, text));
  EXPECT_EQ(code, 2);
  // The table still holds the row of type 11. The enumeration ends here because it is bound to
  // type 10.
  EXPECT_FALSE(clf.Next(code, text));
  // BeginEnum starts over with another type. A type without rows is no error: the first Next
  // returns false.
  clf.BeginEnum(3);
  EXPECT_FALSE(clf.Next(code, text));
}

TEST_F(ClfTest, CreatingTheTableAgainKeepsItsCodes) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  clf.Add(1, 1, "Урбанизирана");
  try {
    clf.CreateTable();
    FAIL();
  } catch (const ESemanticData& error) {
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with this text. What follows the colon is the underlying error and is not compared.
    EXPECT_EQ(std::string(error.what()).rfind("Грешка при създаването на таблицата с класификаторите: ", 0), 0u);
  }
  // The second CreateTable has to fail before it touches the existing table; dropping and
  // recreating it would lose this row.
  EXPECT_EQ(clf.GetDescr(1, 1), "Урбанизирана");
}

TEST_F(ClfTest, TypeNames) {
  // Types 10 and 25 at the end have no name of their own, and for them the number itself is
  // returned as text.
  const std::pair<int, const char*> cases[] = {
      {1, "Вид територия по Нар. № 5"},
      {2, "Начин на трайно ползване по Нар. № 5"},
      {5, "Конструкция на сграда"},
      {6, "Функционално предназначение, по Наредба № 5"},
      {13, "Начин на трайно ползване по Нар. № 14"},
      {14, "Вид територия, по Нар. 14"},
      {15, "Функционално предназначение, по Наредба № 14"},
      {19, "Вид гора"},
      {20, "Произход"},
      {21, "Предназначение"},
      {22, "Вид подотдел"},
      {23, "Дървесен вид"},
      {10, "10"},
      {25, "25"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(CSDClf::GetClfTypeName(type), name) << type;
}

TEST_F(ClfTest, WindowsClassifiersLoadEveryType) {
  CSDClf clf(clfFolder());
  clf.CreateTable();
  // Types 1 to 18 and then 25, nineteen in all. Each gets one row whose text carries its type, so
  // a list filled from the wrong type shows up in the name comparison.
  const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25};
  for (int type : types) clf.Add(type, 1, "код на тип " + std::to_string(type));
  clf.Add(19, 1, "горски");  // not one of the windows' types
  std::vector<std::string> messages;
  // The lists are loaded by the constructor, so the rows have to be in the table before this line.
  // Loading errors arrive through the callback and are not thrown.
  TSDCadStatic lists(clf, [&](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(messages.empty());
  for (int type : types) {
    SCOPED_TRACE(type);
    const semantic::TClfDataSet* set = lists.DataSetOfType(type);
    // A fatal check, because the next lines dereference the pointer.
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->entries.size(), 1u);
    EXPECT_EQ(set->entries[0].number, 1);
    EXPECT_EQ(set->entries[0].name, "код на тип " + std::to_string(type));
  }
  EXPECT_EQ(lists.DataSetOfType(19), nullptr);
  EXPECT_EQ(lists.cdsPridobivane.type, 25);
}

TEST_F(ClfTest, MissingClassifierTableIsReportedOnceAndLeavesEmptyLists) {
  CSDClf clf(clfFolder());
  std::vector<std::string> messages;
  TSDCadStatic lists(clf, [&](const std::string& m) { messages.push_back(m); });
  // Nineteen lists depend on the table, yet one message is expected, naming classifier 1, the
  // first to be loaded. The constructor still finishes and leaves an object that can be reloaded.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Грешка при BeginEnum за класификатор 1: ", 0), 0u) << messages[0];
  EXPECT_TRUE(lists.cdsVidt.entries.empty());
  EXPECT_TRUE(lists.cdsPridobivane.entries.empty());
  // Once the table is there, a reload fills the lists.
  clf.CreateTable();
  clf.Add(25, 3, "Покупка");
  // Only type 25 has a row now. The other types enumerate to nothing, which counts as a successful
  // load, so the result is true.
  EXPECT_TRUE(lists.LoadClassifiers());
  ASSERT_EQ(lists.cdsPridobivane.entries.size(), 1u);
  EXPECT_EQ(lists.cdsPridobivane.entries[0].name, "Покупка");
}

class PostCodeTest : public ClfTest {
protected:
  // The base SetUp runs first because clfFolder() is built on the fixture's root_. The table is
  // then written through the database layer directly, since the tests use CPostCodeClf only for
  // lookups.
  void SetUp() override {
    ClfTest::SetUp();
    std::filesystem::create_directories(clfFolder());
    auto database = db::Database::open(clfFolder().string());
    // One index for each direction of lookup. The one on POSTCODE has to admit equal keys, because
    // 3700 is entered twice below.
    database->createTable(
        "PCODE",
        {{"POSTCODE", db::FieldType::Integer}, {"EKATTE", db::FieldType::Integer}, {"NAME", db::FieldType::String, 40}},
        {{"PCODEINDEX", {"POSTCODE"}}, {"EKATTEINDEX", {"EKATTE"}}});
    db::Table t(database, "PCODE");
    t.open();
    // Code 3700 is entered with EKATTE 99999 before 11111, so a result ordered by EKATTE would
    // differ from one in order of entry. The row with code 0 shows that zero is an ordinary key
    // here.
    const std::tuple<int, int, const char*> rows[] = {{1000, 68134, "гр. София"}, {4000, 56784, "гр. Пловдив"},
                                                      {9000, 10135, "гр. Варна"}, {3700, 99999, "с. Второ"},
                                                      {3700, 11111, "с. Първо"},  {0, 0, "без код"}};
    for (const auto& [code, ekatte, name] : rows) {
      t.append();
      t.fieldByName("POSTCODE").setInt(code);
      t.fieldByName("EKATTE").setInt(ekatte);
      t.fieldByName("NAME").setString(name);
      t.post();
    }
  }
};

TEST_F(PostCodeTest, LooksUpByEitherCode) {
  CPostCodeClf clf(clfFolder());
  int ekatte = -1, code = -1;
  std::string name;
  ASSERT_TRUE(clf.FindByPostCode(4000, ekatte, name));
  EXPECT_EQ(ekatte, 56784);
  EXPECT_EQ(name, "гр. Пловдив");
  ASSERT_TRUE(clf.FindByEkatte(10135, code, name));  // switches the index
  EXPECT_EQ(code, 9000);
  EXPECT_EQ(name, "гр. Варна");
  // Searching by postal code again after an EKATTE lookup shows that the index is switched back as
  // well.
  ASSERT_TRUE(clf.FindByPostCode(1000, ekatte, name));
  EXPECT_EQ(ekatte, 68134);
}

TEST_F(PostCodeTest, RepeatedCodeGivesTheFirstRowAndMissesChangeNothing) {
  CPostCodeClf clf(clfFolder());
  int ekatte = -1;
  std::string name = "непроменено";
  ASSERT_TRUE(clf.FindByPostCode(3700, ekatte, name));
  EXPECT_EQ(name, "с. Второ");  // first in the index order, which keeps the order of entry for equal codes
  ekatte = -1;
  name = "непроменено";
  // A miss returns false and leaves both output arguments alone, which is why they were set to
  // recognisable values just above.
  EXPECT_FALSE(clf.FindByPostCode(1234, ekatte, name));
  EXPECT_EQ(ekatte, -1);
  EXPECT_EQ(name, "непроменено");
  // Unlike code 0 in CSDClf::GetDescr, postal code 0 is looked up like any other and finds its
  // row.
  ASSERT_TRUE(clf.FindByPostCode(0, ekatte, name));
  EXPECT_EQ(name, "без код");
}

TEST_F(ClfTest, MissingPostCodeTableRaisesAtTheFirstLookup) {
  // Construction succeeds without the table; the error comes from the lookup, as the engine's own
  // db::DbEngineError and not as an ESemanticData.
  CPostCodeClf clf(clfFolder());
  int ekatte;
  std::string name;
  EXPECT_THROW(clf.FindByPostCode(1000, ekatte, name), db::DbEngineError);
}

}  // namespace clf_test

namespace clf_test {

// The classifier folder that the build puts beside the program.
TEST(ProgramClassifiersTest, EveryClassifierOfTheWindowsHasCodesBesideTheProgram) {
  // These tests read the real classifier folder and not a fixture's, so without its database
  // nothing below can be judged and the test stops here.
  ASSERT_TRUE(std::filesystem::exists(CSDClf::ProgramClfFolder() / "tables.sqlite"));
  std::vector<std::string> messages;
  TSDCadStatic lists(CadastreClf(), [&](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(messages.empty());
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25}) {
    SCOPED_TRACE(type);
    const semantic::TClfDataSet* set = lists.DataSetOfType(type);
    ASSERT_NE(set, nullptr);
    // The number of codes is a matter of the data, so a list only has to be non-empty.
    EXPECT_FALSE(set->entries.empty());
  }
  // Owners of subtype 2 are listed with a company number: the legal persons.
  EXPECT_EQ(CadastreClf().GetDescr(10, 2), "Юридическо лице");
}

TEST(ProgramClassifiersTest, PostCodesBesideTheProgram) {
  CPostCodeClf codes(CSDClf::ProgramClfFolder());
  int ekatte = 0, code = 0;
  std::string name;
  ASSERT_TRUE(codes.FindByPostCode(1000, ekatte, name));
  EXPECT_EQ(ekatte, 68134);
  EXPECT_EQ(name, "гр. София");
  // The two lookups use different places, so the EKATTE search cannot pass on values left over
  // from the postal code search.
  ASSERT_TRUE(codes.FindByEkatte(7079, code, name));
  EXPECT_EQ(code, 8000);
}

}  // namespace clf_test
