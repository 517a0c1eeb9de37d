// The CAD3 import over CAD3 files written for the tests by the CAD3 writer and read by the real
// reader into a real map: every mapped table with the addresses and documents inside its rows, a
// floor block, the codes in either file order, tables of cases for the fields of a right and of an
// owner's registration text, documents shared by the rows that state the same one, and the test
// map of the writer's own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/cad3_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/date_time.h"
#include "layerstore/day_number.h"
#include "shapecore/engine_errors.h"
#include "utils/mik.h"
#include "utils/nx_errors.h"

namespace cad3_import_test {

using namespace shell_test;
using formatbank::kNullDate;
using formatbank::LinePoint;
using formatbank::TCAD3Writer;
using formatbank::TDateTime;

constexpr int kMapEkatte = 68134;
constexpr int kFileEkatte = 54321;
constexpr TUWindow kArea{-100000, -100000, 100000, 100000};
const TDateTime kDocDate{38000};
using Rows = std::function<void(TCAD3Writer&)>;

void Header(TCAD3Writer& w, int ekatte = kFileEkatte) {
  w.StartHEADER();
  w.PutVERSION(3);
  w.PutEKATTE(ekatte);
  w.PutNAME("Карта");
  w.PutPROGRAM("test");
  w.PutDATE(TDateTime{45000});
  w.PutFIRM("Фирма");
  w.PutREFERENCE(0, 0);
  w.PutWINDOW(0, 0, 10000, 10000);
  // Without effect: the map keeps its own zone.
  w.PutCOORDTYPE(1970, "BGS2005");
  w.EndHEADER();
}

// A closed line of the class round the square at (x, y) and the contour it closes.
void Square(TCAD3Writer& w, int line, int lineClass, int type, const std::string& ident, double x, double y,
            double side) {
  const LinePoint ring[] = {
      {1, x, y, 0}, {2, x + side, y, 0}, {3, x + side, y + side, 0}, {4, x, y + side, 0}, {1, x, y, 0}};
  w.PutLINE(0, line, lineClass, 4 * side, ring, 5);
  w.PutCONTUR(type, ident, x + side / 2, y + side / 2, &line, 1);
}

// The CADASTER layer of `count` land properties 1.1, 1.2, ... on the grid of the CAD4 tests.
void PropertyLayer(TCAD3Writer& w, int count) {
  w.StartLAYER("CADASTER");
  for (int i = 0; i < count; ++i)
    Square(w, i + 1, 2, 2, cad4_contour_map::Ident(i), cad4_contour_map::Left(i), cad4_contour_map::Bottom(i),
           cad4_contour_map::kSide);
  w.EndLAYER();
}

void Layers(TCAD3Writer& w) {
  w.StartLAYER("CADASTER");
  Square(w, 1, 2, 2, "100.25", 1000, 2000, 100);
  Square(w, 2, 2, 2, "100.26", 1200, 2000, 100);
  Square(w, 3, 1, 1, "100.25.1", 1010, 2010, 30);
  w.PutTEXT(5, 1, 1080, 2080, 0, WinToMik("Надпис"), "", "", "", "");
  w.EndLAYER();
  w.StartLAYER("SHEMI");
  w.PutETAJ("100.25.1", 2);
  Square(w, 31, 2, 2, "100.25.1.3", 1012, 2012, 10);
  w.PutENDET();
  // A building the map does not have: no block, its records skipped.
  w.PutETAJ("100.88.1", 3);
  Square(w, 32, 2, 2, "100.88.1.1", 1012, 2012, 10);
  w.PutENDET();
  w.EndLAYER();
}

void Right(TCAD3Writer& w, const std::string& ident, const std::string& person, int nvidd, const std::string& docnom,
           int numerator, double denominator, const std::string& docdel = "8", TDateTime srok = kNullDate,
           std::int64_t vids = 1, TDateTime docdate = kDocDate, double pldoc = 120.5) {
  w.PutPRAVA(ident, vids, person, nvidd, WinToMik(docnom), docdate, numerator, denominator, "П-1", "I", "5", docdel, 4,
             pldoc, 3, srok, WinToMik("Бележка"));
}

// The codes the rows refer to: streets, localities, issuers and owners.
void Codes(TCAD3Writer& w) {
  w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"));
  w.PutMESTNOSTI(12, WinToMik("Ливадите"));
  w.PutIZDATELI(4, WinToMik("Община"));
  w.PutPERSONS("7001011234", 1, WinToMik("Иван Петров"), 100, kMissingInt, 1000, 3, "17", WinToMik("Б1"), "A", "3", "7",
               true, "7001011299", kMissingInt, kMissingInt, "", "", kMissingInt);
  w.PutPERSONS("7001011235", 2, WinToMik("Фирма"), 100, kFileEkatte, kMissingInt, kMissingInt, "", "", "", "x", "",
               false, "", 2, 12, "P1", "III", 5);
}

// Every mapped table and the three the import ignores; `codesFirst` puts the codes before the rows
// that use them.
void Tables(TCAD3Writer& w, bool codesFirst) {
  if (codesFirst) Codes(w);
  w.PutPOZEMLIMOTI("100.25", 1, 2100, 12, 3, "17", WinToMik("Стар"), 7, 1);
  w.PutPOZEMLIMOTI("100.26", 2, kMissingInt, kMissingInt, kMissingInt, "0", "", kMissingInt, kMissingInt);
  w.PutPOZEMLIMOTI("100.25.1", 1, 2100, 12, 3, "", "", kMissingInt, kMissingInt);
  w.PutPOZEMLIMOTI("100.99", 1, 2100, 12, 3, "", "", kMissingInt, kMissingInt);
  const TDateTime god = *formatbank::EncodeDate(1975, 6, 15);
  w.PutSGRADI("100.25.1", 2, 3, god, 2, 1, 6, 3, "17", "B1", 1, "", 4, 7);
  w.PutSGRADI("100.25", 2, 3, god, 2, 1, 6, 3, "17", "B1", 1, "", 4, 7);
  w.PutAPARTS("100.25.1.3", 5, 3, "17", WinToMik("Б1"), "A", "3", "12", 65.5, 1, WinToMik("Бележка"), 7);
  w.PutAPARTS("100.25.1.4", 5, kMissingInt, "", "", "", "x", "", kMissingReal, kMissingInt, "", kMissingInt);
  Right(w, "100.25", "7001011234", 25, "Н-17", 1, 2);
  Right(w, "100.25", "7001011235", 25, "Н-17", 1, 2);
  Right(w, "100.26", "7001011234", 20, "Н-18", kMissingInt, kMissingReal);
  Right(w, "100.25.1.3", "7001011236", 25, "Н-17", 1, 1);
  w.PutSERVITUTI("100.25", "100.26", 1, 12.5, kMissingReal, WinToMik("С-1"), TDateTime{38100}, 4);
  w.PutSERVITUTI("100.26", "100.25", 2, kMissingReal, 3.5, WinToMik("С-1"), TDateTime{38100}, 4);
  w.PutSERVITUTI("100.25", "100.77", 1, 12.5, 0, WinToMik("С-2"), TDateTime{38100}, 4);
  w.PutZAPODOBR(7, WinToMik("З-15"), TDateTime{38000}, 4);
  w.PutOGRPIMO("100.25", 4);
  w.PutCADRAJON(1, 1000, WinToMik("Център"), 7);
  if (!codesFirst) Codes(w);
}

class Cad3ImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Импорт", kMapEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }

