// The CAD4 import over CAD4 files written for the tests by the CAD4 writer, read by the real
// reader into a real map: the dated primitives of every layer, a floor block, the rows of every
// mapped table with the placeholders of codes used before their rows, a second import into the map
// of a first, and the test map of the writer's own tests.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/sem_common_import.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "formatbank/date_time.h"
#include "layerstore/day_number.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/primitive_ch.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shapecore/engine_errors.h"
#include "shapecore/tests/geos_area.h"
#include "utils/mik.h"
#include "utils/nx_errors.h"
#include "utils/sync_points.h"

namespace cad4_import_test {

using namespace shell_test;
using formatbank::CAD4LinePoint;
using formatbank::kNullDate;
using formatbank::TCAD4Writer;
using formatbank::TDateTime;

constexpr int kMapEkatte = 68134;
constexpr int kFileEkatte = 54321;
constexpr TUWindow kArea{-100000, -100000, 100000, 100000};
const TDateTime kBirth{37000};

TDateTime LastYear() { return TDateTime{std::floor(day_number::Now()) - 365}; }

void Header(TCAD4Writer& w) { cad4_contour_map::WriteHeader(w, kFileEkatte); }

// A closed line of the class round the square with its lower left corner at (x, y).
void Square(TCAD4Writer& w, int number, int lineClass, double x, double y, double side, TDateTime death = kNullDate) {
  const CAD4LinePoint ring[] = {{1, x, y, 0, 0, 0},
                                {2, x + side, y, 0, 0, 0},
                                {3, x + side, y + side, 0, 0, 0},
                                {4, x, y + side, 0, 0, 0},
                                {1, x, y, 0, 0, 0}};
  w.PutLINE(0, number, lineClass, kBirth, death, 4 * side, ring, 5);
}
void Contour(TCAD4Writer& w, int type, const std::string& ident, double x, double y, int line,
             TDateTime death = kNullDate) {
  w.PutCONTUR(type, ident, x, y, kBirth, death, &line, 1);
}
// A LESO block of one 100 m sub-compartment at (x, 2000), with its empty control block.
void ForestBlock(TCAD4Writer& w, int line, const std::string& ident, double x) {
  w.StartLAYER("LESO");
  Square(w, line, 2, x, 2000, 100);
  Contour(w, 2, ident, x + 50, 2050, line);
  w.EndLAYER();
  w.StartControl("LESO");
  w.EndControl();
}

// The end of a CADASTER layer of two lines and two contours, and the rows of their properties.
void EndTwoParcels(TCAD4Writer& w) {
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(2);
  w.PutNUMCONTURS(2);
  w.PutNUMTEXTS(0);
  w.EndControl();
  cad4_contour_map::WritePropertyRows(w, 2);
}

void Layers(TCAD4Writer& w) {
  w.StartLAYER("CADASTER");
  Square(w, 1, 2, 1000, 2000, 100);
  Contour(w, 2, "100.25", 1050, 2050, 1);
  Square(w, 2, 2, 1200, 2000, 100);
  Contour(w, 2, "100.26", 1250, 2050, 2);
  Square(w, 3, 1, 1010, 2010, 30);
  Contour(w, 1, "100.25.1", 1025, 2025, 3);
  Square(w, 4, 7, 1400, 2000, 100);
  Contour(w, 2, "100.27", 1450, 2050, 4);
  Square(w, 5, 2, 1600, 2000, 100, LastYear());
  Contour(w, 2, "100.28", 1650, 2050, 5, LastYear());
  Contour(w, 2, "100..5", 1260, 2060, 2);
  w.PutPOINT(1, 1234567, 1100, 2100, 10.5, 1, 0.01, kMissingReal, 2, 0.02, kMissingInt, 3, 4, 1, WinToMik("Връх"),
             kBirth, kNullDate);
  w.PutSIGN(4, 1, 1050, 2020, 100, 1.0f, kBirth, kNullDate);
  w.PutTEXT(5, 1, 1080, 2080, 2.5f, kBirth, kNullDate, 0, "LB", WinToMik("Надпис"), "", "", "", "");
  w.EndLAYER();
  w.StartLAYER("REGPLAN");
  Square(w, 11, 2, 3000, 2000, 100);
  Contour(w, 2, "12.3.4", 3050, 2050, 11);
  w.EndLAYER();
  w.StartLAYER("LESO");
  Square(w, 21, 2, 5000, 2000, 100);
  Contour(w, 2, "L1", 5050, 2050, 21);
  w.EndLAYER();
  w.StartLAYER("SHEMI");
  w.PutETAJ("100.25.1", 2);
  Square(w, 31, 1, 1012, 2012, 10);
  Contour(w, 2, "100.25.1.3", 1017, 2017, 31);
  w.PutENDET();
  w.PutETAJ("100.88.1", 3);
  Square(w, 32, 1, 1012, 2012, 10);
  w.PutENDET();
  w.EndLAYER();
}

// Every mapped table, with localities, streets, orders, issuers and documents referred to before
// their rows; `localitiesFirst` puts the locality row before the properties that use it.
void Tables(TCAD4Writer& w, bool localitiesFirst) {
  const auto localities = [&] { w.PutMESTNOSTI(12, WinToMik("Ливадите"), kBirth, kNullDate); };
  if (localitiesFirst) localities();
  w.PutPOZEMLIMOTI("100.25", 1, 2, 10, 2100, 2101, 12, "", 5, WinToMik("Стар"), "12", "XIV", 2005, 2006, 7, 1, 3, 1,
                   true, kBirth, kNullDate);
  w.PutPOZEMLIMOTI("100.26", 1, 1, 10, 2100, 2100, kMissingInt, "", 99, "", "12a", "12", 2005, 2006, 0, 1, 3, 1, false,
                   kBirth, kNullDate);
  w.PutPOZEMLIMOTI("100.25.1", 1, 1, 10, 2100, 2100, kMissingInt, "", 5, "", "", "", 2005, 2006, 0, 1, 3, 1, false,
                   kBirth, kNullDate);
  w.PutPOZEMLIMOTI("100.99", 1, 1, 10, 2100, 2100, kMissingInt, "", 5, "", "", "", 2005, 2006, 0, 1, 3, 1, false,
                   kBirth, kNullDate);
  w.PutSGRADI("100.25.1", 2, 3, 4, 5, 1960, "", WinToMik("Ст-1"), 2, 1, 6, 5, 1, "", kBirth, kNullDate);
  w.PutSGRADI("100.25", 2, 3, 4, 5, 1960, "", "", 2, 1, 6, 5, 1, "", kBirth, kNullDate);
  w.PutAPARTS("100.25.1.3", "", 5, 2, "", 5, WinToMik("3"), "12", 65.5, 1, WinToMik("Бележка"), kBirth, kNullDate);
  w.PutAPARTS("100.25.1.4", "", 5, 2, "", 5, "x", "", kMissingReal, kMissingInt, "", kBirth, kNullDate);
  w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"), "0", "", kBirth, kNullDate);
  w.PutULIC(8, "", "  ", "0", "", kBirth, kNullDate);
  w.PutADDRESS(5, 1000, 3, "17", "", WinToMik("Б1"), "A", kBirth, kNullDate);
  w.PutADDRESS(6, kMissingInt, 44, "0", "", "", "", kBirth, kNullDate);
  if (!localitiesFirst) localities();
  w.PutZAPOVEDI(7, WinToMik("З-15"), TDateTime{38000}, 4, kBirth, kNullDate);
  w.PutIZDATELI(4, WinToMik("Община"), kBirth, kNullDate);
  w.PutSERVITUTI("100.25", "100.26", 1, 12.5, kMissingReal, 17, TDateTime{38100}, kNullDate);
  w.PutSERVITUTI("100.25", "100.77", 1, 12.5, 0, 17, TDateTime{38100}, kNullDate);
  w.PutOGRPIMO("100.25", 2, 17, 0, kMissingInt, TDateTime{38200}, kNullDate);
  w.PutOGRPIMO("100.26", 3, 17, 18, 1, TDateTime{38200}, TDateTime{38300});
  w.PutDOCS(17, 3, WinToMik("Н-17"), TDateTime{38400}, "I", "5", "8", 4, kBirth, kNullDate);
}

class Cad4ImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Импорт", kMapEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }

  std::string Fixture(const std::string& name, bool localitiesFirst = false) {
    const std::string path = (dir_ / name).string();
    {
      TCAD4Writer w(path, nullptr, nullptr);
      Header(w);
      Layers(w);
      Tables(w, localitiesFirst);
    }
    return path;
  }

  // A file of the test's folder: the header, then what `body` writes.
  std::string Written(const std::string& name, const std::function<void(TCAD4Writer&)>& body) {
    const std::string path = (dir_ / name).string();
    TCAD4Writer w(path, nullptr, nullptr);
    Header(w);
    body(w);
    return path;
  }

  std::unique_ptr<CCAD4Import> Make(const std::string& path, bool newMap = false, bool intersectLines = true) {
    return std::make_unique<CCAD4Import>(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, intersectLines, false,
                                         newMap, false);
  }
  std::unique_ptr<CCAD4Import> Import(const std::string& path) {
    auto import = Make(path);
    import->Execute();
    return import;
  }

  bool Reported(const std::string& text) const {
    const auto& sem = lists_.SemErrors;
    const auto& graph = lists_.GraphErrors;
    return std::any_of(sem.begin(), sem.end(), [&](const TSemError& e) { return e.text == text; }) ||
           std::any_of(graph.begin(), graph.end(), [&](const TGraphError& e) { return e.text == text; });
  }

  std::vector<std::string> Rows(int lid, const std::string& sql) {
    return import_test::Rows(doc_->RegisterOf(lid)->Database, sql);
  }
  std::string One(int lid, const std::string& sql) { return import_test::One(doc_->RegisterOf(lid)->Database, sql); }
  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  // A floor scheme is the document's database of the scratch layer 20.
  bool SchemeBound() const { return import_test::SchemeBound(*doc_); }

  CMapDocument* doc_ = nullptr;
  import_test::ScriptedProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.cad"};
  CErrorMngrImpl sink_{lists_};
};

