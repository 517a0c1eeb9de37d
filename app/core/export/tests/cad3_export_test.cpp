// The CAD3 export over the fixture map with registers: the whole file and a window against golden
// files, every code a row names defined once in its table, the value rules of the tables as a
// table of cases, the rows that name missing rows, the codes written once, the layers whose
// registers are written, and the round trip through the CAD3 import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/export/cad3_export.h"
#include "app/core/export/tests/plain_tables_fixture.h"
#include "app/core/import/cad3_import.h"

namespace cad3_export_test {

using namespace export_test;

class Cad3ExportTest : public PlainTablesTest {
protected:
  // The rows of a table of the whole map, or of the window.
  std::vector<std::string> Table(const std::string& table, const TUWindow* window = nullptr) {
    return Rows(Export<CCAD3Export>(window), table);
  }
};

// The fixture's documents have no registration day and one right no day of its own: the import
// gives them the document's date.
const std::vector<std::string> kCad3Warnings = {
    "Сграда с ID = 11: документ с ID = 7 не съществува", "Право с ID = 2: собственик с ID = 50 не съществува",
    "Лице с ID = 6: представител с ID = 77 не съществува",
    "Таблица DOCS, колона REGDATE: празна е, импортът ѝ дава датата на документа, не е изведена в 4 реда",
    "Таблица PRAVA, колона REGDATE: празна е, импортът ѝ дава датата на документа, не е изведена в 1 ред"};

TEST_F(Cad3ExportTest, TheWholeMapWritesItsHeaderBlockAndNineTablesEachCodeDefinedOnce) {
  const std::vector<std::string> lines = Export<CCAD3Export>();
  ExpectGolden(lines, "HEADER", "(end)", "cad3_whole.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines, Cad3Codes()));
  EXPECT_EQ(kCad3Warnings, Warnings());
  EXPECT_EQ((std::vector<std::string>{"IMOTI", "SGRADI", "APARTS", "PRAVA", "PERSONS", "OGRPIMO", "SERVITUTI", "ULICI",
                                      "Mestnosti", "IZDATELI"}),
            TableSteps());
  EXPECT_EQ("Извеждане на CAD3 файл...", progress_.caption);
  // The pass leaves the cadastre database closed; its tables open again on their next use.
  for (CSDCadBase* table : std::initializer_list<CSDCadBase*>{&Cadastre().Imoti(), &Cadastre().Prava(),
                                                              &Cadastre().Persons(), &Cadastre().Docs()})
    EXPECT_FALSE(table->Table().isOpen()) << table->TableName();
  // The map keeps no orders of ZAPODOBR nor cadastral districts.
  for (const char* table : {"ZAPODOBR", "CADRAJON"})
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), std::string("TABLE ") + table)) << table;
}

TEST_F(Cad3ExportTest, AWindowWritesTheRowsItsPolygonsReachUnderTheHeaderOfTheWholeMap) {
  // The easement's document has a publisher that no written right or building names.
  Sql("UPDATE SERVITUTI SET REGDOC = 2 WHERE ID = 1");
  const std::vector<std::string> whole = Export<CCAD3Export>();
  const std::vector<std::string> part = Export<CCAD3Export>(&kParcel3);
  ExpectGolden(part, "LAYER CADASTER", "(end)", "cad3_window.txt");
  EXPECT_EQ(Section(whole, "HEADER", "END_HEADER"), Section(part, "HEADER", "END_HEADER"));
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(part, Cad3Codes()));
  EXPECT_EQ((std::vector<std::string>{"D 5,\"" + Mik("Община") + "\"", "D 6,\"" + Mik("Съд") + "\""}),
            Rows(part, "IZDATELI"));
}

TEST_F(Cad3ExportTest, AWindowWithoutAPolygonOfTheTargetLayerWritesNoRegisterRow) {
  const TUWindow nowhere{50000, 50000, 50100, 50100};
  const std::vector<std::string> lines = Export<CCAD3Export>(&nowhere);
  for (const char* table :
       {"POZEML_IMOTI", "SGRADI", "APARTS", "PRAVA", "PERSONS", "SERVITUTI", "ULIC", "MESTNOSTI", "IZDATELI"})
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), std::string("TABLE ") + table)) << table;
}