  std::string Fixture(const std::string& name, bool codesFirst = false) {
    return File(name, [&](TCAD3Writer& w) {
      Layers(w);
      Tables(w, codesFirst);
    });
  }
  // The header, then what `body` writes.
  std::string File(const std::string& name, const Rows& body, int ekatte = kFileEkatte) {
    const std::string path = (dir_ / name).string();
    TCAD3Writer w(path, nullptr, nullptr);
    Header(w, ekatte);
    body(w);
    return path;
  }
  // The `count` land properties 1.1, ... then the rows.
  std::string PropertyFile(const std::string& name, int count, const Rows& rows) {
    return File(name, [&](TCAD3Writer& w) {
      PropertyLayer(w, count);
      rows(w);
    });
  }

  std::unique_ptr<CCAD3Import> Import(const std::string& path, bool newMap = false) {
    auto import = std::make_unique<CCAD3Import>(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false,
                                                newMap, false);
    import->Execute();
    return import;
  }

  std::vector<int> Severities(const std::string& text) const { return import_test::Severities(lists_, text); }
  std::vector<std::string> Reports() const { return import_test::SortedReports(lists_); }

  std::string One(const std::string& sql) { return import_test::One(doc_->RegisterOf(kCadastreLid)->Database, sql); }
  std::vector<std::string> All(const std::string& sql) {
    return import_test::Rows(doc_->RegisterOf(kCadastreLid)->Database, sql);
  }
  bool SchemeBound() const { return import_test::SchemeBound(*doc_); }

  CMapDocument* doc_ = nullptr;
  import_test::ScriptedProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.cad"};
  CErrorMngrImpl sink_{lists_};
};

// --- the whole fixture ---------------------------------------------------------------------------------

