// The register tables of the CAD4 export over the fixture map with registers in both cadastre
// layers: the whole map, a window and a selection against golden files, every code a row refers
// to defined once in its table, the warnings of rows that name missing rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/export/tests/cad4_export_fixture.h"
#include "app/core/export/tests/cad4_register_fixture.h"
#include "app/core/export/tests/export_said.h"
#include "app/core/import/tests/import_test_support.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"

namespace cad4_tables_test {

using namespace cad4_export_test;

// The fixture's project right 5 keeps its days in the map only: the file marks it by having none.
const std::string kProjectRightDays =
    "Право с ID = 5: таблица PRAVA, колони BEG_DATE и END_DATE: датите на право на проектен собственик не се "
    "записват във файла";
// A right on a document of kind 0 or 9 is written without its share, area and end.
std::string PlainDocumentLost(const char* column, const std::string& rows) {
  return std::string("Таблица PRAVA, колона ") + column +
         ": документът на правото е от вид 0 или 9, с който файлът не дава дял, площ и срок, не е изведена в " + rows +
         (rows == "1" ? " ред" : " реда");
}
// The fixture's right on a document of kind 9 has a share and an area: said after the project
// right's days.
std::vector<std::string> WithThePlainDocumentRight(std::vector<std::string> lines) {
  const auto at = std::find(lines.begin(), lines.end(), kProjectRightDays);
  lines.insert(at == lines.end() ? at : at + 1, {PlainDocumentLost("ZNPART", "1"), PlainDocumentLost("DOCAREA", "1")});
  return lines;
}
// Parcel 12.4 is urbanised land (code 1 by Ordinance 14), its category, way of restoring and entry
// (stated as none) written empty, while farm parcel 12.3 keeps them; it and building 12.3.3 have no known day and are
// born on the day of the export.
std::vector<std::string> AfterTheLandLines(std::vector<std::string> lines) {
  const char* const land[] = {
      "Таблица IMOTI, колона REGDATE: празна е, във файла е записан денят на експорта, не е изведена в 2 реда",
      "Таблица IMOTI, колона KAT: форматът CAD4 я води само за възстановена земеделска земя, не е изведена в 1 ред",
      "Таблица IMOTI, колона WTYPE: форматът CAD4 я води само за възстановена земеделска земя, не е изведена в 1 ред",
      "Таблица IMOTI, колона VAVOD: форматът CAD4 я води само за възстановена земеделска земя, не е изведена в 1 ред",
  };
  lines.insert(lines.begin(), std::begin(land), std::end(land));
  return lines;
}
// The fixture's owners have no EKATTE: the file's addresses are of its settlement, which those with
// an address come back with (the two firms have none, and come back with none).
std::string OwnersSettlement(int rows) {
  return "Таблица Persons, колона Eknm: форматът CAD4 няма място за нея, не е изведена в " + std::to_string(rows) +
         (rows == 1 ? " ред" : " реда");
}

class Cad4TablesTest : public Cad4ExportTest {
protected:
  void SetUp() override {
    Cad4ExportTest::SetUp();
    Import<TZEMReader>("building.zem", kZemHeader + BuildingBlock(BuildingPolygons()));
    AddRegisters(*doc_);
    NumberBuilding(*doc_);
  }
  // The buildings' squares of the fixture's CADASTER block (by default building 12.5 inside parcel
  // 12.3, renamed 12.3.3 with an object in it).
  virtual std::string BuildingPolygons() const { return BuildingSquare(5, 1010, 16); }
  // Both cadastre layers, the project layer without dates.
  void BothLayers() {
    flags_.LayerFlags = kDefaultCadastreLayerFlags;
    (*flags_.LayerFlags)[2].Export = 1;
  }
  // The lines from the first table to the forest table, compared with the golden file of the name.
  static void ExpectGolden(const std::vector<std::string>& lines, const std::string& name) {
    cad4_export_test::ExpectGolden(lines, "TABLE POZEMLIMOTI", "TABLE PODOTDELI", name);
  }
  std::vector<std::string> Warnings() const { return export_said::Said(lists_); }
  // The polygon of the cadastre layer farthest up and right: parcel 12.4.
  int FarthestPolygon() {
    TPrimitivePG& pg = *doc_->Map.GetLayer(kCadastreLid)->Get_PG();
    int info = 0;
    double best = -1e18;
    for (bool row = pg.FindFirst({-1e6, -1e6, 1e6, 1e6}, 0, nullptr); row; row = pg.FindNext())
      if (const TUPoint at = pg.Get_Pos(); at.x + at.y > best) {
        best = at.x + at.y;
        info = pg.Get_Info();
      }
    return info;
  }
};

TEST_F(Cad4TablesTest, TheWholeMapWritesTheRegistersOfBothLayersEachCodeOnce) {
  BothLayers();
  const std::vector<std::string> lines = Export();
  ExpectGolden(lines, "whole.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines));
  // The project layer's dictionaries reuse the base layer's codes under other names: each code is
  // written once, with its first name, and the other name is said.
  std::vector<std::string> said = WithThePlainDocumentRight(AfterTheLandLines(
      {"Право с ID = 2: собственик с ID = 50 не съществува", kProjectRightDays,
       "Собственик с ID = 6: представител с ID = 77 не съществува", OwnersSettlement(4), OwnersSettlement(1)}));
  for (const char* clash : {"Улица с код 101: името \"Друга\" не е изведено, кодът е на \"Витоша\"",
                            "Местност с код 7: името \"Център 2\" не е изведено, кодът е на \"Център\"",
                            "Издател с код 5: името \"Община 2\" не е изведено, кодът е на \"Община\""})
    said.emplace_back(clash);
  EXPECT_EQ(said, Warnings());
  // The progress names the tables in the order of the format.
  const std::string step = "Извеждане на таблица ";
  std::vector<std::string> tables;
  for (const std::string& message : progress_.messages)
    if (message.rfind(step, 0) == 0) tables.push_back(message.substr(step.size()));
  EXPECT_EQ((std::vector<std::string>{"POZEMLIMOTI", "SGRADI", "APARTS", "PRAVA", "PERSONS", "OGRPIMO", "SERVITUTI",
                                      "HISTORY", "DOCS", "ZAPOVEDI", "ULICI", "MESTNOSTI", "IZDATELI", "ADDRESS"}),
            tables);
}

// What a layer's property rows lose is said under that layer, each layer with its own rows.
TEST_F(Cad4TablesTest, TheColumnsAPropertyTableDoesNotCarryAreSaidUnderTheLayerOfTheirRows) {
  BothLayers();
  auto& project = *doc_->RegisterOf<CSDCadaster>(2);
  project.Imoti().Open();
  db::Query(project.Database, "UPDATE IMOTI SET VidT_n14 = 1, KAT = 4 WHERE ID = 1").exec();
  project.Close();
  Export();
  const std::string kat =
      "Таблица IMOTI, колона KAT: форматът CAD4 я води само за възстановена земеделска земя, не е изведена в 1 ред";
  std::vector<std::string> tables;
  for (int i = 0; i < lists_.SemErrors.Count(); ++i)
    if (lists_.SemErrors[i].text == kat) tables.push_back(lists_.SemErrors[i].table);
  EXPECT_EQ((std::vector<std::string>{"IMOTI, слой 0", "IMOTI, слой 2"}), tables);
  for (int i = 0; i < lists_.GraphErrors.Count(); ++i) EXPECT_NE(kat, lists_.GraphErrors[i].text);
}

// A land property's and a building's remark, floor and apartment have no column of POZEMLIMOTI or
// SGRADI: they are said, not dropped without a word.
TEST_F(Cad4TablesTest, ARemarkFloorOrApartmentOfLandOrABuildingIsSaid) {
  auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
  cadastre.Imoti().Open();
  db::Query(cadastre.Database, "UPDATE IMOTI SET COMMENT = 'край реката', ADDRET = 2, ADDRAP = '4' WHERE IDENTA = 0")
      .exec();
  const std::string rows = import_test::One(cadastre.Database, "SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 0");
  cadastre.Close();
  Export();
  const std::vector<std::string> said = Warnings();
  for (const char* column : {"COMMENT", "ADDRET", "ADDRAP"}) {
    const std::string line = std::string("Таблица IMOTI, колона ") + column +
                             ": форматът CAD4 няма място за нея, не е изведена в " + rows + " реда";
    EXPECT_NE(said.end(), std::find(said.begin(), said.end(), line)) << line;
  }
}

// A right under a document of kind 0 or 9 is written without its share, area and end, as the
// format has it: what the right held of them is said.
TEST_F(Cad4TablesTest, TheShareAreaAndEndOfARightUnderADocumentOfKindNineAreSaid) {
  auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
  cadastre.Prava().Open();
  const std::string document = import_test::One(cadastre.Database, "SELECT REGDOC FROM PRAVA ORDER BY ID LIMIT 1");
  for (const std::string& sql :
       {std::string("UPDATE DOCS SET DOCTYPE = CASE ID WHEN ") + document + " THEN 9 ELSE 1 END",
        "UPDATE PRAVA SET CHPART = 1, ZNPART = 3, DOCAREA = 12.5, ENDDATE = 47000 WHERE REGDOC = " + document})
    db::Query(cadastre.Database, sql).exec();
  const std::string rights =
      import_test::One(cadastre.Database, "SELECT COUNT(*) FROM PRAVA WHERE REGDOC = " + document);
  cadastre.Close();
  Export();
  const std::vector<std::string> said = Warnings();
  for (const char* column : {"ZNPART", "DOCAREA", "ENDDATE"}) {
    const std::string line = PlainDocumentLost(column, rights);
    EXPECT_NE(said.end(), std::find(said.begin(), said.end(), line)) << line;
  }
}

TEST_F(Cad4TablesTest, AWindowWritesTheRowsItsPropertiesReach) {
  const TUWindow window{1000, 2000, 1050, 2050};
  const std::vector<std::string> lines = Export(&window);
  ExpectGolden(lines, "window.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines));
}

TEST_F(Cad4TablesTest, ASelectionWritesTheRowsItsPropertiesReach) {
  BothLayers();
  const int parcel = FarthestPolygon();
  ASSERT_NE(0, parcel);
  CSelectedPrims selection(nullptr);
  selection.bAutoRedraw = false;
  selection.Add({kCadastreLid, prim_kind::Polygon, parcel}, selection_color::kHighlight, true);
  const std::vector<std::string> lines = Export(nullptr, &selection);
  ExpectGolden(lines, "selection.txt");
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines));
}

TEST_F(Cad4TablesTest, TheRegulationOrdersAndIssuersJoinTheBlocksOfTheCadastreAndFollowItsCodes) {
  AddRegulation(*doc_);
  const std::vector<std::string> lines = Export();
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(lines));
  const auto rows = [&](const std::string& table) {
    std::vector<std::string> d;
    for (const std::string& line : Section(lines, "TABLE " + table, "END_TABLE"))
      if (line.rfind("D ", 0) == 0) d.push_back(line);
    return d;
  };
  // One block each; the regulation order of a cadastre number is left out, the other one follows
  // the cadastre's three codes.
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "TABLE ZAPOVEDI"));
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "TABLE IZDATELI"));
  EXPECT_EQ((std::vector<std::string>{"D 1,\"" + WinToMik("З-1") + "\",18.06.2020,5,18.06.2020, ",
                                      "D 2,\"" + WinToMik("З-2") + "\",15.06.2026, ,15.06.2026, ",
                                      "D 5,\"" + WinToMik("Р-2") + "\",15.06.2026,20,26.09.2020, "}),
            rows("ZAPOVEDI"));
  EXPECT_EQ((std::vector<std::string>{"D 5,\"" + WinToMik("Община") + "\",15.06.2026, ",
                                      "D 6,\"" + WinToMik("Съд") + "\",15.06.2026, ",
                                      "D 20,\"" + WinToMik("Областен") + "\",15.06.2026, "}),
            rows("IZDATELI"));
  // Identifiers as the graphic records have them; the first contour's order is the cadastre's.
  EXPECT_EQ((std::vector<std::string>{"D \"5.2\",1,2,3,1,15.03.2023, ", "D \"6\",0,0,0,5,15.06.2026, "}),
            rows("REGCONTURI"));
  EXPECT_EQ((std::vector<std::string>{"D 7,\"5.2\",\"12.3\",1, ,15.06.2026, "}), rows("PRIMESTA"));
  EXPECT_EQ((std::vector<std::string>{"D \"5.2\",\"12.4\",15.06.2026, ", "D \"\",\"12.3\",15.06.2026, "}),
            rows("OTREGDANE"));
  EXPECT_EQ(WithThePlainDocumentRight(
                AfterTheLandLines({"Право с ID = 2: собственик с ID = 50 не съществува", kProjectRightDays,
                                   "Собственик с ID = 6: представител с ID = 77 не съществува", OwnersSettlement(4),
                                   "Отреждане с ID = 2: контур с ID = 50 не съществува"})),
            Warnings());

  // A window over parcel 12.3 reaches the first contour through its place, and that contour's
  // order, though no regulation polygon was written.
  const TUWindow window{1000, 2000, 1050, 2050};
  const std::vector<std::string> part = Export(&window);
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(part));
  std::vector<std::string> contours;
  for (const std::string& line : Section(part, "TABLE REGCONTURI", "END_TABLE"))
    if (line.rfind("D ", 0) == 0) contours.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"D \"5.2\",1,2,3,1,15.03.2023, "}), contours);
}