// A change of the fixture's registers, a row that a table must then hold and what the error list
// must say besides the fixture's own warnings.
struct RowCase {
  const char* what;
  std::vector<std::string> sql;
  const char* table;
  std::string row;
  std::vector<std::string> warnings = {};
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.what; }

class Cad3RowTest : public Cad3ExportTest, public testing::WithParamInterface<RowCase> {};

TEST_P(Cad3RowTest, TheTableHoldsTheRow) {
  for (const std::string& sql : GetParam().sql) Sql(sql);
  const std::vector<std::string> rows = Table(GetParam().table);
  EXPECT_EQ(1, std::count(rows.begin(), rows.end(), GetParam().row)) << testing::PrintToString(rows);
  std::vector<std::string> extra = Warnings();
  for (const std::string& warning : kCad3Warnings) extra.erase(std::find(extra.begin(), extra.end(), warning));
  EXPECT_EQ(GetParam().warnings, extra);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cad3RowTest,
    testing::ValuesIn(std::vector<RowCase>{
        {"a land property names only its first two parts",
         {"UPDATE IMOTI SET IDENTM = 12, IDENTI = 345 WHERE IDENTI = 4 AND IDENTN = 0"},
         "POZEML_IMOTI",
         "D \"12.345\",1,0,8,0,\"\",\"\", ,0"},
        {"a building its first three",
         {"UPDATE IMOTI SET IDENTI = 345 WHERE ID = 11"},
         "SGRADI",
         "D \"12.345.2\",1,0, ,2,0,3,0,\"5\",\"" + Mik("Б") + "\",0,\"\",0, "},
        {"an object whose building part is 0 keeps it",
         {"UPDATE IMOTI SET IDENTI = 345, IDENTN = 0, IDENTA = 7 WHERE ID = 13"},
         "APARTS",
         "D \"12.345.0.7\",1,101,\"5\",\"" + Mik("Б") + "\",\"" + Mik("А") + "\",\"0\",\"\",0.000,1,\"\", "},
        {"a building without a legalising document",
         {"UPDATE IMOTI SET LEGALZAP = 0, LEGAL = 0 WHERE ID = 10"},
         "SGRADI",
         "D \"12.3.1\",1,3,10.06.1968,4,1,12,101,\"5\",\"" + Mik("Б") + "\",0,\"\",0, "},
        {"a building whose legalising document is gone",
         {"UPDATE IMOTI SET LEGALZAP = 55 WHERE ID = 10"},
         "SGRADI",
         "D \"12.3.1\",1,3,10.06.1968,4,1,12,101,\"5\",\"" + Mik("Б") + "\",1,\"\",0, ",
         {"Сграда с ID = 10: документ с ID = 55 не съществува"}},
        {"a street and a locality the dictionaries lack give 0, empty integers 0",
         {"UPDATE IMOTI SET ULIC = 77, MESTNOST = 66, VidT_n14 = NULL, NTP_n14 = NULL, ZAKON = NULL, REGDOC = NULL "
          "WHERE IDENTI = 3 AND "
          "IDENTN = 0"},
         "POZEML_IMOTI",
         "D \"12.3\",0,0,0,0,\"5\",\"" + Mik("стар") + "\", ,0"},
        {"a comment of two lines is one line",
         {"UPDATE IMOTI SET COMMENT = 'ред 1' || char(13) || char(10) || 'ред 2' WHERE ID = 13"},
         "APARTS",
         "D \"12.3.1.1\",1,101,\"5\",\"" + Mik("Б") + "\",\"" + Mik("А") + "\",\"0\",\"\",0.000,1,\"" +
             Mik("ред 1  ред 2") + "\", "},
        {"the publisher of a right's document is its code, the right's kind of ownership its VIDS",
         {"UPDATE PRAVA SET VIDS = 9 WHERE IMOT_ID = (SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0)"},
         "PRAVA",
         "D \"12.4\",9,\"ab12\",0,\"" + Mik("Н-0") + "\",31.10.2021,1,4.000,\"\",\"\",\"\",\"\",6,20.000,2, ,\"\""},
        {"a right on a missing property and document writes them empty",
         {"INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, VIDS, PROJ)"
          " VALUES (7, 99, 1, 88, 45000, 1, 1, 1, 1, 0)"},
         "PRAVA",
         "D \"\",1,\"7001011234\", ,\"\", ,1,1.000,\"\",\"\",\"\",\"\", ,0.000,1, ,\"\"",
         {"Право с ID = 7: имот с ID = 99 не съществува", "Право с ID = 7: документ с ID = 88 не съществува"}},
        {"a firm's registration in five parts",
         {"UPDATE Persons SET Firmreg = '12|3|ab|cd|7' WHERE ID = 4"},
         "PERSONS",
         "D \"ab12\",2,\"" + Mik("Фирма") + "\",100, 00000,0,0,\"\",\"\",\"\",\"0\",\"\",F,\"\",12,3,\"ab\",\"cd\",7"},
        {"a person whose representative is gone is written without him",
         {},
         "PERSONS",
         "D \"7006061234\",1,\"" + Mik("Мария") +
             "\",100, 00000,0,102,\"\",\"\",\"\",\"0\",\"\",F,\"\",0,0,\"\",\"\",0"},
        {"an easement names a self-contained object by its building; its width keeps its decimals",
         {"UPDATE SERVITUTI SET WIDTH = 2.6 WHERE ID = 1"},
         "SERVITUTI",
         "D \"12.3\",\"12.3.1\",1,12.500,2.600,\"" + Mik("Н-1") + "\",31.10.2021,5"},
        {"an easement on a missing property and without a document",
         {"UPDATE SERVITUTI SET IMOT_ID1 = 99, REGDOC = 0 WHERE ID = 1"},
         "SERVITUTI",
         "D \"12.3\",\"\",1,12.500,3.400,\"\", , ",
         {"Сервитут с ID = 1: имот с ID = 99 не съществува"}},
        {"a street's prefix is its TYPE", {}, "ULIC", "D 101,\"" + Mik("ул.") + "\",\"" + Mik("Витоша") + "\""},
    }));