TEST_F(Cad3ImportTest, PropertiesTakeTheirRowsWithTheAddressesInsideThem) {
  const int zone = doc_->Zona;
  auto import = Import(Fixture("map.cad"));
  EXPECT_EQ(kFileEkatte, import->FileEkatte());
  EXPECT_EQ(zone, doc_->Zona);
  // Contours by their text identifiers; the text of six parts written.
  ASSERT_NE(nullptr, import->PropertyOfIdent("100.25"));
  EXPECT_GT(import->PropertyOfIdent("100.25")->ID, 0);
  ASSERT_NE(nullptr, import->PropertyOfIdent("100.25.1.3"));
  EXPECT_GT(import->PropertyOfIdent("100.25.1.3")->ID, 0);
  auto* texts = static_cast<TPrimitiveTX*>(doc_->GetLayer(kCadastreLid, true)->Get_Prim(prim_kind::Text));
  int written = 0;
  for (bool row = texts->FindFirst(kArea, 1, nullptr); row; row = texts->FindNext())
    written += texts->Get_Text() == "Надпис" ? 1 : 0;
  EXPECT_EQ(1, written);
  const std::string land =
      "SELECT VIDT_N14, NTP_N14, VIDT, NTP, ZAKON, KAT, WTYPE, VAVOD, REGDOC, KVARTAL IS NULL "
      "AND PARCEL IS NULL, ADDRNUM, OLDIDENT, EKNM FROM IMOTI WHERE IDENTM = 100 AND IDENTI = ";
  EXPECT_EQ("1|2100|0|0|1|0|0|0|0|1|17|Стар|54321", One(land + "25 AND IDENTN = 0"));
  // An ADDRNUM "0" is no number; missing codes leave no street or locality.
  EXPECT_EQ("2|0|0|0|0|0|0|0|0|1|||54321", One(land + "26 AND IDENTN = 0"));
  EXPECT_EQ("1|1", One("SELECT ULIC IS NULL, MESTNOST IS NULL FROM IMOTI WHERE IDENTI = 26"));
  EXPECT_EQ("Ливадите|ул.|Витоша",
            One("SELECT m.NAME, u.PREFIX, u.NAME FROM IMOTI i JOIN MESTNOSTI m ON m.ID = "
                "i.MESTNOST JOIN ULICI u ON u.ID = i.ULIC WHERE i.IDENTI = 25 AND i.IDENTN = 0"));
  // The building: the date of the file whole, its address texts as read.
  EXPECT_EQ("2|3|2|1|6|1|17|B1|Витоша",
            One("SELECT i.CONSTR, i.FUNC_N14, i.ET, i.ET1, i.BRPOM, i.LEGAL, i.ADDRNUM, i.ADDRBLOK, u.NAME FROM "
                "IMOTI i JOIN ULICI u ON u.ID = i.ULIC WHERE i.IDENTN = 1 AND i.IDENTA = 0"));
  EXPECT_DOUBLE_EQ(formatbank::EncodeDate(1975, 6, 15)->value,
                   std::stod(One("SELECT GOD FROM IMOTI WHERE IDENTN = 1 AND IDENTA = 0")));
  // The object of the floor scheme rewritten by its row; one without a contour made without polygon.
  EXPECT_EQ("5|17|Б1|A|3|12|65.5|1|Бележка", One("SELECT PREDNAZ, ADDRNUM, ADDRBLOK, ADDRVHOD, ADDRET, ADDRAP, "
                                                 "DOCAREA, BRET, COMMENT FROM IMOTI WHERE IDENTA = 3"));
  EXPECT_EQ("0|0|0|0", One("SELECT GR_ID, ADDRET, BRET, DOCAREA FROM IMOTI WHERE IDENTA = 4"));
  for (const char* refusal :
       {"Невалиден кадастрален номер за таблица POZEMLIMOTI.", "Невалиден кадастрален номер за таблица SGRADI."})
    EXPECT_EQ(std::vector<int>{2}, Severities(refusal)) << refusal;
  // The land property without a contour, and the easement on one.
  EXPECT_EQ((std::vector<int>{2, 2}), Severities("Няма графични данни за този имот."));
  EXPECT_EQ("0", One("SELECT COUNT(*) FROM (SELECT 1 FROM IMOTI GROUP BY IDENTM, IDENTI, IDENTN, IDENTA HAVING "
                     "COUNT(*) > 1)"));
  EXPECT_EQ("0", One("SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 0 AND GR_ID = 0"));
  // The restriction comes in; the orders of ZAPODOBR, which the import ignores, leave nothing.
  EXPECT_EQ("1|0", One("SELECT (SELECT COUNT(*) FROM OGR), (SELECT COUNT(*) FROM ZAPOVEDI)"));
}

TEST_F(Cad3ImportTest, OwnersRightsAndEasementsTakeTheDocumentsInsideTheirRows) {
  auto import = Import(Fixture("map.cad"));
  // Owners: the address inside the row; a missing ADDEKNM as none; the representative a placeholder.
  EXPECT_EQ("Иван Петров|1|BG||1000|Витоша|17|Б1|A|3|7|1||7001011299",
            One("SELECT p.NAME, p.SUBTYPE, p.COUNTRY, p.EKNM, p.ZIP, u.NAME, p.ADDRNUM, p.ADDRBLOK, p.ADDRVHOD, "
                "p.ADDRET, p.ADDRAP, p.DEAD, p.FIRMREG, s.PERSON FROM PERSONS p JOIN ULICI u ON u.ID = p.ULIC JOIN "
                "PERSONS s ON s.ID = p.SPERSON WHERE p.PERSON = '7001011234'"));
  EXPECT_EQ("Фирма|54321|0|0|0|2|12|P1|III|5",
            One("SELECT NAME, EKNM, ZIP, COALESCE(ULIC, 0), ADDRET, FIRMREG FROM PERSONS WHERE PERSON = '7001011235'"));
  // Rights: one document for the rows that state the same one, NVIDD 25 as type 15.
  EXPECT_EQ("4|2", One("SELECT COUNT(*), COUNT(DISTINCT REGDOC) FROM PRAVA"));
  EXPECT_EQ((std::vector<std::string>{"15|Н-17|38000|38000|I|8|5|Община|3", "20|Н-18|38000|38000|I|8|5|Община|1"}),
            All("SELECT d.DOCTYPE, d.DOCNUM, d.DOCDATE, d.REGDATE, d.DOCTOM, d.DOCDELO, d.DOCREG, z.NAME, "
                "(SELECT COUNT(*) FROM PRAVA p WHERE p.REGDOC = d.ID) FROM DOCS d JOIN IZDATELI z ON z.ID = "
                "d.IZDATEL WHERE d.DOCNUM LIKE 'Н-%' ORDER BY d.DOCNUM"));
  // PARTIDA is the right's note, DOCIDENT the document's: where the export writes them.
  EXPECT_EQ("1|2|38000|3|1|120.5|П-1|-|0|-",
            One("SELECT p.CHPART, p.ZNPART, p.REGDATE, p.PRAVOTYPE, p.VIDS, p.DOCAREA, p.COMMENT, "
                "COALESCE(p.ENDDATE, '-'), COALESCE(p.ENDDOC, '-'), COALESCE(p.PRIDOBIVANE, '-') FROM PRAVA p JOIN "
                "PERSONS o ON "
                "o.ID = p.PERSON_ID JOIN IMOTI i ON i.ID = p.IMOT_ID WHERE o.PERSON = '7001011234' AND i.IDENTI = 25"));
  EXPECT_EQ("Бележка", One("SELECT GROUP_CONCAT(DISTINCT COMMENT) FROM DOCS WHERE DOCNUM LIKE 'Н-%'"));
  // The right of an object that came from the floor scheme; the owner only a right names.
  EXPECT_EQ("3|7001011236|", One("SELECT i.IDENTA, o.PERSON, o.NAME FROM PRAVA p JOIN IMOTI i ON i.ID = p.IMOT_ID "
                                 "JOIN PERSONS o ON o.ID = p.PERSON_ID WHERE i.IDENTA > 0"));
  // Easements: one document for the two that state the same one; the one without a contour refused.
  EXPECT_EQ((std::vector<std::string>{"25|26|1|12.5|-|38100|С-1|0|38100|0|Община",
                                      "26|25|2|-|3.5|38100|С-1|0|38100|0|Община"}),
            All("SELECT a.IDENTI, b.IDENTI, s.SERVTYPE, COALESCE(s.AREA, '-'), COALESCE(s.WIDTH, '-'), s.REGDATE, "
                "d.DOCNUM, d.DOCTYPE, d.DOCDATE, d.REGDATE, z.NAME FROM SERVITUTI s JOIN IMOTI a ON a.ID = s.IMOT_ID "
                "JOIN IMOTI b ON b.ID = s.IMOT_ID1 JOIN DOCS d ON d.ID = s.REGDOC JOIN IZDATELI z ON z.ID = "
                "d.IZDATEL ORDER BY a.IDENTI"));
  // And the building's legalising document, by its number and issuer.
  EXPECT_EQ("4", One("SELECT COUNT(*) FROM DOCS"));
  EXPECT_EQ(4u, import->DocumentCount());
}