TEST_F(Cad4ImportTest, PropertiesTakeTheirRowsWithPlaceholdersFilledAndAddressesPassedOn) {
  auto import = Import(Fixture("map.cad"));
  const std::string land =
      "SELECT VidT_n14, VIDT, VIDS, NTP_n14, NTP, ZAKON, KAT, WTYPE, VAVOD, KVARTAL, PARCEL, "
      "ADDRNUM, ADDRBLOK, ADDRVHOD, OLDIDENT, EKNM FROM IMOTI WHERE IDENTM = 100 AND IDENTI = ";
  // The address came after the property: the pass at the end wrote it; texts from MIK.
  EXPECT_EQ("1|2|10|2100|2101|1|3|1|1|12|14|17|Б1|A|Стар|54321", One(kCadastreLid, land + "25 AND IDENTN = 0"));
  // KVARTAL 12a and PARCEL 12 are no numbers; an address code without its row leaves no address.
  EXPECT_EQ("1|1|10|2100|2100|1|3|1|0|||||||54321", One(kCadastreLid, land + "26 AND IDENTN = 0"));
  // The locality met before its row is the row, renamed; the street the address met first is the
  // street row; the order is the order row, its number from MIK, its issuer the issuer row.
  EXPECT_EQ("Ливадите|12|54321", One(kCadastreLid,
                                     "SELECT m.NAME, m.CODMEST, m.EKNM FROM IMOTI i JOIN MESTNOSTI m "
                                     "ON m.ID = i.MESTNOST WHERE i.IDENTI = 25 AND i.IDENTN = 0"));
  EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM MESTNOSTI"));
  EXPECT_EQ("ул.|Витоша|3|54321", One(kCadastreLid,
                                      "SELECT u.PREFIX, u.NAME, u.CODULIC, u.EKNM FROM IMOTI i JOIN "
                                      "ULICI u ON u.ID = i.ULIC WHERE i.IDENTI = 25 AND i.IDENTN = 0"));
  EXPECT_EQ("З-15|7|Община", One(kCadastreLid,
                                 "SELECT z.ZAPNUM, z.ZAPCODE, d.NAME FROM IMOTI i JOIN ZAPOVEDI z ON "
                                 "z.ID = i.REGDOC JOIN IZDATELI d ON d.ID = z.IZDATEL "
                                 "WHERE i.IDENTI = 25 AND i.IDENTN = 0"));
  // Building: the year as 1 January, its old number from MIK; the object of the floor scheme
  // rewritten, one without a contour made without a polygon.
  const auto god = formatbank::EncodeDate(1960, 1, 1);
  ASSERT_TRUE(god);
  EXPECT_EQ("2|3|4|2|1|6|1|17|Ст-1", One(kCadastreLid,
                                         "SELECT VIDS, CONSTR, FUNC_N14, ET, ET1, BRPOM, LEGAL, ADDRNUM, OLDIDENT "
                                         "FROM IMOTI WHERE IDENTN = 1 AND IDENTA = 0"));
  EXPECT_DOUBLE_EQ(god->value, std::stod(One(kCadastreLid, "SELECT GOD FROM IMOTI WHERE IDENTN = 1 AND IDENTA = 0")));
  EXPECT_EQ("5|3|12|65.5|1|Бележка", One(kCadastreLid,
                                         "SELECT PREDNAZ, ADDRET, ADDRAP, DOCAREA, BRET, COMMENT FROM "
                                         "IMOTI WHERE IDENTA = 3"));
  EXPECT_EQ("0|0|0", One(kCadastreLid, "SELECT GR_ID, ADDRET, BRET FROM IMOTI WHERE IDENTA = 4"));
  // Streets: the empty name stored under its stand-in, the one an address met alone a placeholder.
  EXPECT_TRUE(Reported("Празно име на улица с код 8"));
  EXPECT_EQ("Незададено име", One(kCadastreLid, "SELECT NAME FROM ULICI WHERE CODULIC = 8"));
  EXPECT_EQ("---|54321", One(kCadastreLid, "SELECT NAME, EKNM FROM ULICI WHERE CODULIC = 44"));
  for (const char* refusal : {"Невалиден кадастрален номер за таблица POZEMLIMOTI.",
                              "Няма графични данни за този имот.", "Невалиден кадастрален номер за таблица SGRADI."})
    EXPECT_TRUE(Reported(refusal)) << refusal;
  // No second row for any number; every land property and building bound to its polygon.
  EXPECT_EQ("0", One(kCadastreLid,
                     "SELECT COUNT(*) FROM (SELECT 1 FROM IMOTI GROUP BY IDENTM, IDENTI, IDENTN, "
                     "IDENTA HAVING COUNT(*) > 1)"));
  EXPECT_EQ("0", One(kCadastreLid, "SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 0 AND GR_ID = 0"));
}

TEST_F(Cad4ImportTest, DocumentsOrdersRestrictionsAndEasementsReferToTheirRows) {
  auto import = Import(Fixture("map.cad"));
  // Document 17 was met first by an easement: its placeholder is the DOCS row, rewritten.
  EXPECT_EQ("Н-17|3|I|5|8|38400|Община", One(kCadastreLid,
                                             "SELECT d.DOCNUM, d.DOCTYPE, d.DOCTOM, d.DOCREG, "
                                             "d.DOCDELO, d.DOCDATE, i.NAME FROM DOCS d JOIN IZDATELI i "
                                             "ON i.ID = d.IZDATEL WHERE d.DOCCOD = 17"));
  // Document 18 has no row of its own: it stays a placeholder.
  EXPECT_EQ("<nnn>|54321", One(kCadastreLid, "SELECT DOCNUM, EKNM FROM DOCS WHERE DOCCOD = 18"));
  EXPECT_EQ("2", One(kCadastreLid, "SELECT COUNT(*) FROM DOCS"));
  const std::string docOf = "(SELECT ID FROM DOCS WHERE DOCCOD = ";
  EXPECT_EQ("2|38200|1|0|1", One(kCadastreLid, "SELECT o.OGRTYPE, o.REGDATE, o.REGDOC = " + docOf +
                                                   "17), o.ENDDOC, o.ENDDATE IS NULL AND o.STATUS IS NULL FROM OGR o "
                                                   "JOIN IMOTI i ON i.ID = o.IMOT_ID WHERE i.IDENTI = 25"));
  EXPECT_EQ("3|1|1|38300", One(kCadastreLid, "SELECT o.OGRTYPE, o.STATUS, o.ENDDOC = " + docOf +
                                                 "18), o.ENDDATE FROM OGR o JOIN IMOTI i ON i.ID = o.IMOT_ID "
                                                 "WHERE i.IDENTI = 26"));
  // The easement without a width keeps none; the one on a property without a contour is refused.
  EXPECT_EQ("25|26|1|12.5|1|1", One(kCadastreLid,
                                    "SELECT a.IDENTI, b.IDENTI, s.SERVTYPE, s.AREA, s.WIDTH IS NULL, "
                                    "s.REGDOC = " +
                                        docOf +
                                        "17) FROM SERVITUTI s JOIN IMOTI a ON "
                                        "a.ID = s.IMOT_ID JOIN IMOTI b ON b.ID = s.IMOT_ID1"));
  EXPECT_TRUE(Reported("Няма графични данни за този имот."));
  // The order in both order tables; the regulation's under its own identifier.
  EXPECT_EQ("З-15|54321", One(kRegulationLid, "SELECT DOCNUM, EKNM FROM DOCS WHERE DOCCOD = 7"));
  const CCAD4Import::TOrderIds* order = import->KnownOrder(7);
  ASSERT_NE(nullptr, order);
  EXPECT_GT(order->cadastre, 0);
  EXPECT_EQ(std::to_string(order->regulation), One(kRegulationLid, "SELECT ID FROM DOCS WHERE DOCCOD = 7"));
}

TEST_F(Cad4ImportTest, GraphicRecordsBecomeDatedPrimitivesOfTheirLayers) {
  auto import = Import(Fixture("map.cad"));
  TLayer& cadastre = *doc_->GetLayer(kCadastreLid, true);
  // The class 7 line is refused and the contour it closes skipped; the dead contour has its
  // polygon while the layer shows the present again.
  EXPECT_TRUE(Reported("Невалиден клас на линия с номер 4 и клас  7"));
  EXPECT_TRUE(Reported("Игнориране на контур с номер 100.27, затворен от чисто историческа или проектна линия."));
  EXPECT_TRUE(Reported("Невалиден кадастрален номер."));
  EXPECT_NEAR(day_number::Now(), cadastre.Get_ActiveDate(), 1.0);
  const TImotLookupData* dead = import->PropertyOfIdent("100.28");
  ASSERT_GT(dead->Info, 0);
  TPrimitivePG* pg = cadastre.Get_PG();
  cadastre.Set_ActiveDate(LastYear().value - 1);
  cadastre.ClosePrimTables();
  pg = cadastre.Get_PG();
  ASSERT_TRUE(pg->FindRecord(dead->Info));
  EXPECT_DOUBLE_EQ(LastYear().value, std::floor(pg->Get_DeathDate()));
  EXPECT_DOUBLE_EQ(kBirth.value, std::floor(pg->Get_BirthDate()));
  cadastre.Set_ActiveDate(day_number::Now());
  cadastre.ClosePrimTables();
  // Every primitive of the live records carries the birth date of its record.
  for (const int kind : {prim_kind::Chain, prim_kind::Polygon, prim_kind::Symbol, prim_kind::GeoPoint}) {
    TPrimitive* primitives = cadastre.Get_Prim(kind);
    int found = 0;
    for (bool row = primitives->FindFirst(kArea, 1, nullptr); row; row = primitives->FindNext(), ++found)
      EXPECT_DOUBLE_EQ(kBirth.value, std::floor(primitives->Get_BirthDate())) << kind;
    EXPECT_GT(found, 0) << kind;
  }
  // The text comes after polygons and a point: it is written all the same, and takes its date.
  auto* texts = static_cast<TPrimitiveTX*>(cadastre.Get_Prim(prim_kind::Text));
  int written = 0;
  for (bool row = texts->FindFirst(kArea, 1, nullptr); row; row = texts->FindNext()) {
    if (texts->Get_Text() != "Надпис") continue;
    ++written;
    EXPECT_DOUBLE_EQ(kBirth.value, std::floor(texts->Get_BirthDate()));
  }
  EXPECT_EQ(1, written);
  // The point's register row: missing values null, the number's last six digits.
  EXPECT_EQ("1234567|0.01|1|1|Връх", One(kCadastreLid, "SELECT NOMER, MX, MY IS NULL, CEN, ONO FROM GEOSETS"));
  // Regulation and forestry contours with their rows.
  EXPECT_EQ("12|3|4|54321", One(kRegulationLid, "SELECT REGNUM, REGKV, REGPAR, EKNM FROM REGCONTURI"));
  ASSERT_NE(nullptr, import->SubCompartmentOfIdent("L1"));
  EXPECT_GT(import->SubCompartmentOfIdent("L1")->ID, 0);
  for (const int lid : {kCadastreLid, kRegulationLid, kForestryLid}) import_test::ExpectReleased(*doc_, lid);
}