TEST_F(Cad3ExportTest, TheFirmRegistrationSplitsIntoFiveParts) {
  using Parts = CCAD3Export::FirmParts;
  struct Case {
    const char* text;
    Parts parts;
  };
  for (const Case& c : {Case{"12|3|ab|cd|7", {12, 3, "ab", "cd", 7}}, Case{"", {0, 0, "", "", 0}},
                        Case{"15", {0, 0, "", "", 15}}, Case{"рег", {0, 0, "", "", 0}},
                        Case{"x|3|фи|||9", {0, 3, WinToMik("фи"), "", 0}}, Case{"1|2", {1, 0, "", "", 2}}}) {
    const Parts got = CCAD3Export::SplitFirm(c.text);
    EXPECT_TRUE(got == c.parts) << c.text << ": " << got.S << "," << got.Reg << "," << got.Part << "," << got.Tom << ","
                                << got.Astr;
  }
}

TEST_F(Cad3ExportTest, EachDictionaryCodeIsWrittenOnceAndASecondNameUnderItIsSaid) {
  Sql("INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic) VALUES (4, 'Друга', 'ул.', 68135, 101),"
      " (5, 'Пирин', 'ул.', 68135, 103)");
  Sql("INSERT INTO Izdateli (ID, Name, Eknm, CodIzd) VALUES (3, 'Община', 68135, 5)");
  const std::vector<std::string> streets = Table("ULIC");
  EXPECT_EQ((std::vector<std::string>{"D 102,\"" + Mik("бул.") + "\",\"" + Mik("Рила") + "\"",
                                      "D 101,\"" + Mik("ул.") + "\",\"" + Mik("Витоша") + "\"",
                                      "D 103,\"" + Mik("ул.") + "\",\"" + Mik("Пирин") + "\""}),
            streets);
  EXPECT_EQ(2u, Table("IZDATELI").size());
  // The same name under the same code is no clash.
  // The losses of the fixture are said at the end of the pass.
  const std::string clash = "Улица с код 101: името \"Друга\" не е изведено, кодът е на \"Витоша\"";
  std::vector<std::string> expected = kCad3Warnings;
  expected.insert(expected.end() - 2, clash);
  const std::vector<std::string> warnings = Warnings();
  EXPECT_EQ(2, std::count(warnings.begin(), warnings.end(), clash));
  EXPECT_EQ(std::vector<std::string>(warnings.begin(), warnings.begin() + expected.size()), expected);
}