TEST_F(Cad3ImportTest, AFloorBlockIsSavedIntoItsFloorRecordAndTheScratchLayerLetGo) {
  Import(Fixture("map.cad"));
  const std::string building = "(SELECT ID FROM IMOTI WHERE IDENTI = 25 AND IDENTN = 1 AND IDENTA = 0)";
  EXPECT_EQ("2|Етаж 2|1",
            One("SELECT FL_Etaj, FL_Name, LENGTH(FL_Graph) > 0 FROM Floors WHERE FL_ImotID = " + building));
  EXPECT_EQ(std::vector<int>{2}, Severities("Няма данни за сградата на тази етажна схема."));
  EXPECT_EQ("1", One("SELECT COUNT(*) FROM Floors"));
  // The object of the skipped block was never made.
  EXPECT_EQ("0", One("SELECT COUNT(*) FROM IMOTI WHERE IDENTI = 88"));
  TLayer* scratch = doc_->Map.GetLayer(20);
  ASSERT_TRUE(scratch);
  EXPECT_FALSE(scratch->Get_InRedaction());
  EXPECT_EQ(0, scratch->DirectWrite);
  EXPECT_FALSE(scratch->Get_PG()->FindFirst(kArea, 1, nullptr));
  EXPECT_FALSE(scratch->Get_CH()->FindFirst(kArea, 1, nullptr));
  EXPECT_FALSE(SchemeBound());
  import_test::ExpectReleased(*doc_, kCadastreLid);
  // Every report of the fixture: no graphic one (the apartment formed, the texts written).
  EXPECT_EQ((std::vector<std::string>{
                "S Невалиден кадастрален номер за таблица POZEMLIMOTI.",
                "S Невалиден кадастрален номер за таблица SGRADI.", "S Няма графични данни за този имот.",
                "S Няма графични данни за този имот.", "S Няма данни за сградата на тази етажна схема.",
                // The order codes, the orders and the districts have no register.
                "S Таблица APARTS, колона CODZAP: картата няма място за нея, не е въведена в 1 ред",
                "S Таблица CADRAJON: картата няма място за нея, не е въведена в 1 ред",
                "S " + import_test::UnlistedCode("NTP_n14", 2100, import_test::kNtp14, {"100.25"}),
                "S Таблица POZEML_IMOTI, колона CODZAP: картата няма място за нея, не е въведена в 1 ред",
                "S Таблица SGRADI, колона CODZAP: картата няма място за нея, не е въведена в 1 ред",
                "S Таблица ZAPODOBR: картата няма място за нея, не е въведена в 1 ред"}),
            Reports());
}

// A block the file never ends: the scheme is dropped unsaved and the document keeps none.
TEST_F(Cad3ImportTest, AFloorBlockLeftOpenLeavesNoSchemeBound) {
  Import(File("open.cad", [](TCAD3Writer& w) {
    w.StartLAYER("CADASTER");
    Square(w, 3, 1, 1, "100.25.1", 1010, 2010, 30);
    w.EndLAYER();
    w.StartLAYER("SHEMI");
    w.PutETAJ("100.25.1", 2);
    Square(w, 31, 2, 2, "100.25.1.3", 1012, 2012, 10);
    w.EndLAYER();
  }));
  EXPECT_FALSE(SchemeBound());
  EXPECT_EQ("0", One("SELECT COUNT(*) FROM Floors WHERE LENGTH(FL_Graph) > 0"));
  EXPECT_FALSE(doc_->Map.GetLayer(20)->Get_InRedaction());
}

// The map's existing properties are not loaded: a building of the map that the file has no contour
// for is still found for a floor block, by its number in the register.
TEST_F(Cad3ImportTest, FloorBlocksOfLaterImportsFindTheBuildingOfTheMapByItsNumber) {
  // The number is sought with the map's own EKATTE, which these files share.
  ASSERT_EQ(1, semantic::execSql(*doc_->RegisterOf(kCadastreLid)->Database,
                                 "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, GR_ID) VALUES (68134, 100, "
                                 "25, 1, 0, 0)"));
  const auto scheme = [](int floor) {
    return [floor](TCAD3Writer& w) {
      w.StartLAYER("SHEMI");
      w.PutETAJ(" 100.25.1 ", floor);
      Square(w, 31, 2, 2, "100.25.1.3", 1012, 2012, 10);
      w.PutENDET();
      w.EndLAYER();
    };
  };
  // Two imports into the one document: the second opens the scratch layer the first made.
  Import(File("scheme4.cad", scheme(4), kMapEkatte));
  Import(File("scheme5.cad", scheme(5), kMapEkatte));
  EXPECT_EQ(std::vector<std::string>{}, Reports());
  EXPECT_EQ((std::vector<std::string>{"4|1|1", "5|1|1"}),
            All("SELECT FL_Etaj, LENGTH(FL_Graph) > 0, FL_ImotID = (SELECT ID FROM IMOTI WHERE IDENTA = 0 AND "
                "IDENTN = 1) FROM Floors ORDER BY FL_Etaj"));
  EXPECT_FALSE(SchemeBound());
  EXPECT_FALSE(doc_->Map.GetLayer(20)->Get_PG()->FindFirst(kArea, 1, nullptr));
  // In a new-map import the register is not searched.
  Import(File("scheme6.cad", scheme(6), kMapEkatte), true);
  EXPECT_EQ(std::vector<std::string>{"S Няма данни за сградата на тази етажна схема."}, Reports());
  EXPECT_EQ("2", One("SELECT COUNT(*) FROM Floors"));
}