// A line's vertices keep the point numbers the file gives them, which the sketches print beside
// the corners and the export writes back; numbers that are not the vertices' order show a loss.
TEST_F(Cad4ImportTest, ALinesVerticesKeepTheirPointNumbers) {
  const CAD4LinePoint line[] = {{4021, 1000, 2000, 0, 0, 0}, {17, 1050, 2000, 0, 0, 0}, {3, 1100, 2030, 0, 0, 0}};
  Import(Written("numbers.cad", [&](TCAD4Writer& w) {
    w.StartLAYER("CADASTER");
    w.PutLINE(0, 1, 2, kBirth, kNullDate, 110, line, 3);
    w.EndLAYER();
  }));
  TPrimitiveCH* chains = doc_->GetLayer(kCadastreLid, true)->Get_CH();
  ASSERT_TRUE(chains->FindFirst(kArea, 1, nullptr));
  ASSERT_EQ(chains->Get_PointsCount(), 3);
  const bool reversed = chains->Get_Points(0).x > chains->Get_Points(2).x;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(chains->Get_PointsInfos(reversed ? 2 - i : i), line[i].Number) << "vertex " << i;
  EXPECT_FALSE(chains->FindNext()) << "one chain";
}

TEST_F(Cad4ImportTest, AFloorBlockIsSavedIntoItsFloorRecordAndTheScratchLayerLetGo) {
  auto import = Import(Fixture("map.cad"));
  const std::string building = "(SELECT ID FROM IMOTI WHERE IDENTI = 25 AND IDENTN = 1 AND IDENTA = 0)";
  EXPECT_EQ("2|Етаж 2|1", One(kCadastreLid,
                              "SELECT FL_Etaj, FL_Name, LENGTH(FL_Graph) > 0 FROM Floors WHERE "
                              "FL_ImotID = " +
                                  building));
  // A building the map does not have opens no block: no floor, its records skipped.
  EXPECT_TRUE(Reported("Няма данни за сградата на тази етажна схема."));
  EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM Floors"));
  // The apartment of the scheme is the object row the APARTS table rewrote.
  EXPECT_EQ("5", One(kCadastreLid, "SELECT PREDNAZ FROM IMOTI WHERE IDENTA = 3"));
  TLayer* scratch = doc_->Map.GetLayer(20);
  ASSERT_TRUE(scratch);
  EXPECT_FALSE(scratch->Get_InRedaction());
  EXPECT_EQ(0, scratch->DirectWrite);
  EXPECT_FALSE(scratch->Get_PG()->FindFirst(kArea, 1, nullptr));
  EXPECT_FALSE(scratch->Get_CH()->FindFirst(kArea, 1, nullptr));
  EXPECT_FALSE(SchemeBound());
}

// A floor block that the file never ends, or that a failure leaves: the document keeps no scheme.
TEST_F(Cad4ImportTest, AFloorBlockLeftOpenLeavesNoSchemeBound) {
  Import(Written("open.cad", [](TCAD4Writer& w) {
    w.StartLAYER("CADASTER");
    Square(w, 3, 1, 1010, 2010, 30);
    Contour(w, 1, "100.25.1", 1025, 2025, 3);
    w.EndLAYER();
    w.StartLAYER("SHEMI");
    w.PutETAJ("100.25.1", 2);
    Square(w, 31, 1, 1012, 2012, 10);
    w.EndLAYER();
  }));
  EXPECT_FALSE(SchemeBound());
  EXPECT_EQ("0", One(kCadastreLid, "SELECT COUNT(*) FROM Floors WHERE LENGTH(FL_Graph) > 0"));
  EXPECT_FALSE(doc_->Map.GetLayer(20)->Get_InRedaction());
}