TEST_F(Cad4TablesTest, AHistoryLayerClosesItsLivingRowsWithTheExportDate) {
  flags_.LayerFlags = kDefaultCadastreLayerFlags;
  (*flags_.LayerFlags)[0].Mode = kHistoryOutput;
  const std::vector<std::string> lines = Export();
  // The rows of a table that start with the text, each as written.
  const auto rows = [&](const std::string& table, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : Section(lines, "TABLE " + table, "END_TABLE"))
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  };
  struct Case {
    const char* table;
    std::string start;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      // Living rows end on the day of the export, a row that ended keeps its day.
      {"POZEMLIMOTI",
       "D \"12.4\"",
       {"D \"12.4\",1, ,0, , ,8,\"\", ,\"\",\"\",\"\", , ,2, , , ,,15.06.2026,15.06.2026"}},
      {"SGRADI", "D \"12.3.2\"", {"D \"12.3.2\",2,1, ,5, ,\"\",\"\",2,0,3,2,0,\"\",15.03.2023,23.06.2023"}},
      // A project right has no dates in any mode.
      {"PRAVA", "D \"12.3.1.1\"", {"D \"12.3.1.1\",1,\"7006061234\",3,1,1.000,0.000, ,1, ,\"\",F, , , "}},
      {"OGRPIMO", "D ", {"D \"12.3\",2,1, ,1,15.06.2026,15.06.2026", "D \"12.4\",3,3,1,0,15.03.2023,27.07.2024"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rows, rows(c.table, c.start)) << c.table;
}

TEST_F(Cad4TablesTest, ThePostCodeOfTheMapIsWrittenWhenItIsANumberOtherThanZero) {
  struct Case {
    const char* postCode;
    const char* written;
  };
  for (const Case& c : {Case{"", " "}, {"1000", "1000"}, {" 1700 ", "1700"}, {"10a0", " "}, {"0", " "}}) {
    doc_->PostCode = c.postCode;
    const std::vector<std::string> address = Section(Export(), "TABLE ADDRESS", "END_TABLE");
    // The first address is that of property 12.3.
    const auto first = std::find_if(address.begin(), address.end(),
                                    [](const std::string& line) { return line.rfind("D 1,", 0) == 0; });
    ASSERT_NE(address.end(), first) << c.postCode;
    EXPECT_EQ(std::string("D 1,") + c.written + ",101,", first->substr(0, 9 + std::string(c.written).size()))
        << c.postCode;
  }
}

// An easement's width is written to the three decimals of its field, as the import reads it; a
// width the register lacks is an empty field, which the import reads as none.
TEST_F(Cad4TablesTest, AnEasementsWidthIsWrittenToItsFieldsDecimals) {
  struct Case {
    const char* stored;
    const char* written;
  };
  for (const Case& c : {Case{"3.4", "3.400"}, {"0.25", "0.250"}, {"12", "12.000"}, {"NULL", " "}}) {
    auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
    cadastre.Servituti().Open();
    db::Query(cadastre.Database, std::string("UPDATE SERVITUTI SET WIDTH = ") + c.stored).exec();
    cadastre.Close();
    const std::vector<std::string> rows = Records(Section(Export(), "TABLE SERVITUTI", "END_TABLE"), 'D');
    ASSERT_EQ(1u, rows.size()) << c.stored;
    const std::string expected = std::string("D \"12.3\",\"12.3.1\",1,12.500,") + c.written + ",1,";
    EXPECT_TRUE(rows[0].starts_with(expected)) << c.stored << ": " << rows[0];
  }
}

// The fixture of the round trip: its buildings lie beyond parcel 12.4, so that the layer lists
// every line in the order it was drawn. The export numbers a line by the layer's own counter and
// writes the lines in the order of their place; an import numbers them in the order of the file,
// so a map drawn in another order comes back with other line numbers.
class Cad4RoundTripTest : public Cad4TablesTest {
protected:
  std::string BuildingPolygons() const override {
    return BuildingSquare(5, 1310, 16) + BuildingSquare(6, 1335, 17) + BuildingSquare(7, 1360, 18);
  }
  // Statements on the registers of the cadastre layer.
  void Sql(std::initializer_list<const char*> statements) {
    auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
    cadastre.Imoti().Open();
    for (const char* sql : statements) db::Query(cadastre.Database, sql).exec();
    cadastre.Close();
  }
  // The last file, imported into a new map, exports to the same lines and bytes.
  void ExpectItComesBack(const std::vector<std::string>& first) {
    const std::string bytes = FileBytes();
    ImportIntoANewMap();
    EXPECT_EQ(first, Export());
    EXPECT_EQ(bytes, FileBytes());
  }
  // The registers without what the import by its rules does not keep.
  void LeaveOutWhatTheImportDoesNotKeep() {
    Sql({
        // A building comes in only with its polygon: 12.3.1 and 12.3.2 take those of 12.6 and 12.7.
        "UPDATE IMOTI SET GR_ID = (SELECT GR_ID FROM IMOTI WHERE IDENTI = 6) WHERE ID = 10",
        "UPDATE IMOTI SET GR_ID = (SELECT GR_ID FROM IMOTI WHERE IDENTI = 7) WHERE ID = 11",
        "DELETE FROM IMOTI WHERE IDENTI IN (6, 7)",
        // A right on an owner that is gone has no owner to name.
        "DELETE FROM PRAVA WHERE ID = 2",
        // Owners are numbered in the order the file first names them (its rights, then the
        // representatives), and the file lists them by number.
        "UPDATE Persons SET ID = 100 + CASE ID WHEN 2 THEN 5 WHEN 3 THEN 6 WHEN 4 THEN 2 WHEN 5 THEN 3"
        " WHEN 6 THEN 4 ELSE ID END, Sperson = CASE Sperson WHEN 2 THEN 5 WHEN 3 THEN 6 ELSE Sperson END",
        "UPDATE Persons SET ID = ID - 100",
        "UPDATE PRAVA SET PERSON_ID = CASE PERSON_ID WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 4 ELSE PERSON_ID END",
    });
  }
};

TEST_F(Cad4RoundTripTest, TheRegistersOfAFileImportedIntoANewMapExportToTheSameBytes) {
  LeaveOutWhatTheImportDoesNotKeep();
  const std::vector<std::string> first = Export();
  ASSERT_EQ(3u, Records(Section(first, "TABLE SGRADI", "END_TABLE"), 'D').size());
  ASSERT_EQ(3u, Records(Section(first, "TABLE APARTS", "END_TABLE"), 'D').size());
  ASSERT_EQ(4u, Records(Section(first, "TABLE PRAVA", "END_TABLE"), 'D').size());
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(first));
  // What the file cannot hold is said; the project right comes back as one, without its days.
  EXPECT_EQ(WithThePlainDocumentRight(AfterTheLandLines(
                {kProjectRightDays, "Собственик с ID = 4: представител с ID = 77 не съществува", OwnersSettlement(4)})),
            Warnings());
  ExpectItComesBack(first);
}