TEST_F(Cad3ImportTest, TheRowsComeOutTheSameInEitherFileOrder) {
  const std::vector<std::string> queries = {
      "SELECT i.IDENTI, i.IDENTN, i.IDENTA, COALESCE(m.NAME, '-'), COALESCE(u.NAME, '-') FROM IMOTI i LEFT JOIN "
      "MESTNOSTI m ON m.ID = i.MESTNOST LEFT JOIN ULICI u ON u.ID = i.ULIC ORDER BY i.IDENTI, i.IDENTN, i.IDENTA",
      "SELECT o.PERSON, o.NAME, o.FIRMREG, COALESCE(s.PERSON, '-'), COALESCE(u.NAME, '-') FROM PERSONS o LEFT JOIN "
      "PERSONS s ON s.ID = o.SPERSON LEFT JOIN ULICI u ON u.ID = o.ULIC ORDER BY o.PERSON",
      "SELECT i.IDENTI, i.IDENTA, o.PERSON, d.DOCNUM, z.NAME FROM PRAVA p JOIN IMOTI i ON i.ID = p.IMOT_ID JOIN "
      "PERSONS o ON o.ID = p.PERSON_ID JOIN DOCS d ON d.ID = p.REGDOC JOIN IZDATELI z ON z.ID = d.IZDATEL ORDER BY "
      "i.IDENTI, i.IDENTA, o.PERSON",
      "SELECT (SELECT COUNT(*) FROM ULICI), (SELECT COUNT(*) FROM MESTNOSTI), (SELECT COUNT(*) FROM IZDATELI), "
      "(SELECT COUNT(*) FROM PERSONS), (SELECT COUNT(*) FROM DOCS), (SELECT COUNT(*) FROM SERVITUTI)",
  };
  std::vector<std::vector<std::string>> results;
  for (const bool first : {false, true}) {
    Import(Fixture(first ? "first.cad" : "last.cad", first));
    std::vector<std::string> rows;
    for (const std::string& sql : queries)
      for (const std::string& row : All(sql)) rows.push_back(row);
    results.push_back(rows);
    doc_ = &NewMap(first ? "Втора" : "Първа", kMapEkatte);
  }
  EXPECT_EQ(results[0], results[1]);
  // Four owners: two with rows, one a right names, one a representative; four documents, the
  // building's legalising one among them.
  EXPECT_EQ("1|1|1|4|4|2", results[0].back());
}

// --- tables of cases -----------------------------------------------------------------------------------

struct RightCase {
  const char* what;
  std::string ident;
  std::string person;
  int numerator;
  double denominator;
  TDateTime srok;
  int nvidd;
  std::int64_t vids;
  double pldoc;
  // CHPART|ZNPART|ENDDATE|VIDS|DOCAREA|DOCTYPE of the stored right; empty for a right refused.
  std::string stored;
  // The report on the row: an error, or for a stored right a warning; empty for none.
  std::string report;
};