TEST_F(Cad4ImportTest, PlaceholdersComeOutTheSameInEitherFileOrder) {
  std::vector<std::vector<std::string>> results;
  for (const bool first : {false, true}) {
    Import(Fixture(first ? "first.cad" : "last.cad", first));
    results.push_back(Rows(kCadastreLid,
                           "SELECT m.NAME, m.CODMEST, COUNT(*) FROM IMOTI i JOIN MESTNOSTI m ON m.ID = "
                           "i.MESTNOST GROUP BY m.ID"));
    EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM MESTNOSTI"));
    doc_ = &NewMap(first ? "Втора" : "Първа", kMapEkatte);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(std::vector<std::string>{"Ливадите|12|1"}, results[0]);
}

TEST_F(Cad4ImportTest, ASecondImportRewritesTheRowsOfTheFirst) {
  const std::string path = Fixture("map.cad");
  Import(path);
  const std::string count = "SELECT COUNT(*) FROM IMOTI";
  const std::string rows = One(kCadastreLid, count);
  const std::string polygons = "SELECT GROUP_CONCAT(GR_ID) FROM (SELECT GR_ID FROM IMOTI ORDER BY ID)";
  const std::string bound = One(kCadastreLid, polygons);
  const std::string land = "SELECT VIDS, GRAREA FROM IMOTI WHERE IDENTI = 25 AND IDENTN = 0";
  EXPECT_EQ("10|10000", One(kCadastreLid, land));
  // The whole file again: its contours meet their rows, which the tables rewrite.
  Import(path);
  EXPECT_EQ(rows, One(kCadastreLid, count));
  EXPECT_EQ(bound, One(kCadastreLid, polygons));
  EXPECT_EQ("10|10000", One(kCadastreLid, land));
  EXPECT_TRUE(Reported("Вече съществува имот с този кадастрален номер."));
  EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM ULICI WHERE CODULIC = 3"));
  // Its tables alone into a map whose rows changed since: the file's values come back, the area
  // of the row stays.
  ASSERT_EQ(1, semantic::execSql(*Cadastre().Database,
                                 "UPDATE IMOTI SET VIDS = 99, GRAREA = 1234.5 WHERE IDENTI = "
                                 "25 AND IDENTN = 0"));
  const std::string tables = (dir_ / "tables.cad").string();
  {
    TCAD4Writer w(tables, nullptr, nullptr);
    Header(w);
    Tables(w, false);
  }
  Import(tables);
  EXPECT_EQ(rows, One(kCadastreLid, count));
  EXPECT_EQ("10|1234.5", One(kCadastreLid, land));
}

// The same delivery twice changes nothing: no row of a layer or a register is added or rewritten,
// and the map shown as of any day since the file's first date is the map the first import made.
TEST_F(Cad4ImportTest, TheSameFileTwiceLeavesTheRowsAndTheHistoryOfOnce) {
  const std::string path = Fixture("map.cad");
  const std::vector<int> lids = {kCadastreLid, kRegulationLid, kForestryLid, kAuxiliaryCadastreLid};
  // The live primitives of each kind of the layers as of the day, each as kind, info and place.
  const auto shown = [&](double day) {
    std::vector<std::string> seen;
    for (const int lid : lids) {
      TLayer* layer = doc_->Map.GetLayer(lid);
      if (!layer) continue;
      const ::TDateTime today = layer->Get_ActiveDate();
      layer->ClosePrimTables();
      layer->Set_ActiveDate(day);
      for (const int kind :
           {prim_kind::Chain, prim_kind::Polygon, prim_kind::Symbol, prim_kind::GeoPoint, prim_kind::Text}) {
        TPrimitive* primitives = layer->Get_Prim(kind);
        for (bool row = primitives->FindFirst(kArea, 1, nullptr); row; row = primitives->FindNext())
          seen.push_back(std::to_string(lid) + "/" + std::to_string(kind) + "/" +
                         std::to_string(primitives->Get_Info()));
      }
      layer->ClosePrimTables();
      layer->Set_ActiveDate(today);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  const std::vector<double> days = {kBirth.value, kBirth.value + 1000, LastYear().value - 1, LastYear().value,
                                    std::floor(day_number::Now()) - 1};
  Import(path);
  // The contours refused (a number that is none, a line class the layer refuses) leave no polygon
  // that died on the day of the import.
  for (const int lid : lids)
    if (TLayer* layer = doc_->Map.GetLayer(lid)) {
      EXPECT_EQ("0", import_test::One(layer->Get_Database(), "SELECT COUNT(*) FROM PG WHERE DeathDate = " +
                                                                 std::to_string(layer->Get_ActiveDay())))
          << lid;
    }
  const import_test::Tables once = import_test::Snapshot(*doc_, lids);
  std::vector<std::vector<std::string>> history;
  for (const double day : days) history.push_back(shown(day));
  Import(path);
  const import_test::Tables twice = import_test::Snapshot(*doc_, lids);
  for (const auto& [table, rows] : once) EXPECT_EQ(rows, twice.at(table)) << table;
  EXPECT_EQ(once.size(), twice.size());
  for (std::size_t i = 0; i < days.size(); ++i) EXPECT_EQ(history[i], shown(days[i])) << days[i];
}

// The coordinate system of a file against the map's: a map without one of its own is in the
// system its exports write. A map made from the file takes the file's; another says so.
TEST_F(Cad4ImportTest, AFileInAnotherCoordinateSystemThanTheMapsSaysSo) {
  struct Case {
    const char* map;
    int file;
    bool newMap;
    const char* report;  // empty: none
    const char* after;   // the map's system after the import
  };
  const Case cases[] = {
      {"", 1970, false, "", ""},
      {"", 2005, false, "Координатната система на файла (COORDTYPE 2005) е различна от тази на картата (1970)", ""},
      {" 2005 ", 2005, false, "", " 2005 "},
      {"2005", 1970, false, "Координатната система на файла (COORDTYPE 1970) е различна от тази на картата (2005)",
       "2005"},
      {"", 2005, true, "", "2005"},
      {"1970", 2005, true, "Координатната система на файла (COORDTYPE 2005) е различна от тази на картата (1970)",
       "1970"},
  };
  for (const Case& c : cases) {
    doc_->UserAttributes[CMapDocAttributes::kCoordinateSystemAttribute] = c.map;
    const std::string path = (dir_ / "system.cad").string();
    {
      TCAD4Writer w(path, nullptr, nullptr);
      w.StartHEADER();
      w.PutVERSION(4);
      w.PutEKATTE(kMapEkatte);
      w.PutPROGRAM("test");
      w.PutDATE(kBirth);
      w.PutFIRM("");
      w.PutREFERENCE(0, 0);
      w.PutWINDOW(0, 0, 10000, 10000);
      w.PutCOORDTYPE(c.file, "BGS2005", "");
      w.EndHEADER();
    }
    lists_.GraphErrors.SetCount(0);
    lists_.SemErrors.SetCount(0);
    Make(path, c.newMap)->Execute();
    EXPECT_EQ(*c.report ? std::vector<std::string>{std::string("G ") + c.report} : std::vector<std::string>{},
              import_test::SortedReports(lists_))
        << c.map << " " << c.file;
    EXPECT_EQ(c.after, doc_->UserAttributes[CMapDocAttributes::kCoordinateSystemAttribute]) << c.map << " " << c.file;
  }
}

// Each contour takes the class its layer's table gives its kind: a land property is a land property
// with its labels, a building a building, regulation and forestry contours classes of their layers.
TEST_F(Cad4ImportTest, EachContourTakesTheClassOfItsKindWithItsLabels) {
  auto import = Import(Fixture("map.cad"));
  struct Case {
    int lid;
    const TImotLookupData* entry;
    const char* className;
    bool labelled;
  };
  const Case cases[] = {{kCadastreLid, import->PropertyOfIdent("100.25"), "Поземлен имот", true},
                        {kCadastreLid, import->PropertyOfIdent("100.25.1"), "Сграда", true},
                        {kRegulationLid, import->RegulationContourOfIdent("12.3.4"), "Урегулиран поземлен имот", true},
                        {kForestryLid, import->SubCompartmentOfIdent("L1"), "Подотдел", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    TLayer& layer = *doc_->GetLayer(c.lid, true);
    TPrimitivePG* pg = layer.Get_PG();
    ASSERT_TRUE(pg->FindRecord(c.entry->Info));
    const int userIndex = pg->Get_UserIndex();
    EXPECT_TRUE(pg->Get_IsFormed());
    EXPECT_EQ(c.labelled, pg->Get_Labels(0) != 0);
    ASSERT_TRUE(layer.Get_UO()->FindRecord(prim_kind::Polygon, userIndex)) << userIndex;
    EXPECT_EQ(c.className, layer.Get_UO()->Get_Name());
  }
  for (const TGraphError& e : lists_.GraphErrors)
    EXPECT_EQ(std::string::npos, e.text.find("Грешка при завършване на слой")) << e.text;
}

// Regulation contours numbered short, and the geodetic points of the regulation and forestry
// layers with the rows of their registers.
TEST_F(Cad4ImportTest, RegulationNumbersAlignRightAndPlanPointsKeepTheirRows) {
  const std::string path = (dir_ / "plans.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    Header(w);
    w.StartLAYER("REGPLAN");
    Square(w, 11, 2, 3000, 2000, 100);
    Contour(w, 2, "12.4", 3050, 2050, 11);
    Square(w, 12, 2, 3200, 2000, 100);
    Contour(w, 3, "13", 3250, 2050, 12);
    Square(w, 13, 2, 3400, 2000, 100);
    Contour(w, 2, "7.12.4", 3450, 2050, 13);
    w.PutPOINT(1, 4711, 3100, 2100, 10.5, 1, 0.01, kMissingReal, 2, 0.02, kMissingInt, 3, 4, 1, "", kBirth, kNullDate);
    w.EndLAYER();
    w.StartLAYER("LESO");
    Square(w, 21, 2, 5000, 2000, 100);
    Contour(w, 2, "L1", 5050, 2050, 21);
    w.PutPOINT(1, 815, 5100, 2100, 11.5, 1, kMissingReal, kMissingReal, 2, kMissingReal, kMissingInt, 3, 4, 0, "",
               kBirth, kNullDate);
    w.EndLAYER();
    w.PutMESTNOSTI(12, WinToMik("Ливадите"), kBirth, kNullDate);
  }
  Import(path);
  EXPECT_EQ((std::vector<std::string>{"0|12|4|0", "7|12|4|0", "0|13|0|0"}),
            Rows(kRegulationLid, "SELECT REGNUM, REGKV, REGPAR, REGNN FROM REGCONTURI ORDER BY REGKV, REGNUM"));
  EXPECT_EQ("4711|0.01", One(kRegulationLid, "SELECT NOMER, MX FROM GEOSETS"));
  EXPECT_EQ("815", One(kForestryLid, "SELECT NOMER FROM GEOSETS"));
  // Each row is bound to a point of its layer.
  for (const int lid : {kRegulationLid, kForestryLid}) {
    const int grId = std::stoi(One(lid, "SELECT GR_ID FROM GEOSETS"));
    EXPECT_TRUE(doc_->GetLayer(lid, true)->Get_Prim(prim_kind::GeoPoint)->FindRecord(grId)) << lid;
  }
}

// The rows of the tables come after the layers are done: they are the import's all the same, and
// reopening the map (as the import dialog does) keeps a document that no right names.
TEST_F(Cad4ImportTest, TheRowsOfTheTablesSurviveTheReopeningOfTheMap) {
  const std::string path = (dir_ / "docs.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    Header(w);
    Layers(w);
    Tables(w, false);
    w.PutDOCS(19, 2, WinToMik("Н-19"), TDateTime{38400}, "", "", "", 4, kBirth, kNullDate);
    w.PutPOZEMLIMOTI("100.98", 1, 1, 10, 2100, 2100, kMissingInt, "", 5, "", "", "", 2005, 2006, 0, 1, 3, 1, false,
                     kBirth, kNullDate);
  }
  Import(path);
  const std::string documents = "SELECT DOCCOD FROM DOCS ORDER BY DOCCOD";
  const std::vector<std::string> before = Rows(kCadastreLid, documents);
  ASSERT_EQ((std::vector<std::string>{"17", "18", "19"}), before);
  const std::string properties = "SELECT COUNT(*) FROM IMOTI";
  const std::string count = One(kCadastreLid, properties);
  const std::string folder = doc_->Path;
  ASSERT_TRUE(manager_->CloseDocument(false));
  doc_ = &OpenMap(folder);
  EXPECT_EQ(before, Rows(kCadastreLid, documents));
  EXPECT_EQ(count, One(kCadastreLid, properties));
}

// A clerk updates a map from a new delivery of the file it came from: the properties already there
// are each said once, in the register's words; the dictionaries' rows are met, not made again; every
// contour of every layer is formed and nothing else is reported.
TEST_F(Cad4ImportTest, TheSameFileAgainSaysOnlyThePropertiesThatAreThere) {
  const std::string path = (dir_ / "delivery.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    Header(w);
    w.StartLAYER("CADASTER");
    Square(w, 1, 2, 1000, 2000, 100);
    Contour(w, 2, "100.25", 1050, 2050, 1);
    Square(w, 2, 2, 1200, 2000, 100);
    Contour(w, 2, "100.26", 1250, 2050, 2);
    Square(w, 3, 1, 1010, 2010, 30);
    Contour(w, 1, "100.25.1", 1025, 2025, 3);
    w.PutPOINT(1, 17, 1100, 2100, 10.5, 1, kMissingReal, kMissingReal, 2, kMissingReal, kMissingInt, 3, 4, 0, "",
               kBirth, kNullDate);
    w.EndLAYER();
    w.StartControl("CADASTER");
    w.EndControl();
    w.StartLAYER("REGPLAN");
    Square(w, 11, 2, 3000, 2000, 100);
    Contour(w, 2, "12.3", 3050, 2050, 11);
    w.PutPOINT(1, 18, 3100, 2100, 10.5, 1, kMissingReal, kMissingReal, 2, kMissingReal, kMissingInt, 3, 4, 0, "",
               kBirth, kNullDate);
    w.EndLAYER();
    w.StartControl("REGPLAN");
    w.EndControl();
    ForestBlock(w, 21, "L1", 5000);
    w.PutPOZEMLIMOTI("100.25", 1, 2, 10, 2100, 2101, 12, "", kMissingInt, "", "", "", 2005, 2006, 7, 1, 3, 1, true,
                     kBirth, kNullDate);
    w.PutSGRADI("100.25.1", 2, 3, 4, 5, 1960, "", "", 2, 1, 6, kMissingInt, 1, "", kBirth, kNullDate);
    w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"), "0", "", kBirth, kNullDate);
    w.PutMESTNOSTI(12, WinToMik("Ливадите"), kBirth, kNullDate);
    w.PutZAPOVEDI(7, WinToMik("З-15"), TDateTime{38000}, 4, kBirth, kNullDate);
    w.PutIZDATELI(4, WinToMik("Община"), kBirth, kNullDate);
    w.PutDOCS(17, 3, WinToMik("Н-17"), TDateTime{38400}, "I", "5", "8", 4, kBirth, kNullDate);
    w.PutPODOTDELI("L1", "a", 3, "b", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1.5, kBirth, kNullDate);
    w.PutREGCONTURI("12.3", 1, 2, 3, 7, kBirth, kNullDate);
  }
  Import(path);
  // The years of the plans, the sub-compartment's day and the order's beginning of another day
  // than its date have no place in the map: each import says so.
  const std::vector<std::string> years = {
      "S Таблица POZEMLIMOTI, колона GODCAD: картата няма място за нея, не е въведена в 1 ред",
      "S Таблица POZEMLIMOTI, колона GODREG: картата няма място за нея, не е въведена в 1 ред",
      "S Таблица PODOTDELI, колона BEG_DATE: картата няма място за нея, не е въведена в 1 ред",
      "S Таблица ZAPOVEDI, колона BEG_DATE: картата пази един ден на заповедта, този от DATAZAP, не е въведена в 1 "
      "ред"};
  // So are its codes the classifier does not list, of the row each import writes.
  const std::vector<std::string> codes = {
      "S " + import_test::UnlistedCode("NTP", 2101, import_test::kNtp5, {"100.25"}),
      "S " + import_test::UnlistedCode("NTP_n14", 2100, import_test::kNtp14, {"100.25"}),
      "S " + import_test::UnlistedCode("VIDS", 10, import_test::kOwnership, {"100.25"})};
  const auto sorted = [](std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(sorted({codes[0], codes[1], codes[2], years[0], years[1], years[2], years[3]}),
            import_test::SortedReports(lists_));
  const auto counts = [&] {
    std::vector<std::string> rows;
    for (const char* table : {"IMOTI", "ULICI", "MESTNOSTI", "IZDATELI", "GEOSETS", "DOCS", "ZAPOVEDI"})
      rows.push_back(table + std::string(" ") + One(kCadastreLid, std::string("SELECT COUNT(*) FROM ") + table));
    for (const char* table : {"REGCONTURI", "GEOSETS", "IZDATELI", "DOCS"})
      rows.push_back(table + std::string(" ") + One(kRegulationLid, std::string("SELECT COUNT(*) FROM ") + table));
    rows.push_back("PODOTDELI " + One(kForestryLid, "SELECT COUNT(*) FROM PODOTDELI"));
    return rows;
  };
  const std::vector<std::string> first = counts();
  lists_.SemErrors.SetCount(0);
  lists_.GraphErrors.SetCount(0);
  lists_.SynErrors.SetCount(0);
  Import(path);
  // Each line, contour and point is there already: each says so once in the words of its engine or
  // register, and nothing else is said.
  const std::string line = "G " + Nxerrors::NxErrorMsg(engine_error::kDuplicateLine);
  const std::string property = "S Вече съществува имот с този кадастрален номер.";
  const std::string point = "S Вече съществува такава геодезична точка.";
  EXPECT_EQ(sorted({line, line, line, line, line, property, property, property,
                    "S Вече съществува регулационнен контур с този кадастрален номер.", point, point,
                    "S Вече съществува такъв подотдел.", years[0], years[1], years[2], years[3], codes[0], codes[1],
                    codes[2]}),
            import_test::SortedReports(lists_));
  EXPECT_EQ(first, counts());
  // Every polygon of the three layers is formed.
  for (const int lid : {kCadastreLid, kRegulationLid, kForestryLid}) {
    TPrimitivePG* pg = doc_->GetLayer(lid, true)->Get_PG();
    for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext())
      EXPECT_TRUE(pg->Get_IsFormed()) << lid << " " << pg->Get_Info();
  }
}

// A placeholder of the forestry database from an earlier run of the program is numbered past. The
// later file brings a sub-compartment of its own: one the map holds already is met, not made anew.
TEST_F(Cad4ImportTest, ForestPlaceholdersNeverMeetThoseOfAnEarlierRun) {
  Import(Fixture("map.cad"));
  const std::string largest = One(kForestryLid, "SELECT MAX(OTDEL) FROM PODOTDELI");
  const std::string later = Written("later.cad", [](TCAD4Writer& w) { ForestBlock(w, 41, "L2", 7000); });
  lists_.SemErrors.SetCount(0);
  auto second = Import(later);
  ASSERT_NE(nullptr, second->SubCompartmentOfIdent("L2"));
  EXPECT_GT(second->SubCompartmentOfIdent("L2")->ID, 0);
  EXPECT_EQ(std::to_string(std::stoi(largest) + 1), One(kForestryLid, "SELECT MAX(OTDEL) FROM PODOTDELI"));
}

// The placeholders belong to the map they are made in: the same file imported into two new maps of
// one program run, one after the other, gives the same rows in both, numbered from 1 in each.
TEST_F(Cad4ImportTest, TheSameFileGivesTheSameRowsInEveryNewMapOfARun) {
  const std::string path = Written("forest.cad", [](TCAD4Writer& w) {
    ForestBlock(w, 21, "L1", 5000);
    ForestBlock(w, 22, "L2", 5200);
    ForestBlock(w, 23, "L3", 5400);
  });
  const std::vector<int> lids = {kCadastreLid, kForestryLid};
  import_test::Tables rows[2];
  for (int map = 0; map < 2; ++map) {
    CMapDocument& target = NewMap("Гора " + std::to_string(map), kMapEkatte);
    ASSERT_TRUE(target.GetLayer(kCadastreLid, true));
    CCAD4Import(path, &progress_, &sink_, &target, kCadastreLid, &filters_, true, false, false, false).Execute();
    rows[map] = import_test::Snapshot(target, lids);
    db::Query otdel(target.RegisterOf(kForestryLid)->Database, "SELECT OTDEL FROM PODOTDELI ORDER BY OTDEL");
    otdel.open();
    std::vector<int> numbers;
    for (bool row = otdel.first(); row; row = otdel.next()) numbers.push_back(static_cast<int>(otdel.field(0).asInt()));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), numbers) << map;
  }
  EXPECT_EQ(std::vector<std::string>{}, import_test::SortedReports(lists_));
  for (const auto& [table, first] : rows[0]) EXPECT_EQ(first, rows[1][table]) << table;
  EXPECT_EQ(rows[0].size(), rows[1].size());
}

TEST_F(Cad4ImportTest, TheWritersTestMapImportsWithItsReports) {
  // Kept with the exchange library's tests and linked beside the test programs.
  auto import = Make((ExecutableFolder() / "formatbank_test_data" / "cad4_small.cad").string(), true);
  import->Execute();
  const std::vector<std::string> reports = import_test::SortedReports(lists_);
  // Its only layer is a floor block of a building the new map does not have, so its contour is
  // not made; neither of its two land property rows nor its right has a contour, its
  // sub-compartment no forestry contour, its place no regulation layer; the map holds no soil
  // categories for its row of them.
  EXPECT_EQ(
      (std::vector<std::string>{"S Нама графични данни за този подотдел.", "S Няма графични данни за имота.",
                                "S Няма графични данни за слой регулация.", "S Няма графични данни за този имот.",
                                "S Няма графични данни за този имот.", "S Няма данни за сградата на тази етажна схема.",
                                "S Таблица IMOTKATEG: картата не води почвени категории, не е въведена в 1 ред"}),
      reports);
  EXPECT_FALSE(SchemeBound());
}

// The code maps over the target and the history database: each database keeps its own identifier.
TEST_F(Cad4ImportTest, TheCodeMapsKeepEachDatabasesOwnIdentifiers) {
  ASSERT_TRUE(doc_->GetLayer(kOldCadastreLid, true));
  CSDCadaster& history = *doc_->RegisterOf<CSDCadaster>(kOldCadastreLid);
  // The history database holds two streets of another settlement: its identifiers run ahead.
  ASSERT_EQ(2, semantic::execSql(*history.Database,
                                 "INSERT INTO Ulici (Name, Eknm, CodUlic) VALUES ('а', 1, 1), "
                                 "('б', 1, 2)"));
  std::vector<std::string> reports;
  CSemNomenclature nomen(&Cadastre(), [&](const std::string& text, int) { reports.push_back(text); });
  nomen.Attach(CSemNomenclature::kHistory, &history);
  const std::int32_t id = nomen.GetUlicaId(3, kMapEkatte);
  const TNomenIds ids = nomen.UlicaIds(3);
  EXPECT_EQ(id, ids.ids[CSemNomenclature::kTarget]);
  EXPECT_NE(ids.ids[CSemNomenclature::kTarget], ids.ids[CSemNomenclature::kHistory]);
  // The street's row fills the placeholder of each database, found by that database's identifier.
  nomen.ImportUlica(3, WinToMik("ул."), WinToMik("Витоша"), 0, "12", kMapEkatte);
  const std::string street = "SELECT ID, PREFIX, NAME, EKNM, GRAO FROM ULICI WHERE CODULIC = 3";
  EXPECT_EQ(std::to_string(ids.ids[0]) + "|ул.|Витоша|68134|12", One(kCadastreLid, street));
  EXPECT_EQ(std::to_string(ids.ids[1]) + "|ул.|Витоша|68134|12", One(kOldCadastreLid, street));
  EXPECT_TRUE(reports.empty());
  // A street code the target holds already is that row: taken by the code, rewritten by the row.
  ASSERT_EQ(1, semantic::execSql(*Cadastre().Database,
                                 "INSERT INTO Ulici (Name, Eknm, CodUlic) VALUES ('в', 68134, "
                                 "5)"));
  const std::string street5 = One(kCadastreLid, "SELECT ID FROM ULICI WHERE CODULIC = 5");
  EXPECT_EQ(street5, std::to_string(nomen.GetUlicaId(5, kMapEkatte)));
  CSemNomenclature fresh(&Cadastre(), [&](const std::string& text, int) { reports.push_back(text); });
  fresh.ImportUlica(5, "", WinToMik("Нова"), 0, "", kMapEkatte);
  EXPECT_EQ(std::vector<std::string>{}, reports);
  EXPECT_EQ(street5 + "|Нова", One(kCadastreLid, "SELECT ID, NAME FROM ULICI WHERE CODULIC = 5"));
  EXPECT_EQ(std::to_string(ids.ids[1]), One(kOldCadastreLid, "SELECT ID FROM ULICI WHERE CODULIC = 3"));
  // So is a locality or an issuer code, whether a placeholder or the row meets it first.
  ASSERT_EQ(2,
            semantic::execSql(*Cadastre().Database,
                              "INSERT INTO Mestnosti (Name, Eknm, CodMest) VALUES ('г', 68134, 12), ('д', 68134, 13)"));
  ASSERT_EQ(1, semantic::execSql(*Cadastre().Database,
                                 "INSERT INTO Izdateli (Name, Eknm, CodIzd) VALUES ('Община', 68134, 4)"));
  const std::string locality12 = One(kCadastreLid, "SELECT ID FROM MESTNOSTI WHERE CODMEST = 12");
  EXPECT_EQ(locality12, std::to_string(nomen.GetMestnostId(12, kMapEkatte)));
  EXPECT_EQ(One(kCadastreLid, "SELECT ID FROM IZDATELI WHERE CODIZD = 4"),
            std::to_string(nomen.GetIzdatelId(4, kMapEkatte)));
  fresh.ImportNamed(CSemNomenclature::Named::Mestnost, 13, WinToMik("Ливадите"), kMapEkatte);
  fresh.ImportNamed(CSemNomenclature::Named::Izdatel, 4, WinToMik("Общината"), kMapEkatte);
  EXPECT_EQ(std::vector<std::string>{}, reports);
  EXPECT_EQ("2|Ливадите", One(kCadastreLid,
                              "SELECT COUNT(*), MAX(CASE WHEN CODMEST = 13 THEN NAME END) FROM "
                              "MESTNOSTI"));
  EXPECT_EQ("1|Общината", One(kCadastreLid, "SELECT COUNT(*), NAME FROM IZDATELI"));
  EXPECT_EQ(0, nomen.GetMestnostId(kMissingInt, kMapEkatte));
  // An owner number met twice is one owner; one the target holds already is reported once.
  reports.clear();
  const std::int32_t owner = nomen.GetPersonId("7001011234");
  EXPECT_EQ(owner, nomen.GetPersonId("7001011234"));
  EXPECT_EQ(owner, fresh.GetPersonId("7001011234"));
  EXPECT_EQ(1u, reports.size());
  EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM PERSONS WHERE PERSON = '7001011234'"));
}

// --- the real-size map ------------------------------------------------------------------------------

constexpr int kRealSize = 100000;

// An import whose contour callback fails at the chosen contour: an exception that ends the run.
class FailingImport : public CCAD4Import {
public:
  using CCAD4Import::CCAD4Import;
  int failAt = -1;

protected:
  void PutCONTUR(int type, const std::string& ident, double first, double second, TDateTime birth, TDateTime death,
                 const int* lines, int lineCount, const std::string& layerName) override {
    if (++contours_ == failAt) throw Exception("отказ на контур");
    CCAD4Import::PutCONTUR(type, ident, first, second, birth, death, lines, lineCount, layerName);
  }

private:
  int contours_ = 0;
};

// The real-size map in the test's folder, imported into the new map through a progress receiver.
class Cad4RealSizeTest : public Cad4ImportTest {
protected:
  void SetUp() override {
    Cad4ImportTest::SetUp();
    path_ = (dir_ / "real.cad").string();
    cad4_contour_map::Write(path_, kRealSize);
    before_ = import_test::Snapshot(*doc_, {kCadastreLid});
  }
  std::unique_ptr<FailingImport> MakeReal(TProgressMngrBase* progress) {
    return std::make_unique<FailingImport>(path_, progress, &sink_, doc_, kCadastreLid, &filters_, true, false, true,
                                           false);
  }
  // Layers and registers as before the import, no redaction open, no lock held, no scheme bound.
  void ExpectAsBefore() {
    EXPECT_TRUE(before_ == import_test::Snapshot(*doc_, {kCadastreLid}));
    import_test::ExpectReleased(*doc_, kCadastreLid);
    EXPECT_FALSE(SchemeBound());
  }

  std::string path_;
  import_test::Tables before_;
};

TEST_F(Cad4RealSizeTest, AStopPartWayLeavesTheMapAsBefore) {
  progress_.stopAtQuestion = kRealSize;
  MakeReal(&progress_)->Execute();
  EXPECT_GE(progress_.questions, kRealSize);
  ExpectAsBefore();
}

TEST_F(Cad4RealSizeTest, AFailurePartWayLeavesTheMapAsBefore) {
  {
    auto failing = MakeReal(&progress_);
    failing->failAt = kRealSize / 2;
    EXPECT_THROW(failing->Execute(), Exception);
  }
  ExpectAsBefore();
}

TEST_F(Cad4RealSizeTest, AWholeRunLeavesEveryPropertyWithItsFormedPolygon) {
  MakeReal(&progress_)->Execute();
  EXPECT_EQ(0, lists_.GraphErrors.Count());
  EXPECT_EQ(import_test::ContourMapCodes(kRealSize), import_test::SortedReports(lists_));
  EXPECT_EQ(std::to_string(kRealSize) + "|" + std::to_string(kRealSize),
            One(kCadastreLid, "SELECT COUNT(*), COUNT(DISTINCT GR_ID) FROM IMOTI WHERE GR_ID > 0"));
  TPrimitivePG* pg = doc_->GetLayer(kCadastreLid, true)->Get_PG();
  int formed = 0;
  for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext()) formed += pg->Get_IsFormed() ? 1 : 0;
  EXPECT_EQ(kRealSize, formed);
  EXPECT_EQ("0", One(kCadastreLid, "SELECT COUNT(*) FROM IMOTI WHERE ABS(GRAREA - 400) > 0.001"));
  import_test::ExpectReleased(*doc_, kCadastreLid);
}

// The sync point at which the child kills itself, counted from the start of its import.
int gKillAt = 0, gSyncPoints = 0;
void KillAtChosenSyncPoint() {
  if (++gSyncPoints == gKillAt) kill(getpid(), SIGKILL);
}

// Every row of every table of the databases under the map folder, by file and table, and the
// counters of numbers of each layer's Layer.bin, a word a row.
import_test::Tables MapContent(const std::filesystem::path& folder) {
  import_test::Tables tables;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (item.path().filename() == "Layer.bin") {
      std::vector<std::string>& words = tables[item.path().lexically_relative(folder).string()];
      TLayerInfoFile file((item.path().parent_path().string() + "/").c_str());
      words.push_back("history " + std::to_string(file.Get_HS_MaxInfo()));
      for (int k = 1; k <= TLayerInfoFile::kTableKinds; ++k)
        words.push_back(std::to_string(k) + ": " + std::to_string(file.Get_MaxInfo(k)));
    }
    if (item.path().filename() != "tables.sqlite") continue;
    const auto database = db::Database::open(item.path().parent_path().string());
    const std::string prefix = item.path().parent_path().lexically_relative(folder).string() + "/";
    for (const std::string& table : database->tableNames()) {
      std::vector<std::string>& rows = tables[prefix + table];
      for (const std::string& row : import_test::Rows(database, "SELECT * FROM \"" + table + "\"")) rows.push_back(row);
      std::sort(rows.begin(), rows.end());
    }
  }
  return tables;
}

