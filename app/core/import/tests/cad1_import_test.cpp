// The CAD1 import over files read by the real CAD1 reader into a real map: the kind of ownership
// of a property reaching its rights in both file orders, the update of the rights failing, owners
// with numeric numbers and a missing one, objects on any property, and the reader's test map.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/core/import/cad1_import.h"
#include "app/core/import/tests/cad_numbered_fixture.h"
#include "app/core/import/tests/cad_table_text.h"
#include "formatbank/cad1_tables.h"
#include "platform/db/query.h"
#include "utils/tests/mik_code_page.h"

namespace cad1_import_test {

using namespace cad_numbered_test;
using import_test::Rows;

std::string Table(const std::string& name, const std::vector<std::string>& rows) {
  return import_test::CadTable(formatbank::Cad1Tables(), name, rows);
}
// An ownership row of that property and owner (a third of it), with the document kind.
std::string Right(int ident, const std::string& person, const std::string& nobekt = " ",
                  const std::string& nvidd = "1") {
  return std::to_string(ident) + "," + nobekt + "," + person + "," + nvidd +
         ",\"Н\",01.02.2003,1,3,\"\",\"\",\"\",\"\"";
}

const std::string kCountryNotKept = "Таблица PERSONS, колона NSTATE: картата няма място за нея, не е въведена в ";

class Cad1ImportTest : public CadNumberedTest<CCAD1Import, TImportFilters> {
protected:
  void SetUp() override {
    header_ =
        "HEADER\nVERSION 1.00\nEKNM 54321\nNAME Карта\nPROGRAM Test\nDATE 01.01.2001\nFIRM Фирма\n"
        "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1970, SYS\nEND_HEADER\n";
    CadNumberedTest::SetUp();
  }
  std::vector<std::string> Kinds(int number) {
    return Rows(Cadastre().Database,
                "SELECT p.Person, r.VIDS FROM PRAVA r JOIN Persons p ON p.ID = r.PERSON_ID "
                "WHERE r.IMOT_ID = " +
                    Id(number) + " ORDER BY p.Person");
  }
};

TEST_F(Cad1ImportTest, TheKindOfOwnershipReachesTheRightsInBothOrders) {
  Import("kinds.cad", kCadaster + Table("SOBSTVENOST", {Right(kLand12, "101"), Right(kLand12, "102")}) +
                          Table("IMOTI", {"1000200,2,2100,3, ,\"4\",\"старо\"", "1000300,1,1, , ,\"\",\"\""}) +
                          Table("SOBSTVENOST", {Right(kLand12, "103"), Right(kLand13, "101")}));
  EXPECT_EQ(std::vector<std::string>{"1 " + import_test::UnlistedCode("NTP", 2100, import_test::kNtp5, {"1.2"})},
            SemTexts());
  EXPECT_EQ(std::vector<std::string>({"101|3", "102|3", "103|3"}), Kinds(kLand12))
      << "the rights before the row by the update, the one after from the entry";
  EXPECT_EQ(std::vector<std::string>({"101|0"}), Kinds(kLand13));
  TSDImotPozemlenData land;
  Cadastre().Imoti().GetImotPozemlen(ids_.at(kLand12), land);
  EXPECT_EQ("старо", land.oldident);
  EXPECT_EQ("4", land.addrnum);
  EXPECT_EQ(2, land.vidt);
  EXPECT_EQ(2100, land.ntp);
  EXPECT_EQ(0, land.mestnost) << "CAD1 has no localities";
}

TEST_F(Cad1ImportTest, AFailingUpdateOfTheRightsIsReportedAndThePropertyStillWritten) {
  const auto refuseUpdates = [](Seam& import, const std::string& layer) {
    if (layer != "CADASTER") return;
    db::Query trigger(
        import.TargetCadastre()->Database,
        "CREATE TRIGGER refuse BEFORE UPDATE OF VIDS ON PRAVA BEGIN SELECT RAISE(ABORT, 'заключена'); END");
    trigger.exec();
  };
  Import("locked.cad",
         kCadaster + Table("SOBSTVENOST", {Right(kLand12, "101"), Right(kLand12, "102")}) +
             Table("IMOTI", {"1000200,2,2100,3, ,\"4\",\"\""}),
         refuseUpdates);
  ASSERT_EQ(2u, SemTexts().size()) << testing::PrintToString(SemTexts());
  EXPECT_EQ(0u, SemTexts().front().rfind("2 Грешка при въвеждане на поле vids: ", 0)) << SemTexts().front();
  EXPECT_EQ("1 " + import_test::UnlistedCode("NTP", 2100, import_test::kNtp5, {"1.2"}), SemTexts().back());
  EXPECT_NE(std::string::npos, SemTexts().front().find("заключена"));
  EXPECT_EQ(std::vector<std::string>({"101|0", "102|0"}), Kinds(kLand12)) << "the rights keep their kinds";
  EXPECT_EQ("4|2", Cad("SELECT ADDRNUM, VIDT FROM IMOTI WHERE ID = " + Id(kLand12)));
}

TEST_F(Cad1ImportTest, AMissingOwnerNumberIsNoOwner) {
  Import("owners.cad", kCadaster +
                           Table("PERSONS", {" ,\"Без номер\", , , , ,\"\",\"\",\"\",\"\",\"\",F",
                                             "0123456789,\"Иван\",1, ,1000, ,\"4\",\"\",\"\",\"2\",\"\",T"}) +
                           Table("SOBSTVENOST", {Right(kLand12, " ")}));
  EXPECT_EQ(std::vector<std::string>({"2 Празно име или номер на собственик.", "2 Празно ЕГН/БУЛСТАТ на собственик!",
                                      "1 " + kCountryNotKept + "1 ред"}),
            SemTexts());
  // An owner row without a street names none: no street row of a missing code, and a null street;
  // the file has no locality, which is null too.
  EXPECT_EQ(std::vector<std::string>({"0123456789|Иван||1000|2|1|1|1"}),
            Rows(Cadastre().Database,
                 "SELECT Person, Name, EKNM, ZIP, ADDRET, DEAD, ULIC IS NULL, Mestnost IS NULL FROM Persons"));
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM PRAVA"));
}

// A text longer than its register column is kept as far as the column holds it, and said with its
// table, column, row and whole value.
TEST_F(Cad1ImportTest, ATextCutToItsRegisterColumnIsSaidWithItsRowAndValue) {
  std::string name, kept;
  for (int i = 0; i < 90; ++i) (i < 80 ? kept : name) += "Я";
  name = kept + name;
  Import("long.cad", kCadaster + Table("PERSONS", {"101,\"" + name + "\", , , , ,\"\",\"\",\"\",\"\",\"\",F"}));
  const std::string id = Cad("SELECT ID FROM Persons");
  EXPECT_EQ(std::vector<std::string>({"1 Таблица Persons, колона Name (80 знака), ред с ID = " + id + ": текстът \"" +
                                      name + "\" е по-дълъг от колоната и е съкратен"}),
            SemTexts());
  EXPECT_EQ(kept, Cad("SELECT Name FROM Persons"));
}

// A file a DOS program wrote in MIK (the tests' own table of it): every letter and every sign MIK
// holds of Windows-1251 come into the register as themselves.
TEST_F(Cad1ImportTest, TheLettersAndSignsOfAMikFileAreReadAsThemselves) {
  const std::string letters = mik_code_page::EveryLetter();
  const std::vector<std::string> names = {letters.substr(0, letters.size() / 2), letters.substr(letters.size() / 2),
                                          "Ап. № 5, § 3, 10° ± 0,5 µ·\u00A0я"};
  std::vector<std::string> rows, expected;
  for (std::size_t i = 0; i < names.size(); ++i) {
    rows.push_back(std::to_string(101 + i) + ",\"" + names[i] + "\", , , , ,\"\",\"\",\"\",\"\",\"\",F");
    expected.push_back(std::to_string(101 + i) + "|" + names[i]);
  }
  ImportWritten("mik.cad", mik_code_page::Encode(header_ + kCadaster + Table("PERSONS", rows)));
  EXPECT_EQ(expected, Rows(Cadastre().Database, "SELECT Person, Name FROM Persons ORDER BY Person"));
}

TEST_F(Cad1ImportTest, ARightsNoteIsKeptAsItsComment) {
  const std::string note = "\"бележка 1\"";
  Import("notes.cad",
         kCadaster + Table("PERSONS", {"101,\"Иван\", , , , ,\"\",\"\",\"\",\"\",\"\",F"}) +
             Table("SOBSTVENOST", {std::to_string(kLand12) + ", ,101,1,\"Н\",01.02.2003,1,3,\"\",\"\",\"\"," + note}));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  EXPECT_EQ("бележка 1", Cad("SELECT COMMENT FROM PRAVA"));
}

TEST_F(Cad1ImportTest, AnOwnersCountryNumberIsSaidOnceAsNotKept) {
  // NSTATE of each owner row, and how many rows are said.
  const struct {
    std::vector<std::string> states;
    int said;
  } cases[] = {{{" ", "0"}, 0}, {{"1", " "}, 1}, {{"1", "45"}, 2}};
  int number = 100;
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    for (const std::string& state : c.states)
      rows.push_back(std::to_string(++number) + ",\"Иван\"," + state + ", , , ,\"\",\"\",\"\",\"\",\"\",F");
    const std::size_t before = SemTexts().size();
    Import("states.cad", Table("PERSONS", rows));
    const std::vector<std::string> all = SemTexts();
    const std::vector<std::string> now(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const std::vector<std::string> said =
        c.said == 0 ? std::vector<std::string>{}
                    : std::vector<std::string>{"1 " + kCountryNotKept + std::to_string(c.said) +
                                               (c.said == 1 ? " ред" : " реда")};
    EXPECT_EQ(said, now) << c.states.front() << "," << c.states.back();
    EXPECT_EQ(std::to_string(number - 100), Cad("SELECT COUNT(*) FROM Persons")) << "the owners are written";
  }
}

// A building row has no kind of territory or of use: what it gives of them is said with the owners'
// countries at the end.
TEST_F(Cad1ImportTest, ALandClassOfABuildingRowIsSaidBesideTheOwnersCountries) {
  Import("building.cad", kCadaster + Table("IMOTI", {std::to_string(kBuilding) + ",2,2100,3, ,\"4\",\"\""}) +
                             Table("PERSONS", {"101,\"Иван\",45, , , ,\"\",\"\",\"\",\"\",\"\",F"}));
  const std::vector<std::string> said = SemTexts();
  for (const std::string& line :
       {std::string("1 Таблица IMOTI, колона VIDT: картата я води само за поземлен имот, не е "
                    "въведена в 1 ред"),
        std::string("1 Таблица IMOTI, колона NTP: картата я води само за поземлен имот, не е "
                    "въведена в 1 ред"),
        "1 " + kCountryNotKept + "1 ред"})
    EXPECT_NE(said.end(), std::find(said.begin(), said.end(), line)) << line << "\n" << testing::PrintToString(said);
}

TEST_F(Cad1ImportTest, AnObjectNumberMakesAnObjectUnderAnyProperty) {
  Import("objects.cad",
         kCadaster + Table("SOBSTVENOST", {Right(kLand12, "101", "2", "4"), Right(kLand12, "102", "2")}));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  const std::string object = Cad("SELECT ID FROM IMOTI WHERE IDENTM = 1 AND IDENTI = 2 AND IDENTN = 0 AND IDENTA = 2");
  ASSERT_NE("(0 rows)", object);
  EXPECT_EQ("2", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + object));
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + Id(kLand12)));
}

TEST_F(Cad1ImportTest, TheReadersTestMapImports) {
  const std::string path = (ExecutableFolder() / "formatbank_test_data" / "cad1_small.cad").string();
  CCAD1Import import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false, false);
  import.SetFormContours(false);
  import.Execute();
  EXPECT_EQ("Витоша", Cad("SELECT Name FROM Ulici WHERE CodUlic = 4"));
  EXPECT_EQ(std::vector<std::string>({"0123456789|Иван \"Петров\"|123|1000", "8001011234|Фирма||0"}),
            Rows(Cadastre().Database, "SELECT PERSON, NAME, EKNM, ZIP FROM Persons ORDER BY PERSON"));
  // Its rows name properties 1 and 2, which have no contour in it.
  EXPECT_TRUE(Reported("2 Няма графични данни за този имот.")) << testing::PrintToString(SemTexts());
  EXPECT_TRUE(Reported("2 Празно ЕГН/БУЛСТАТ на собственик!"));
  EXPECT_EQ("0", Cad("SELECT COUNT(*) FROM PRAVA"));
}

}  // namespace cad1_import_test