TEST_F(Cad3ImportTest, ARightTakesItsFieldsAndTheResultOfItsTest) {
  const std::string conflict =
      "Правото на собственик 9000000011 върху имот 1.8 е в конфликт с вече съществуващи права.";
  const TDateTime none = kNullDate;
  const std::vector<RightCase> cases = {
      {"an ideal part", "1.1", "9000000001", 1, 2, none, 5, 1, 120.5, "1|2|-|1|120.5|5", ""},
      {"DOCID1 empty: a null numerator", "1.2", "9000000002", kMissingInt, 2, none, 5, 1, 120.5, "-|2|-|1|120.5|5", ""},
      {"DOCID2 empty: a null denominator", "1.3", "9000000003", 1, kMissingReal, none, 5, 1, 120.5, "1|-|-|1|120.5|5",
       ""},
      {"both empty", "1.4", "9000000004", kMissingInt, kMissingReal, none, 5, 1, 120.5, "-|-|-|1|120.5|5", ""},
      {"SROK the end date", "1.5", "9000000005", 1, 1, TDateTime{39000}, 5, 1, 120.5, "1|1|39000|1|120.5|5", ""},
      {"SROK before the right", "1.6", "9000000006", 1, 1, TDateTime{37000}, 5, 1, 120.5, "",
       "Невалидна дата за край на правото!"},
      {"result 0: the first owner", "1.7", "9000000007", 1, 2, none, 5, 1, 120.5, "1|2|-|1|120.5|5", ""},
      {"result 1: a co-owner", "1.7", "9000000008", 1, 2, none, 5, 1, 120.5, "1|2|-|1|120.5|5", ""},
      {"result 3: parts above one", "1.7", "9000000009", 1, 2, none, 5, 1, 120.5, "",
       "Новото право е в конфликт с вече съществуващи."},
      {"the sole owner", "1.8", "9000000010", 1, 1, none, 5, 1, 120.5, "1|1|-|1|120.5|5", ""},
      {"result 2: a conflict, kept with a word", "1.8", "9000000011", kMissingInt, kMissingReal, none, 5, 1, 120.5,
       "-|-|-|1|120.5|5", conflict},
      {"NVIDD 21 lowered by 10", "1.9", "9000000012", 1, 1, none, 21, 1, 120.5, "1|1|-|1|120.5|11", ""},
      {"NVIDD 85 lowered by 10", "1.10", "9000000013", 1, 1, none, 85, 1, 120.5, "1|1|-|1|120.5|75", ""},
      {"NVIDD 20 as it is", "1.11", "9000000014", 1, 1, none, 20, 1, 120.5, "1|1|-|1|120.5|20", ""},
      {"NVIDD 86 as it is", "1.12", "9000000015", 1, 1, none, 86, 1, 120.5, "1|1|-|1|120.5|86", ""},
      {"NVIDD missing: type 0, VIDS missing: 0, PLDOC missing: null", "1.13", "9000000016", 1, 1, none, kMissingInt,
       kMissingInt, kMissingReal, "1|1|-|0|-|0", ""},
      {"VIDS beyond 32 bits: stored without it, with a word", "1.14", "9000000017", 1, 1, none, 5, 98765432101LL, 120.5,
       "1|1|-|0|120.5|5", "Невалиден вид собственост 98765432101: правото е записано без вид."},
      {"a land property without contour", "1.99", "9000000018", 1, 1, none, 5, 1, 120.5, "",
       "Няма графични данни за имота."},
      {"an identifier without digits", "x", "9000000019", 1, 1, none, 5, 1, 120.5, "", "Невалиден кадастрален номер."},
      {"an identifier part beyond ten digits", "1.12345678901", "9000000020", 1, 1, none, 5, 1, 120.5, "",
       "Невалиден кадастрален номер."},
      {"an identifier with an empty part", "1..2", "9000000021", 1, 1, none, 5, 1, 120.5, "",
       "Невалиден кадастрален номер."},
      {"no owner number", "1.1", "", 1, 1, none, 5, 1, 120.5, "", "Празно ЕГН/БУЛСТАТ на собственик!"},
  };
  Import(PropertyFile("rights.cad", 14, [&](TCAD3Writer& w) {
    for (const RightCase& c : cases)
      Right(w, c.ident, c.person, c.nvidd, "Н-" + std::to_string(c.nvidd), c.numerator, c.denominator, "8", c.srok,
            c.vids, kDocDate, c.pldoc);
  }));
  for (const RightCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.person.empty()) continue;
    const std::string fields =
        "SELECT COALESCE(p.CHPART, '-'), COALESCE(p.ZNPART, '-'), COALESCE(p.ENDDATE, '-'), p.VIDS, "
        "COALESCE(p.DOCAREA, '-'), d.DOCTYPE FROM PRAVA p JOIN PERSONS o ON o.ID = p.PERSON_ID JOIN DOCS d ON d.ID = "
        "p.REGDOC WHERE o.PERSON = '" +
        c.person + "'";
    EXPECT_EQ(c.stored.empty() ? "(0 rows)" : c.stored, One(fields));
    if (!c.report.empty()) {
      const std::vector<int> severities = Severities(c.report);
      EXPECT_TRUE(std::find(severities.begin(), severities.end(), c.stored.empty() ? 2 : 1) != severities.end())
          << c.report;
    }
  }
  EXPECT_EQ(std::vector<int>{2}, Severities("Празно ЕГН/БУЛСТАТ на собственик!"));
  // SROK is the end date: the right's own SROK column stays empty (and PARTIDA has no column).
  EXPECT_EQ("0", One("SELECT MAX(SROK) FROM PRAVA"));
}

struct FirmCase {
  const char* what;
  int court;
  int registration;
  std::string part;
  std::string volume;
  int page;
  std::string text;
};

// The five parts are kept in the form the export splits again.
TEST_F(Cad3ImportTest, AnOwnersRegistrationKeepsItsFivePartsAndLeavesEmptyWhatTheRowLacks) {
  const std::vector<FirmCase> cases = {
      {"every part", 2, 12, "P1", "III", 5, "2|12|P1|III|5"},
      {"FIRMREG missing", 2, kMissingInt, "P1", "III", 5, "2||P1|III|5"},
      {"FIRMASTR missing", 2, 12, "P1", "III", kMissingInt, "2|12|P1|III|"},
      {"numbers 0 are none", 0, 0, "P1", "", 0, "||P1||"},
      {"texts empty or blank", kMissingInt, 12, "", "  ", 5, "|12|||5"},
      {"nothing", kMissingInt, kMissingInt, "", "", kMissingInt, ""},
      {"all 0", 0, 0, " ", "", 0, ""},
  };
  Import(File("persons.cad", [&](TCAD3Writer& w) {
    for (std::size_t i = 0; i < cases.size(); ++i)
      w.PutPERSONS("80000000" + std::to_string(10 + i), 2, WinToMik("Фирма"), 100, kMissingInt, kMissingInt,
                   kMissingInt, "", "", "", "", "", false, "", cases[i].court, cases[i].registration, cases[i].part,
                   cases[i].volume, cases[i].page);
  }));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(cases[i].text, CCAD3Import::FirmText(cases[i].court, cases[i].registration, cases[i].part,
                                                   cases[i].volume, cases[i].page));
    EXPECT_EQ(cases[i].text,
              One("SELECT FIRMREG FROM PERSONS WHERE PERSON = '80000000" + std::to_string(10 + i) + "'"));
  }
  EXPECT_EQ(0, lists_.SemErrors.Count());
}