// A restriction's document registered after an easement's is named by the file before it: the
// file numbers documents in the order it names them, which is the order the import registers them,
// and comes back byte for byte.
TEST_F(Cad4RoundTripTest, DocumentsNamedInAnotherOrderThanRegisteredComeBackByteForByte) {
  LeaveOutWhatTheImportDoesNotKeep();
  Sql({
      "INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, REGDATE) VALUES (4, 68134, 1, 'С-4', 44700, 44700),"
      " (5, 68134, 1, 'О-5', 44800, 44800)",
      "UPDATE SERVITUTI SET REGDOC = 4",
      "UPDATE OGR SET REGDOC = 5 WHERE ID = 1",
  });
  const std::vector<std::string> first = Export();
  EXPECT_EQ(std::vector<std::string>{}, UndefinedCodes(first));
  ExpectItComesBack(first);
}

// The share of a right comes back as it was, a whole one 1/1 too, and no share stays none.
TEST_F(Cad4RoundTripTest, ARightsShareComesBackAsItWas) {
  LeaveOutWhatTheImportDoesNotKeep();
  Sql({"UPDATE PRAVA SET CHPART = NULL, ZNPART = NULL WHERE ID = 3"});
  // Each right whose document carries a share, by its property and owner.
  const auto shares = [this] {
    return import_test::Rows(
        doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Database,
        "SELECT i.IDENTI || '.' || i.IDENTN || '.' || i.IDENTA || ' ' || p.Person || ' ' || IFNULL(r.CHPART, '-') ||"
        " '/' || IFNULL(r.ZNPART, '-') FROM PRAVA r JOIN IMOTI i ON i.ID = r.IMOT_ID JOIN Persons p ON p.ID ="
        " r.PERSON_ID JOIN DOCS d ON d.ID = r.REGDOC WHERE d.DOCTYPE NOT IN (0, 9) ORDER BY 1");
  };
  const std::vector<std::string> given = shares();
  ASSERT_EQ(3u, given.size());
  Export();
  ImportIntoANewMap();
  EXPECT_EQ(given, shares());
}