// The tables of a map found otherwise than after the whole import, with their rows then and before.
std::string Differences(const import_test::Tables& found, const import_test::Tables& before,
                        const import_test::Tables& whole) {
  std::string text;
  std::set<std::string> tables;
  for (const import_test::Tables* t : {&found, &before, &whole})
    for (const auto& [table, rows] : *t) tables.insert(table);
  const auto rowsOf = [](const import_test::Tables& t, const std::string& table) {
    const auto it = t.find(table);
    return it == t.end() ? std::string("none") : std::to_string(it->second.size());
  };
  for (const std::string& table : tables) {
    const auto f = found.find(table), w = whole.find(table);
    const bool asWhole = (f == found.end()) == (w == whole.end()) && (f == found.end() || f->second == w->second);
    if (!asWhole)
      text += "\n" + table + ": " + rowsOf(found, table) + " rows, before " + rowsOf(before, table) + ", whole " +
              rowsOf(whole, table);
  }
  return text;
}

// The import is killed at each of its sync points in turn (the syncs and journal removals of its
// databases, the steps of its one commit); the map then opens exactly as before or as after a whole
// import, never with one database committed without another, and the counters of its layers with
// it: a run killed before its commit leaves no gap in the numbers.
TEST_F(Cad4ImportTest, AnImportKilledAtAnySyncPointLeavesTheMapAsBeforeOrWhole) {
  const std::string file = Fixture("map.cad");
  for (const int lid : {kRegulationLid, kForestryLid}) ASSERT_TRUE(doc_->GetLayer(lid, true)) << lid;
  const std::filesystem::path folder = doc_->Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  // As the program sees it: opened (which finishes what a killed run left) and closed again.
  const auto opened = [&] {
    CMapDocument& map = OpenMap(folder.string());
    EXPECT_TRUE(map.Opened());
    EXPECT_TRUE(manager_->CloseDocument(true));
    return MapContent(folder);
  };
  const import_test::Tables before = opened();
  const std::filesystem::path pristine = dir_ / "pristine";
  std::filesystem::copy(folder, pristine, std::filesystem::copy_options::recursive);
  // A child that imports into the map and kills itself at that sync point (0: never); true when killed.
  const auto run = [&](int killAt) {
    const pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "no child";
      return false;
    }
    if (child == 0) {
      doc_ = &OpenMap(folder.string());
      gKillAt = killAt;
      sync_points::SetObserver(KillAtChosenSyncPoint);
      Import(file);
      sync_points::SetObserver(nullptr);
      _exit(manager_->CloseDocument(true) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return false;
  };
  const auto restore = [&] {
    std::filesystem::remove_all(folder);
    std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
  };
  ASSERT_FALSE(run(0));
  const import_test::Tables whole = opened();
  ASSERT_NE(before, whole);
  int runs = 1, kills = 0, asBefore = 0, asWhole = 0, half = 0;
  for (int at = 1;; ++at) {
    restore();
    ++runs;
    if (!run(at)) break;
    ++kills;
    const import_test::Tables after = opened();
    if (after == before)
      ++asBefore;
    else if (after == whole)
      ++asWhole;
    else
      ++half, ADD_FAILURE() << "half an import after a kill at sync point " << at << Differences(after, before, whole);
  }
  std::cout << "runs " << runs << ", kills " << kills << ": before " << asBefore << ", whole " << asWhole << ", half "
            << half << "\n";
  EXPECT_GT(kills, 0);
  EXPECT_GT(asBefore, 0);
  EXPECT_GT(asWhole, 0);
  EXPECT_EQ(0, half);
}

// A line of the points, each (x, y), with its record's dates.
void Line(TCAD4Writer& w, int number, std::initializer_list<std::pair<double, double>> at, TDateTime birth = kBirth,
          TDateTime death = kNullDate) {
  std::vector<CAD4LinePoint> points;
  double length = 0;
  for (const auto& [x, y] : at) {
    if (!points.empty()) length += std::hypot(x - points.back().X, y - points.back().Y);
    points.push_back({static_cast<int>(points.size()) + 1, x, y, 0, 0, 0});
  }
  w.PutLINE(0, number, 2, birth, death, length, points.data(), static_cast<int>(points.size()));
}

// The run keeps its lookups in memory and writes a record's dates with its rows; with its cache
// off the engine alone searches and writes the tables as in an edit. Both leave the same rows, table
// by table, in every layer and register the file reaches: over shared edges, touching corners,
// refused duplicates, dated, past and future records, texts, properties, and a second run into the
// map of a first.
TEST_F(Cad4ImportTest, TheRunsCacheLeavesTheRowsTheEngineAloneLeaves) {
  const TDateTime nextYear{std::floor(day_number::Now()) + 365};
  struct Case {
    const char* name;
    std::function<void(TCAD4Writer&)> body;
    int runs = 1;
  };
  const auto cadastre = [](const std::function<void(TCAD4Writer&)>& records) {
    return [records](TCAD4Writer& w) {
      w.StartLAYER("CADASTER");
      records(w);
      w.EndLAYER();
      w.StartControl("CADASTER");
      w.EndControl();
    };
  };
  const std::vector<Case> cases = {
      {"shared edges", cadastre([](TCAD4Writer& w) {
         Square(w, 1, 2, 1000, 2000, 100);
         Contour(w, 2, "100.1", 1050, 2050, 1);
         // The neighbour's open line ends inside the edges of the first: both are cut there.
         Line(w, 2, {{1100, 2020}, {1200, 2020}, {1200, 2080}, {1100, 2080}});
         Contour(w, 2, "100.2", 1150, 2050, 2);
         // One that runs along the shared part and crosses the neighbour.
         Line(w, 3, {{1100, 2000}, {1100, 2100}, {1150, 2150}, {1150, 1950}});
         w.PutPOZEMLIMOTI("100.1", 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt, "", "", "", 2005, 2006,
                          kMissingInt, 1, 3, 1, true, kBirth, kNullDate);
       })},
      {"touching corners", cadastre([](TCAD4Writer& w) {
         Square(w, 1, 2, 1000, 2000, 50);
         Contour(w, 2, "100.1", 1025, 2025, 1);
         Square(w, 2, 2, 1050, 2050, 50);
         Contour(w, 2, "100.2", 1075, 2075, 2);
         Square(w, 3, 2, 1100, 2000, 50);
         Contour(w, 2, "100.3", 1125, 2025, 3);
       })},
      {"refused duplicates", cadastre([](TCAD4Writer& w) {
         Square(w, 1, 2, 1000, 2000, 50);
         Square(w, 2, 2, 1000, 2000, 50);
         Line(w, 3, {{1000, 2000}, {1050, 2000}});
         Line(w, 4, {{1050, 2050}, {1000, 2050}});
         Contour(w, 2, "100.1", 1025, 2025, 1);
         Contour(w, 2, "100.1", 1026, 2026, 2);
       })},
      {"dates past and future", cadastre([&](TCAD4Writer& w) {
         Square(w, 1, 2, 1000, 2000, 50);
         Contour(w, 2, "100.1", 1025, 2025, 1);
         Square(w, 2, 2, 1100, 2000, 50, LastYear());
         Contour(w, 2, "100.2", 1125, 2025, 2, LastYear());
         Line(w, 3, {{1200, 2000}, {1250, 2050}}, nextYear);
         Line(w, 4, {{1200, 2050}, {1250, 2000}}, kNullDate, nextYear);
         Line(w, 5, {{1300, 2000}, {1350, 2050}}, kNullDate, kNullDate);
         w.PutPOINT(1, 7, 1010, 2010, 1.5, 1, 0.01, 0.01, 2, 0.02, 1, 3, 4, 1, "", kBirth, kNullDate);
         w.PutSIGN(4, 1, 1020, 2020, 100, 1.0f, kBirth, LastYear());
       })},
      {"texts", cadastre([&](TCAD4Writer& w) {
         Square(w, 1, 2, 1000, 2000, 50);
         Contour(w, 2, "100.1", 1025, 2025, 1);
         w.PutTEXT(5, 1, 1010, 2010, 2.5f, kBirth, kNullDate, 0, "LB", WinToMik("Надпис"), "", "", "", "");
         w.PutTEXT(5, 2, 1020, 2020, 2.5f, kBirth, LastYear(), 50, "CC", WinToMik("Старо"), "", "", "", "");
         w.PutTEXT(0, 3, 1030, 2030, 2.5f, nextYear, kNullDate, 100, "RT", "1", "", "", "", "");
         w.PutTEXT(1, 4, 1040, 2040, 2.5f, kNullDate, kNullDate, kMissingInt, "LB", "2", "", "", "", "");
       })},
      {"properties and every table",
       [](TCAD4Writer& w) {
         Layers(w);
         Tables(w, false);
       }},
      {"a second run",
       [](TCAD4Writer& w) {
         Layers(w);
         Tables(w, true);
       },
       2},
  };
  const std::vector<int> lids = {kCadastreLid, kRegulationLid, kForestryLid, kOldCadastreLid};
  int map = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Written(std::string(c.name) + ".cad", c.body);
    import_test::Tables rows[2];
    std::vector<std::string> reports[2];
    for (const bool cache : {false, true}) {
      CMapDocument& target = NewMap("Сравнение " + std::to_string(++map), kMapEkatte);
      ASSERT_TRUE(target.GetLayer(kCadastreLid, true));
      TImportErrorLists lists{"in.cad"};
      CErrorMngrImpl sink{lists};
      for (int run = 0; run < c.runs; ++run) {
        CCAD4Import import(path, &progress_, &sink, &target, kCadastreLid, &filters_, true, false, false, false);
        import.SetRunCache(cache);
        import.Execute();
      }
      rows[cache] = import_test::Snapshot(target, lids);
      // The object numbers the file of each layer names as drawn.
      for (const int lid : lids)
        if (TLayer* layer = target.Map.GetLayer(lid))
          for (int k = 1; k <= TLayerInfoFile::kTableKinds; ++k)
            rows[cache]["L" + std::to_string(lid) + "/Layer.bin"].push_back(
                std::to_string(layer->Get_InfoFile().Get_MaxInfo(k)));
      reports[cache] = import_test::SortedReports(lists);
    }
    EXPECT_EQ(reports[0], reports[1]);
    ASSERT_FALSE(rows[0]["L" + std::to_string(kCadastreLid) + "/CH"].empty());
    for (const auto& [table, alone] : rows[0]) {
      const auto cached = rows[1].find(table);
      ASSERT_NE(rows[1].end(), cached) << table;
      EXPECT_EQ(alone, cached->second) << table;
    }
    EXPECT_EQ(rows[0].size(), rows[1].size());
  }
}