// One document for every distinct set of document columns of a file, whichever rows state it.
TEST_F(Cad3ImportTest, RowsStatingTheSameDocumentShareIt) {
  auto import = Import(PropertyFile("documents.cad", 5, [](TCAD3Writer& w) {
    Right(w, "1.1", "9000000001", 5, "Н-1", 1, 2);
    Right(w, "1.1", "9000000002", 5, "Н-1", 1, 2);
    Right(w, "1.2", "9000000001", 5, "Н-1", 1, 1);
    // Another DOCDEL, another date, another type: three documents more.
    Right(w, "1.3", "9000000001", 5, "Н-1", 1, 1, "9");
    Right(w, "1.4", "9000000001", 5, "Н-1", 1, 1, "8", kNullDate, 1, TDateTime{38001});
    Right(w, "1.4", "9000000002", 6, "Н-1", kMissingInt, kMissingReal);
    // A right that its check refuses has its document made all the same, for the rows after it.
    Right(w, "1.5", "9000000003", 5, "Н-2", 1, 1, "8", TDateTime{37000});
    Right(w, "1.5", "9000000004", 5, "Н-2", 1, 1);
    // Easements: the same document twice, and one whose only difference is the issuer.
    w.PutSERVITUTI("1.1", "1.2", 1, 12.5, 3, WinToMik("Н-1"), kDocDate, 4);
    w.PutSERVITUTI("1.2", "1.3", 1, 12.5, 3, WinToMik("Н-1"), kDocDate, 4);
    w.PutSERVITUTI("1.3", "1.4", 1, 12.5, 3, WinToMik("Н-1"), kDocDate, 5);
  }));
  EXPECT_EQ((std::vector<std::string>{"Н-1|5|8|38000|3", "Н-1|5|8|38001|1", "Н-1|5|9|38000|1", "Н-1|6|8|38000|1",
                                      "Н-2|5|8|38000|1"}),
            All("SELECT d.DOCNUM, d.DOCTYPE, d.DOCDELO, d.DOCDATE, COUNT(*) FROM PRAVA p JOIN DOCS d ON d.ID = "
                "p.REGDOC GROUP BY d.ID ORDER BY d.DOCNUM, d.DOCTYPE, d.DOCDELO, d.DOCDATE"));
  EXPECT_EQ((std::vector<std::string>{"2", "1"}),
            All("SELECT COUNT(*) FROM SERVITUTI GROUP BY REGDOC ORDER BY COUNT(*) DESC"));
  // An easement names no type, register or date of entry: the two whose number, date and issuer
  // are those of the first rights' document take it, the one of another issuer is another.
  EXPECT_EQ((std::vector<std::string>{"1.1|Н-1|5|8", "1.2|Н-1|5|8", "1.3|Н-1|0|"}),
            All("SELECT a.IDENTM || '.' || a.IDENTI, d.DOCNUM, d.DOCTYPE, d.DOCDELO FROM SERVITUTI s JOIN IMOTI a ON "
                "a.ID = s.IMOT_ID JOIN DOCS d ON d.ID = s.REGDOC ORDER BY a.IDENTI"));
  EXPECT_EQ("3", One("SELECT COUNT(*) FROM PRAVA p JOIN DOCS d ON d.ID = p.REGDOC WHERE d.ID = (SELECT REGDOC FROM "
                     "SERVITUTI ORDER BY ID LIMIT 1)"));
  EXPECT_EQ(std::vector<int>{2}, Severities("Невалидна дата за край на правото!"));
  EXPECT_EQ("6", One("SELECT COUNT(*) FROM DOCS"));
  EXPECT_EQ(6u, import->DocumentCount());
}

// Rows of a later file that name a document an earlier import put into the register take that
// document: the map holds each document once, however many files name it.
TEST_F(Cad3ImportTest, ALaterFileNamesTheDocumentTheRegisterHolds) {
  // Property 1.<n> alone, with the codes, under the rights and the easement that `rows` writes.
  const auto file = [&](const std::string& name, int property, const Rows& rows) {
    return File(name, [&](TCAD3Writer& w) {
      w.StartLAYER("CADASTER");
      Square(w, property + 1, 2, 2, cad4_contour_map::Ident(property), cad4_contour_map::Left(property),
             cad4_contour_map::Bottom(property), cad4_contour_map::kSide);
      w.EndLAYER();
      w.PutIZDATELI(4, WinToMik("Община"));
      rows(w);
    });
  };
  Import(file("first.cad", 0, [](TCAD3Writer& w) { Right(w, "1.1", "9000000001", 5, "Н-1", 1, 2); }));
  const std::vector<std::string> once = All("SELECT * FROM DOCS ORDER BY ID");
  ASSERT_EQ(1u, once.size());
  Import(file("second.cad", 1, [](TCAD3Writer& w) {
    Right(w, "1.2", "9000000001", 5, "Н-1", 1, 2);
    Right(w, "1.2", "9000000002", 5, "Н-1", 1, 2);
  }));
  EXPECT_EQ(once, All("SELECT * FROM DOCS ORDER BY ID"));
  EXPECT_EQ("3|1", One("SELECT COUNT(*), COUNT(DISTINCT REGDOC) FROM PRAVA"));
}

// --- graphics delivered again ----------------------------------------------------------------------------

// A second delivery of a point, a line, a sign and a text into the map the first one made: what the
// layer holds as the file has it is met, not made again; a record that differs is made as before.
struct HeldCase {
  const char* Name;
  double Height = 10.5;
  int SignCode = 4;
  double SignAngle = 50;
  const char* Text = "Надпис";
  // What the layer shows after the second delivery: its points' heights, signs and texts.
  const char* Heights = "10.5";
  int Signs = 1;
  int Texts = 1;
};