// A restriction's type and status and an easement's type and area that the register lacks are
// written empty and come back empty: a 0 would come back as a value nobody gave.
TEST_F(Cad4RoundTripTest, AnEmptyTypeStatusOrAreaOfAnEncumbranceComesBackEmpty) {
  LeaveOutWhatTheImportDoesNotKeep();
  Sql({"UPDATE OGR SET OGRTYPE = NULL, STATUS = NULL WHERE ID = 1",
       "UPDATE SERVITUTI SET SERVTYPE = NULL, AREA = NULL"});
  const auto values = [this] {
    const auto& database = doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Database;
    std::vector<std::string> rows = import_test::Rows(
        database, "SELECT IFNULL(OGRTYPE, '-') || ' ' || IFNULL(STATUS, '-') FROM OGR ORDER BY OGRTYPE IS NULL, ID");
    for (const std::string& row :
         import_test::Rows(database, "SELECT IFNULL(SERVTYPE, '-') || ' ' || IFNULL(AREA, '-') FROM SERVITUTI"))
      rows.push_back(row);
    return rows;
  };
  const std::vector<std::string> given = values();
  ASSERT_EQ((std::vector<std::string>{"3 0", "- -", "- -"}), given);
  const std::vector<std::string> first = Export();
  const std::vector<std::string> easements = Records(Section(first, "TABLE SERVITUTI", "END_TABLE"), 'D');
  ASSERT_EQ(1u, easements.size());
  EXPECT_TRUE(easements[0].starts_with("D \"12.3\",\"12.3.1\", , ,")) << easements[0];
  ImportIntoANewMap();
  EXPECT_EQ(given, values());
}