// The statements of one layer database, as they end: the rows inserted by table and rowid, and the
// updates of those rows until `records` goes off.
// What `Watch::Ended` is told of every statement that ends on a connection while it lives.
template <class Watch>
struct EndedStatements {
  explicit EndedStatements(sqlite3* db) : db(db) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &Watch::Ended, static_cast<Watch*>(this));
  }
  ~EndedStatements() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
  EndedStatements(const EndedStatements&) = delete;
  EndedStatements& operator=(const EndedStatements&) = delete;
  sqlite3* db;
};

struct RowsWrittenTwice : EndedStatements<RowsWrittenTwice> {
  using EndedStatements::EndedStatements;

  static std::string TableOf(const std::string& sql, std::size_t at) {
    const std::size_t end = sql.find('"', at);
    return end == std::string::npos ? std::string() : sql.substr(at, end - at);
  }
  static int Ended(unsigned, void* self, void* statement, void*) {
    auto& me = *static_cast<RowsWrittenTwice*>(self);
    auto* s = static_cast<sqlite3_stmt*>(statement);
    const std::string sql = sqlite3_sql(s);
    if (sql.rfind("INSERT INTO \"", 0) == 0) {
      me.inserted.insert({TableOf(sql, 13), sqlite3_last_insert_rowid(me.db)});
    } else if (me.records && sql.rfind("UPDATE \"", 0) == 0) {
      char* expanded = sqlite3_expanded_sql(s);
      const std::string text = expanded ? expanded : "";
      sqlite3_free(expanded);
      const std::size_t where = text.rfind("WHERE rowid = ");
      if (where != std::string::npos && me.inserted.count({TableOf(sql, 8), std::stoll(text.substr(where + 14))}) != 0)
        me.twice.push_back(text.substr(0, 120));
    }
    return 0;
  }