void Graphics(TCAD3Writer& w, const HeldCase& c, int copies = 1) {
  w.StartLAYER("CADASTER");
  const LinePoint line[] = {{1, 1000, 2000, 0}, {2, 1100, 2000, 0}, {3, 1100, 2100, 0}};
  w.PutLINE(0, 1, 1, 200, line, 3);
  for (int i = 0; i < copies; ++i) {
    w.PutPOINT(1, 7, 1050, 2050, c.Height, 1, 2);
    w.PutSIGN(c.SignCode, 1, 1020, 2020, c.SignAngle, 0);
    w.PutTEXT(5, 1, 1080, 2080, 0, WinToMik(c.Text), "", "", "", "");
  }
  w.EndLAYER();
}

TEST_F(Cad3ImportTest, GraphicsDeliveredAgainMeetWhatTheLayerHolds) {
  const HeldCase kCases[] = {
      {"the same file"},
      {"a sign a full turn further", 10.5, 4, 450},
      {"a sign of another kind", 10.5, 3, 50, "Надпис", "10.5", 2, 1},
      {"another text at the place", 10.5, 4, 50, "Друг", "10.5", 1, 2},
      // The engine's points coincide in height too: this one is a second point.
      {"a point of another height", 12.25, 4, 50, "Надпис", "10.5,12.25", 1, 1},
  };
  const HeldCase first{"first"};
  for (const HeldCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    doc_ = &NewMap(c.Name, kMapEkatte);
    Import(File("first.cad", [&](TCAD3Writer& w) { Graphics(w, first); }));
    const auto layer = doc_->Map.GetLayer(kCadastreLid)->Get_Database();
    const auto rows = [&](const std::string& table, const std::string& where = "1") {
      return import_test::Rows(layer, "SELECT * FROM " + table + " WHERE DeathDate = " +
                                          std::to_string(day_number::kAlive) + " AND " + where + " ORDER BY Info");
    };
    const std::vector<std::string> chains = rows("CH"), labels = rows("TX", "TXconObjType <> 0");
    ASSERT_EQ(1u, chains.size());
    const std::int32_t graphic = lists_.GraphErrors.Count();

    Import(File("again.cad", [&](TCAD3Writer& w) { Graphics(w, c); }));
    // The line is the one held, whole, refused once as the duplicate it is.
    EXPECT_EQ(chains, rows("CH"));
    std::vector<std::string> said;
    for (std::int32_t i = graphic; i < lists_.GraphErrors.Count(); ++i) said.push_back(lists_.GraphErrors[i].text);
    EXPECT_EQ(1, std::count(said.begin(), said.end(), Nxerrors::NxErrorMsg(engine_error::kDuplicateLine)));
    EXPECT_EQ(c.Heights,
              import_test::One(layer, "SELECT GROUP_CONCAT(GSh) FROM (SELECT GSh FROM GS WHERE DeathDate = " +
                                          std::to_string(day_number::kAlive) + " ORDER BY Info)"));
    EXPECT_EQ(c.Signs, static_cast<int>(rows("SB").size()));
    EXPECT_EQ(c.Texts, static_cast<int>(rows("TX", "TXconObjType = 0").size()));
    // A point held as it was keeps its label.
    if (c.Heights == std::string(first.Heights)) {
      EXPECT_EQ(labels, rows("TX", "TXconObjType <> 0"));
    }
  }
}

TEST_F(Cad3ImportTest, AFileKeepsEachOfItsRecordsThoughTheyAreAlike) {
  // Only what the layer held before the run is met: two signs and two texts of the file at one
  // place are two.
  Import(File("twice.cad", [](TCAD3Writer& w) { Graphics(w, HeldCase{"twice"}, 2); }));
  const auto layer = doc_->Map.GetLayer(kCadastreLid)->Get_Database();
  EXPECT_EQ("2", import_test::One(layer, "SELECT COUNT(*) FROM SB"));
  EXPECT_EQ("2", import_test::One(layer, "SELECT COUNT(*) FROM TX WHERE TXconObjType = 0"));
  EXPECT_EQ("1", import_test::One(layer, "SELECT COUNT(*) FROM GS"));
}

// --- the writer's test map -------------------------------------------------------------------------------

TEST_F(Cad3ImportTest, TheWritersTestMapImportsWithItsReports) {
  // Kept with the exchange library's tests and linked beside the test programs.
  auto import = Import((ExecutableFolder() / "formatbank_test_data" / "cad3_small.cad").string(), true);
  // Its only layer is a floor block of a building the new map does not have, so its records are
  // skipped; its right and its restriction name a land property without a contour; its locality
  // has neither code nor name; its district has no register.
  EXPECT_EQ((std::vector<std::string>{"S Няма графични данни за имота.", "S Няма графични данни за този имот.",
                                      "S Няма данни за сградата на тази етажна схема.", "S Празно име на местност.",
                                      "S Таблица CADRAJON: картата няма място за нея, не е въведена в 1 ред"}),
            Reports());
  EXPECT_EQ(68134, import->FileEkatte());
  EXPECT_FALSE(SchemeBound());
  // Its owners, the second without registration numbers; its two streets; no right, no document.
  EXPECT_EQ((std::vector<std::string>{"7001011234|1|1000|1|2|1|||5", "7001011235|2|1000|0|"}),
            All("SELECT PERSON, SUBTYPE, ZIP, DEAD, FIRMREG FROM PERSONS ORDER BY PERSON"));
  EXPECT_EQ((std::vector<std::string>{"15|MAIN", "16|A\"B"}), All("SELECT CODULIC, NAME FROM ULICI ORDER BY CODULIC"));
  EXPECT_EQ("0|0", One("SELECT (SELECT COUNT(*) FROM PRAVA), (SELECT COUNT(*) FROM DOCS)"));
  import_test::ExpectReleased(*doc_, kCadastreLid);
}

}  // namespace cad3_import_test