// The properties' history comes back step by step with its type and day, and so does a right's
// area of a document that carries one, an area nobody gave included: a 0 would come back as an area
// nobody gave.
TEST_F(Cad4RoundTripTest, TheHistoryAndTheAreaOfARightComeBackAsTheyWere) {
  LeaveOutWhatTheImportDoesNotKeep();
  Sql({
      "INSERT INTO HISTORY (ID, IMOT_ID1, IMOT_ID2, HISTYPE, REGDATE) VALUES"
      " (1, (SELECT ID FROM IMOTI WHERE IDENTI = 4 AND IDENTN = 0), (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND"
      " IDENTN = 0), 2, 45500), (2, (SELECT ID FROM IMOTI WHERE IDENTI = 3 AND IDENTN = 0), (SELECT ID FROM IMOTI"
      " WHERE IDENTI = 4 AND IDENTN = 0), 1, NULL)",
      "UPDATE PRAVA SET DOCAREA = NULL WHERE DOCAREA = 0",
      "UPDATE PRAVA SET DOCAREA = 12.5 WHERE ID = 4",
  });
  const auto values = [this] {
    const auto& database = doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Database;
    const std::string number = "SELECT IDENTI || '.' || IDENTN || '.' || IDENTA FROM IMOTI WHERE ID = ";
    std::vector<std::string> rows = import_test::Rows(
        database, "SELECT (" + number + "h.IMOT_ID1) || ' <- ' || (" + number +
                      "h.IMOT_ID2) || ' ' || IFNULL(h.HISTYPE, '-') || ' ' || IFNULL(h.REGDATE, '-') FROM HISTORY h"
                      " ORDER BY 1");
    for (const std::string& row :
         import_test::Rows(database, "SELECT (" + number +
                                         "r.IMOT_ID) || ' ' || p.Person || ' ' || IFNULL(r.DOCAREA, '-') FROM PRAVA r"
                                         " JOIN Persons p ON p.ID = r.PERSON_ID JOIN DOCS d ON d.ID = r.REGDOC"
                                         " WHERE d.DOCTYPE NOT IN (0, 9) ORDER BY 1"))
      rows.push_back(row);
    return rows;
  };
  const std::vector<std::string> given = values();
  ASSERT_EQ(2u, Records(Section(Export(), "TABLE HISTORY", "END_TABLE"), 'D').size());
  ImportIntoANewMap();
  EXPECT_EQ(given, values());
  EXPECT_NE(given.end(), std::find_if(given.begin(), given.end(),
                                      [](const std::string& row) {
                                        return row.ends_with(" -") && row.find("<-") == std::string::npos;
                                      }))
      << testing::PrintToString(given);
}

}  // namespace cad4_tables_test