  bool records = true;
  std::set<std::pair<std::string, long long>> inserted;
  std::vector<std::string> twice;
};

// An import that says when its records and tables are read, before the contours are labelled.
class RecordsReadImport : public CCAD4Import {
public:
  using CCAD4Import::CCAD4Import;
  std::function<void()> onRead;

protected:
  void FinishTables() override {
    if (onRead) onRead();
    CCAD4Import::FinishTables();
  }
};

// The live records of a file whose lines meet none write each row of the layer once, in its final
// state: its dates, both ends of a closed line on its node, its class. No row is updated after its
// insert until the records and tables are read (then the labels come).
TEST_F(Cad4ImportTest, ALiveRecordWritesEachRowOfTheLayerOnce) {
  struct Case {
    const char* name;
    std::function<void(TCAD4Writer&)> body;
  };
  const std::vector<Case> cases = {
      {"contours",
       [](TCAD4Writer& w) {
         cad4_contour_map::WritePropertyLayer(w, 12);
         cad4_contour_map::WritePropertyRows(w, 12);
       }},
      {"lines apart, points, signs and texts",
       [](TCAD4Writer& w) {
         w.StartLAYER("CADASTER");
         Square(w, 1, 2, 1000, 2000, 100);
         Contour(w, 2, "100.1", 1050, 2050, 1);
         Line(w, 2, {{1200, 2020}, {1300, 2020}, {1300, 2080}});
         w.PutPOINT(1, 7, 1010, 2010, 1.5, 1, 0.01, 0.01, 2, 0.02, 1, 3, 4, 1, "", kBirth, kNullDate);
         w.PutSIGN(4, 1, 1020, 2020, 100, 1.0f, kBirth, kNullDate);
         w.PutTEXT(5, 1, 1030, 2030, 2.5f, kBirth, kNullDate, 0, "LB", WinToMik("Надпис"), "", "", "", "");
         w.EndLAYER();
         w.StartControl("CADASTER");
         w.EndControl();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMapDocument& target = NewMap(std::string("Веднъж ") + c.name, kMapEkatte);
    TLayer* layer = target.GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer);
    RowsWrittenTwice watch(layer->Get_Database()->connection().handle());
    RecordsReadImport import(Written(std::string(c.name) + ".cad", c.body), &progress_, &sink_, &target, kCadastreLid,
                             &filters_, true, false, false, false);
    import.onRead = [&] { watch.records = false;
  };
  import.Execute();
  EXPECT_FALSE(watch.records);
  EXPECT_FALSE(watch.inserted.empty());
  EXPECT_EQ(std::vector<std::string>{}, watch.twice);
}
}  // namespace cad4_import_test

// The statements that end on one connection, counted by their text.
struct StatementCensus : EndedStatements<StatementCensus> {
  using EndedStatements::EndedStatements;
  static int Ended(unsigned, void* self, void* statement, void*) {
    ++static_cast<StatementCensus*>(self)->counts[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
    return 0;
  }
  // The statements whose text holds every one of `parts`.
  int With(std::initializer_list<const char*> parts) const {
    int n = 0;
    for (const auto& [sql, count] : counts)
      if (std::all_of(parts.begin(), parts.end(), [&](const char* p) { return sql.find(p) != std::string::npos; }))
        n += count;
    return n;
  }
  std::map<std::string, int> counts;
};

// A run of parcels costs one savepoint a parcel over the layer and its register (the polygon's
// own, which takes a failed one back), finds the properties it added by their polygon without
// the table, reads a property row again only after a write, and sets a property's area without
// rewriting its number.
TEST_F(Cad4ImportTest, AParcelOfARunTakesOneSavepointAndNoReadOfItsOwnProperty) {
  constexpr int kContours = 40;
  const std::string path = (dir_ / "census.cad").string();
  cad4_contour_map::Write(path, kContours);
  for (const bool forming : {false, true}) {
    SCOPED_TRACE(forming ? "forming" : "no forming");
    CMapDocument& map = NewMap(forming ? "Преброяване 2" : "Преброяване", cad4_contour_map::kEkatte);
    TLayer* layer = map.GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer);
    std::vector<std::string> reports;
    {
      StatementCensus graphic(layer->Get_Database()->connection().handle());
      StatementCensus semantic(map.RegisterOf<CSDBase>(kCadastreLid)->Database->connection().handle());
      CCAD4Import import(path, &progress_, &sink_, &map, kCadastreLid, &filters_, true, false, true, false);
      import.SetFormContours(forming);
      import.Execute();
      // A few more are the run's own (the former's), whatever its size.
      EXPECT_LE(graphic.With({"SAVEPOINT"}) + semantic.With({"SAVEPOINT"}), kContours + 8);
      EXPECT_LT(semantic.With({"FROM \"IMOTI\"", "\"GR_ID\" = ?"}), kContours / 4);
      EXPECT_EQ(0, semantic.With({"UPDATE IMOTI SET EKNM"}));
      // A property row is read by its ID once for its table row and once for its label (and twice
      // more for its area when formed), not again after each step without a write between.
      EXPECT_LE(semantic.With({"FROM \"IMOTI\"", "\"ID\" = ?"}), (forming ? 4 : 2) * kContours);
      EXPECT_EQ(kContours, semantic.With({"INSERT INTO \"IMOTI\""}));
    }
    const auto& database = map.RegisterOf<CSDBase>(kCadastreLid)->Database;
    EXPECT_EQ(std::to_string(kContours), import_test::One(database, "SELECT COUNT(*) FROM IMOTI WHERE GR_ID > 0"));
    // Formed, each property has its polygon's area of 400 m2.
    EXPECT_EQ(forming ? std::to_string(kContours) : "0",
              import_test::One(database, "SELECT COUNT(*) FROM IMOTI WHERE ABS(GRAREA - 400) < 0.01"));
  }
}
// A parcel holding an enclave parcel, formed by the import: the register of each has the area of
// its face, the outer one less the hole, as its polygon has it.
TEST_F(Cad4ImportTest, AParcelWithAnEnclaveHasItsNetAreaInTheRegisterAndOnItsPolygon) {
  const std::string path = Written("enclave.cad", [](TCAD4Writer& w) {
    const TDateTime birth{40000};
    w.StartLAYER("CADASTER");
    Square(w, 1, 2, 1000, 2000, 100);
    Square(w, 2, 2, 1040, 2040, 20);
    w.PutCONTUR(2, "1.1", 1010, 2010, birth, kNullDate, std::vector<int>{1}.data(), 1);
    w.PutCONTUR(2, "1.2", 1050, 2050, birth, kNullDate, std::vector<int>{2}.data(), 1);
    EndTwoParcels(w);
  });
  const auto import = Make(path);
  import->SetFormContours(true);
  import->Execute();
  EXPECT_EQ(0, lists_.GraphErrors.Count());
  EXPECT_EQ(import_test::ContourMapCodes(2), import_test::SortedReports(lists_));
  // 100 x 100 less the 20 x 20 enclave, and the enclave.
  const std::vector<std::string> rows =
      Rows(kCadastreLid, "SELECT GR_ID, GRAREA FROM IMOTI WHERE GR_ID > 0 ORDER BY ID");
  ASSERT_EQ(rows.size(), 2u);
  TPrimitivePG* pg = doc_->GetLayer(kCadastreLid, true)->Get_PG();
  const double faces[] = {100 * 100 - 20 * 20, 20 * 20};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    const int grId = std::stoi(rows[i].substr(0, rows[i].find('|')));
    const double registered = std::stod(rows[i].substr(rows[i].find('|') + 1));
    EXPECT_NEAR(registered, faces[i], 1e-6);
    ASSERT_TRUE(pg->FindRecord(grId));
    EXPECT_TRUE(pg->Get_IsFormed());
    EXPECT_NEAR(pg->Get_Area(), faces[i], 1e-6);
    // The enclave is nested in the outer parcel.
    EXPECT_EQ(pg->Get_NestedPGsCount(), i == 0 ? 1 : 0);
  }
}