// A second dictionary entry under a code written already, the table it would go to and what the
// error list must say of it besides the fixture's own warnings.
struct ClashCase {
  const char* what;
  const char* insert;
  const char* table;
  std::vector<std::string> said;
};
void PrintTo(const ClashCase& c, std::ostream* out) { *out << c.what; }

class Cad3ClashTest : public Cad3ExportTest, public testing::WithParamInterface<ClashCase> {};

TEST_P(Cad3ClashTest, TheFirstEntryKeepsTheCodeAndTheSecondIsSaidWhenItDiffers) {
  const std::vector<std::string> before = Table(GetParam().table);
  Sql(GetParam().insert);
  EXPECT_EQ(before, Table(GetParam().table));
  std::vector<std::string> said = Warnings();
  // The fixture's warnings, once for each run.
  for (int run = 0; run < 2; ++run)
    for (const std::string& warning : kCad3Warnings) said.erase(std::find(said.begin(), said.end(), warning));
  EXPECT_EQ(GetParam().said, said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cad3ClashTest,
    testing::ValuesIn(std::vector<ClashCase>{
        {"a locality of another settlement with a prefix",
         "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (4, 'Център', 'м.', 68135, 7)",
         "MESTNOSTI",
         {"Местност с код 7: представката \"м.\" на \"Център\" не е изведена, кодът е на \"Център\""}},
        {"a street of another settlement under another prefix",
         "INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic) VALUES (4, 'Витоша', 'бул.', 68135, 101)",
         "ULIC",
         {"Улица с код 101: представката \"бул.\" на \"Витоша\" не е изведена, кодът е на \"ул. Витоша\""}},
        {"a locality of another name",
         "INSERT INTO Mestnosti (ID, Name, Prefix, Eknm, CodMest) VALUES (4, 'Баба', NULL, 68135, 7)",
         "MESTNOSTI",
         {"Местност с код 7: името \"Баба\" не е изведено, кодът е на \"Център\""}},
        {"the same prefix and name under the same code",
         "INSERT INTO Ulici (ID, Name, Prefix, Eknm, CodUlic) VALUES (4, 'Витоша', 'ул.', 68135, 101)",
         "ULIC",
         {}},
    }));

TEST_F(Cad3ExportTest, InAWindowARepresentativeOfAnOwnerIsWrittenButNotHisOwnRepresentative) {
  // Ivan (owner in 12.3) is represented by Petar, who is represented by Georgi; Georgi also owns
  // the object 12.3.3.1 in the window, so he comes anyway: take that right away.
  Sql("DELETE FROM PRAVA WHERE ID = 6");
  const std::vector<std::string> persons = Table("PERSONS", &kParcel3);
  ASSERT_EQ(2u, persons.size());
  EXPECT_EQ(0u, persons[0].rfind("D \"7001011234\",", 0));
  EXPECT_EQ(0u, persons[1].rfind("D \"7002021234\",", 0));
}

TEST_F(Cad3ExportTest, TheTablesComeFromTheChosenLayerAndTheAuxiliaryLayerWritesNone) {
  // The project layer's registers.
  const std::vector<std::string> project = Export<CCAD3Export>(nullptr, 2);
  EXPECT_EQ((std::vector<std::string>{"D \"12.50\",0,0,7,101,\"5\",\"\", ,0", "D \"12.51\",0,0,7,104,\"6\",\"\", ,0"}),
            Rows(project, "POZEML_IMOTI"));
  EXPECT_EQ(2u, Rows(project, "PERSONS").size());
  ASSERT_TRUE(doc_->GetLayer(18, true));
  const std::vector<std::string> auxiliary = Export<CCAD3Export>(nullptr, 18);
  EXPECT_EQ(auxiliary.end(), std::find_if(auxiliary.begin(), auxiliary.end(),
                                          [](const std::string& line) { return line.rfind("TABLE ", 0) == 0; }));
  EXPECT_NE(auxiliary.end(), std::find(auxiliary.begin(), auxiliary.end(), "LAYER CADASTER"));
}

TEST_F(Cad3ExportTest, AStoppedOrFailedRunLeavesNoFile) {
  for (int stop : {1, 5, 20}) {
    SCOPED_TRACE(stop);
    progress_ = ScriptedProgress();
    progress_.stopAtQuestion = stop;
    std::filesystem::remove(out_);
    EXPECT_THROW(Export<CCAD3Export>(), EExportStopped);
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
  progress_ = ScriptedProgress();
  // The old cadastre's database was never made: the run fails as it opens its register, which
  // names the database.
  const std::string failure = Failure<CCAD3Export>(1);
  EXPECT_EQ(0u, failure.rfind("Грешка при отварянето на семантичната БД '", 0)) << failure;
  EXPECT_NE(std::string::npos, failure.find("': Базата данни не съществува.")) << failure;
}

// What a CAD3 file carries: VIDT and NTP of the new classification (No. 14), the right's kind of
// ownership, notes and term, the document's note, old numbers, a document kind the file numbers ten
// higher, and a parcel without a street or a locality (the code 0).
class Cad3RoundTripTest : public RoundTripTest {
protected:
  void SetUp() override {
    withForestAndProject_ = false;
    RoundTripTest::SetUp();
    // A building with a self-contained object, its chain after the parcels' in the file as in the
    // map; and an owner with a representative.
    Import<TZEMReader>("building.zem", kZemHeader + BuildingBlock(BuildingSquare(5, 1210, 16)));
    NumberBuilding(*doc_);
    for (const char* sql :
         {"UPDATE IMOTI SET VidT_n14 = 1, NTP_n14 = 11, OLDIDENT = 'стар ' || IDENTI, ULIC = 1, MESTNOST = 1",
          "UPDATE IMOTI SET ULIC = NULL, MESTNOST = NULL, VidT_n14 = 2, NTP_n14 = 12 WHERE IDENTI = 4",
          "UPDATE DOCS SET DOCTYPE = 35, COMMENT = 'за документа'",
          "UPDATE PRAVA SET COMMENT = 'бележка', VIDS = 2, ENDDATE = 47000, PRAVOTYPE = 2",
          "INSERT INTO Persons (ID, Person, SubType, Name, Eknm, Zip, Ulic, AddrNum, AddrEt, Dead, Sperson) VALUES"
          " (2, '7002021234', 1, 'Петър', '68134', 1000, 1, '9', 0, 0, 0)",
          "UPDATE Persons SET Sperson = 2 WHERE ID = 1"})
      Sql(sql);
  }
};

TEST_F(Cad3RoundTripTest, ACad3FileImportedIntoANewMapComesBackByteForByte) {
  const auto [first, again] = RoundTrip<CCAD3Export, CCAD3Import>("again.cad3", "PRAVA");
  for (const char* part : {"TABLE SGRADI\r\n", "TABLE APARTS\r\n", "D \"12.3.3.1\",", ",F,\"7002021234\",", ",45,"})
    EXPECT_NE(std::string::npos, first.find(part)) << part;
  // Besides the columns the file has no place for (the round trip of every format names them),
  // nothing is said.
  EXPECT_EQ(std::vector<std::string>{}, Warnings());
  EXPECT_EQ(first, again);
}

}  // namespace cad3_export_test