using geos_area::GeosArea;

// Two parcels drawn each whole as its LINE, formed by the import, whose borders share part of a
// side, one running on past the other's corner: no line is refused or lost, and each parcel has
// GEOS's area of its ring in the register and on its polygon, the lines cut where they cross or not.
TEST_F(Cad4ImportTest, ParcelsSharingPartOfABorderFormTheirAreas) {
  // The lower left corners of two squares of 100 m; the second's west side runs along the upper
  // half of the first's east side and on past its corner.
  const std::pair<double, double> corners[] = {{1000, 2000}, {1100, 2050}};
  constexpr double kSide = 100;
  const std::string path = Written("shared.cad", [&](TCAD4Writer& w) {
    w.StartLAYER("CADASTER");
    for (int k = 0; k < 2; ++k) {
      const auto [x, y] = corners[k];
      Square(w, k + 1, 2, x, y, kSide);
      Contour(w, 2, cad4_contour_map::Ident(k), x + kSide / 2, y + kSide / 2, k + 1);
    }
    EndTwoParcels(w);
  });
  const auto wkt = [&](std::size_t k) {
    const auto [x, y] = corners[k];
    const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + kSide),
                      y1 = std::to_string(y + kSide);
    return "POLYGON((" + x0 + " " + y0 + "," + x1 + " " + y0 + "," + x1 + " " + y1 + "," + x0 + " " + y1 + "," + x0 +
           " " + y0 + "))";
  };
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "uncut");
    doc_ = &NewMap(std::string("Споделена граница ") + (cut ? "срязана" : "цяла"), kMapEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    const int errorsBefore = lists_.GraphErrors.Count();
    const auto import = Make(path, false, cut);
    import->SetFormContours(true);
    import->Execute();
    EXPECT_EQ(errorsBefore, lists_.GraphErrors.Count());
    const std::vector<std::string> rows =
        Rows(kCadastreLid, "SELECT GR_ID, GRAREA FROM IMOTI WHERE GR_ID > 0 ORDER BY ID");
    ASSERT_EQ(rows.size(), 2u);
    TPrimitivePG* pg = doc_->GetLayer(kCadastreLid, true)->Get_PG();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(wkt(k));
      const double area = GeosArea(wkt(k));
      const int grId = std::stoi(rows[k].substr(0, rows[k].find('|')));
      EXPECT_NEAR(std::stod(rows[k].substr(rows[k].find('|') + 1)), area, 1e-6);
      ASSERT_TRUE(pg->FindRecord(grId));
      EXPECT_TRUE(pg->Get_IsFormed());
      EXPECT_NEAR(pg->Get_Area(), area, 1e-6);
    }
  }
}

// A LINE past the layer's plane is named at the LINE and not written; the lines in the plane are.
TEST_F(Cad4ImportTest, ALinePastTheLayersPlaneIsNamed) {
  const std::string path = Written("far.cad", [](TCAD4Writer& w) {
    w.StartLAYER("CADASTER");
    const CAD4LinePoint far[] = {{1, 1000, 2000, 0, 0, 0}, {2, 3e9, 2000, 0, 0, 0}};
    w.PutLINE(0, 7, 2, kBirth, kNullDate, 0, far, 2);
    Square(w, 8, 2, 1000, 2000, 100);
    w.EndLAYER();
  });
  Import(path);
  EXPECT_TRUE(Reported("Линия с номер 7 е извън координатите на картата"));
  EXPECT_EQ(1, lists_.GraphErrors.Count());
  TPrimitiveCH* ch = doc_->GetLayer(kCadastreLid, true)->Get_CH();
  int chains = 0;
  for (bool row = ch->FindFirst(kArea, 1, nullptr); row; row = ch->FindNext()) ++chains;
  EXPECT_EQ(1, chains);
}

}  // namespace cad4_import_test
