// The owners, rights, regulation rows and forest sub-compartments of the CAD4 import, over files
// written by the CAD4 writer and read by the real reader into a real map: the fields of a right and
// the results of its test, owners before and after their rights and already in the map, regulation
// rows with and without the regulation layer, and sub-compartments rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "utils/mik.h"

namespace cad4_rows_test {

using namespace shell_test;
using cad4_contour_map::Ident;
using formatbank::kNullDate;
using formatbank::TCAD4Writer;
using formatbank::TDateTime;

constexpr int kEkatte = cad4_contour_map::kEkatte;
const TDateTime kBegin{38000};
// The real columns of PODOTDELI that the writer takes as whole numbers: their empty value.
constexpr int kEmptyWhole = 100000000;
using Rows = std::function<void(TCAD4Writer&)>;

// An import that lets a test change the registers between the layers and the tables, as a map
// whose rows hold more than the file gives.
class SeamImport : public CCAD4Import {
public:
  using CCAD4Import::CCAD4Import;
  std::function<void(const std::string&)> afterLayer;

protected:
  void PostProcessLayer(const std::string& layerName) override {
    CCAD4Import::PostProcessLayer(layerName);
    if (afterLayer) afterLayer(layerName);
  }
};

class Cad4RowsTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Редове", kEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }

  // The header, the layer of `properties` land properties 1.1, 1.2, ..., the further layers, the
  // rows of the properties, then the rows given.
  std::string File(const std::string& name, int properties, const Rows& rows, const Rows& layers = {}) {
    const std::string path = (dir_ / name).string();
    TCAD4Writer w(path, nullptr, nullptr);
    cad4_contour_map::WriteHeader(w, kEkatte);
    cad4_contour_map::WritePropertyLayer(w, properties);
    if (layers) layers(w);
    cad4_contour_map::WritePropertyRows(w, properties);
    rows(w);
    return path;
  }

  // `afterLayer` runs at the end of each layer block with its name.
  void Import(const std::string& path, const std::function<void(const std::string&)>& afterLayer = {}) {
    SeamImport import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false, false);
    import.SetFormContours(formContours_);
    import.afterLayer = afterLayer;
    import.Execute();
  }

  // The reports of a text with their severities, in the order made.
  std::vector<int> Severities(const std::string& text) const { return import_test::Severities(lists_, text); }
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_.SemErrors) texts.push_back(e.text);
    return texts;
  }

  std::string One(int lid, const std::string& sql) { return import_test::One(doc_->RegisterOf(lid)->Database, sql); }
  std::vector<std::string> All(int lid, const std::string& sql) {
    return import_test::Rows(doc_->RegisterOf(lid)->Database, sql);
  }
  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  CSDBase* Register(int lid) const { return doc_->RegisterOf(lid); }

  CMapDocument* doc_ = nullptr;
  bool formContours_ = true;
  import_test::ScriptedProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.cad"};
  CErrorMngrImpl sink_{lists_};
};

// The codes of the land rows of the contour map that the classifier does not list, said at the end.
std::vector<std::string> LandRowCodes(const std::vector<std::string>& rows) {
  using namespace import_test;
  return {UnlistedCode("VIDS", 10, kOwnership, rows), UnlistedCode("NTP", 2100, kNtp5, rows),
          UnlistedCode("NTP_n14", 2100, kNtp14, rows)};
}

void Right(TCAD4Writer& w, const std::string& ident, const std::string& person, int numerator, double denominator,
           int ptype = kMissingInt, TDateTime srok = kNullDate, int document = 17) {
  w.PutPRAVA(ident, 1, person, document, numerator, denominator, 120.5, ptype, 3, srok, WinToMik("Бележка"), true,
             kBegin, kNullDate, kNullDate);
}

// The header and a layer of the land properties 1.1 and 1.2 and the building 1.1.1 on the first.
void BuildingLayer(TCAD4Writer& w) {
  cad4_contour_map::WriteHeader(w, kEkatte);
  w.StartLAYER("CADASTER");
  for (int i = 0; i < 2; ++i)
    cad4_contour_map::WriteSquare(w, i + 1, 2, Ident(i), cad4_contour_map::Left(i), cad4_contour_map::Bottom(i));
  const double x = cad4_contour_map::Left(0) + 5, y = cad4_contour_map::Bottom(0) + 5;
  const formatbank::CAD4LinePoint ring[] = {{1, x, y, 0, 0, 0},
                                            {2, x + 5, y, 0, 0, 0},
                                            {3, x + 5, y + 5, 0, 0, 0},
                                            {4, x, y + 5, 0, 0, 0},
                                            {1, x, y, 0, 0, 0}};
  const int building = 3;
  w.PutLINE(0, building, 1, kBegin, kNullDate, 20, ring, 5);
  w.PutCONTUR(1, "1.1.1", x + 2.5, y + 2.5, kBegin, kNullDate, &building, 1);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(3);
  w.PutNUMCONTURS(3);
  w.PutNUMTEXTS(0);
  w.EndControl();
}

// --- land properties ---------------------------------------------------------------------------------

// A value the map has no place for is said once for its column, with its rows, as a warning; a
// property's postcode other than the map's too. A value that is empty, or the map's postcode, is
// nothing lost.
TEST_F(Cad4RowsTest, AValueTheMapHasNoPlaceForIsSaidOnceWithItsRows) {
  doc_->PostCode = " 1000 ";
  const std::string path = (dir_ / "unkept.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    cad4_contour_map::WriteHeader(w, kEkatte);
    cad4_contour_map::WritePropertyLayer(w, 3);
    struct Row {
      const char* partida;
      int godcad, godreg, address;
    };
    const Row rows[] = {{"12/3", 2005, kMissingInt, 5}, {" ", 2005, 2006, 6}, {"", kMissingInt, kMissingInt, 7}};
    for (int i = 0; i < 3; ++i)
      w.PutPOZEMLIMOTI(Ident(i), 1, 1, 10, 2100, 2100, kMissingInt, rows[i].partida, rows[i].address, "", "", "",
                       rows[i].godcad, rows[i].godreg, kMissingInt, 1, 3, 1, true, kBegin, kNullDate);
    w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"), "", "", kBegin, kNullDate);
    w.PutADDRESS(5, 1000, 3, "17", WinToMik("а"), "", "", kBegin, kNullDate);
    w.PutADDRESS(6, 1700, 3, "18", "", "", "", kBegin, kNullDate);
    w.PutADDRESS(7, kMissingInt, 3, "19", "", "", "", kBegin, kNullDate);
  }
  Import(path);
  std::vector<std::string> expected = {
      "Таблица POZEMLIMOTI, колона PARTIDA: картата няма място за нея, не е въведена в 1 ред",
      "Таблица POZEMLIMOTI, колона GODCAD: картата няма място за нея, не е въведена в 2 реда",
      "Таблица POZEMLIMOTI, колона GODREG: картата няма място за нея, не е въведена в 1 ред",
      "Таблица ADDRESS, колона ADDRSUB: картата няма място за нея, не е въведена в 1 ред",
      "Таблица ADDRESS, колона PCOD: пощенският код на адреса на имот не е този на картата, не е въведена в 1 ред",
  };
  for (const std::string& code : LandRowCodes({"1.1", "1.2", "1.3"})) expected.push_back(code);
  EXPECT_EQ(expected, Reports());
  // Each report stands under the table it names, in the list's "Таблица" column.
  for (const TSemError& e : lists_.SemErrors)
    if (e.text.starts_with("Таблица "))
      EXPECT_TRUE(e.text.starts_with("Таблица " + e.table + ",")) << e.table << ": " << e.text;
  for (const std::string& text : expected) EXPECT_EQ(std::vector<int>{1}, Severities(text)) << text;
  // The rest of the address is the property's all the same.
  EXPECT_EQ("18", One(kCadastreLid, "SELECT ADDRNUM FROM IMOTI WHERE IDENTI = 2 AND IDENTN = 0"));
}

// A value in a column the map has no place for is said with its table, column and rows in every
// table of the file that has one, not only in the property tables.
TEST_F(Cad4RowsTest, AValueWithoutPlaceIsSaidInTheTablesOfOrdersDocumentsOwnersAndRights) {
  const TDateTime ended{39000};
  Import(File("unkept-rows.cad", 1, [&](TCAD4Writer& w) {
    w.PutZAPOVEDI(7, WinToMik("З-7"), kBegin, kMissingInt, kBegin, ended);
    w.PutDOCS(17, 1, WinToMik("Н-1"), TDateTime{37000}, "", "", "", kMissingInt, kBegin, ended);
    w.PutPRAVA(Ident(0), 1, "9000000001", 17, 1, 1, 120.5, kMissingInt, 3, kNullDate, "", false, kBegin, kNullDate,
               ended);
    w.PutPERSONS("9000000001", 1, WinToMik("Иван"), "", kMissingInt, "", "", "", false, "", "", kBegin, ended);
  }));
  const std::vector<std::string> reports = Reports();
  for (const char* said : {"Таблица ZAPOVEDI, колона END_DATE", "Таблица DOCS, колона END_DATE",
                           "Таблица PRAVA, колона END_TIME", "Таблица PERSONS, колона END_DATE"}) {
    const std::string text = std::string(said) + ": картата няма място за нея, не е въведена в 1 ред";
    EXPECT_EQ(std::vector<int>{1}, Severities(text)) << text;
  }
  // The rows themselves are in.
  EXPECT_EQ("З-7|1|Иван", One(kCadastreLid,
                              "SELECT (SELECT ZAPNUM FROM Zapovedi), (SELECT COUNT(*) FROM PRAVA),"
                              " (SELECT Name FROM Persons WHERE Person = '9000000001')"));
}

// The register keeps one day of an order, its DATAZAP: a beginning of another day is said, one of
// that day or none is nothing lost.
TEST_F(Cad4RowsTest, AnOrdersBeginningOfAnotherDayThanItsDateIsSaid) {
  const std::string lost =
      "Таблица ZAPOVEDI, колона BEG_DATE: картата пази един ден на заповедта, този от DATAZAP, не е въведена в 1 ред";
  const struct {
    TDateTime begin;
    std::vector<std::string> said;
  } cases[] = {{TDateTime{38000.5}, {}}, {kNullDate, {}}, {TDateTime{38100}, {lost}}};
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.begin.value);
    doc_ = &NewMap("Заповеди " + std::to_string(++file), kEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    const std::size_t before = Reports().size();
    Import(File("order" + std::to_string(file) + ".cad", 1, [&](TCAD4Writer& w) {
      w.PutZAPOVEDI(7, WinToMik("З-7"), TDateTime{38000}, kMissingInt, c.begin, kNullDate);
    }));
    const std::vector<std::string> reports = Reports();
    std::vector<std::string> said;
    for (std::size_t i = before; i < reports.size(); ++i)
      if (reports[i].starts_with("Таблица ZAPOVEDI")) said.push_back(reports[i]);
    EXPECT_EQ(c.said, said);
    EXPECT_EQ("38000", One(kCadastreLid, "SELECT ZAPDATE FROM Zapovedi"));
  }
}

// An empty column of a building, an object, a right or a document is the register's none, not the
// reader's number for a missing one.
TEST_F(Cad4RowsTest, AnEmptyColumnOfARowIsTheRegistersNone) {
  const std::string path = (dir_ / "empty.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    BuildingLayer(w);
    w.PutSGRADI("1.1.1", 1, 1, 1, 1, 1960, "", "", 2, 1, 6, kMissingInt, kMissingInt, "", kBegin, kNullDate);
    w.PutAPARTS("1.1.1.1", "", kMissingInt, 1, "", kMissingInt, "", "", kMissingReal, kMissingInt, "", kBegin,
                kNullDate);
    w.PutDOCS(17, kMissingInt, WinToMik("Н-1"), TDateTime{37000}, "", "", "", kMissingInt, kBegin, kNullDate);
    w.PutPRAVA(Ident(0), kMissingInt, "9000000001", 17, 1, 1, kMissingReal, kMissingInt, kMissingInt, kNullDate, "",
               false, kBegin, kNullDate, kNullDate);
  }
  Import(path);
  const struct {
    const char* column;
    const char* sql;
  } cases[] = {{"LEGAL", "SELECT LEGAL FROM IMOTI WHERE IDENTN = 1 AND IDENTA = 0"},
               {"PREDN", "SELECT PREDNAZ FROM IMOTI WHERE IDENTA = 1"},
               {"DOCVID", "SELECT DOCTYPE FROM DOCS WHERE DOCCOD = 17"},
               {"VIDS", "SELECT VIDS FROM PRAVA"},
               {"PRAVOVID", "SELECT PRAVOTYPE FROM PRAVA"}};
  for (const auto& c : cases) EXPECT_EQ("0", One(kCadastreLid, c.sql)) << c.column;
}

// A code the classifier does not list is kept as the file gave it, and said once per code and column
// with every row that carries it; the codes it lists, and an empty code, are said nothing of.
TEST_F(Cad4RowsTest, ACodeTheClassifierDoesNotListIsSaidOnceWithItsRows) {
  const std::string path = (dir_ / "unlisted.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    BuildingLayer(w);
    // VIDT, VIDTOLD, VIDS, NTP, NTPOLD, ZACON, KAT and NVAST listed but for NTP of both parcels.
    for (int i = 0; i < 2; ++i)
      w.PutPOZEMLIMOTI(Ident(i), 1, 1, 1, 2100, 8, kMissingInt, "", kMissingInt, "", "", "", kMissingInt, kMissingInt,
                       kMissingInt, 1, 3, 1, true, kBegin, kNullDate);
    // VIDS unlisted; CONST, VFUNC and VFUNCOLD listed.
    w.PutSGRADI("1.1.1", 10, 1, 1, 1, 1960, "", "", 2, 1, 6, kMissingInt, 1, "", kBegin, kNullDate);
  }
  Import(path);
  const std::vector<std::string> expected = {
      "Таблица IMOTI, колона NTP_n14: кодът 2100 не е в класификатора (Начин на трайно ползване по Нар. № 14) и е "
      "въведен както е в 2 реда: 1.1, 1.2",
      "Таблица IMOTI, колона VIDS: кодът 10 не е в класификатора (тип 12) и е въведен както е в 1 ред: 1.1.1",
  };
  EXPECT_EQ(expected, Reports());
  for (const std::string& text : expected) EXPECT_EQ(std::vector<int>{1}, Severities(text)) << text;
  EXPECT_EQ((std::vector<std::string>{"1|0|2100|1", "1|1||10", "2|0|2100|1"}),
            All(kCadastreLid, "SELECT IDENTI, IDENTN, NTP_n14, VIDS FROM IMOTI ORDER BY IDENTI, IDENTN"))
      << "the codes stay as the file gave them";
}

TEST_F(Cad4RowsTest, ALandRowKeepsAnUnstatedVavodUnstated) {
  const std::vector<std::pair<PartVals::StateVal<bool>, std::string>> cases = {{true, "1"}, {false, "0"}, {{}, "-"}};
  Import(File("land.cad", static_cast<int>(cases.size()), [&](TCAD4Writer& w) {
    for (std::size_t i = 0; i < cases.size(); ++i)
      w.PutPOZEMLIMOTI(cad4_contour_map::Ident(static_cast<int>(i)), 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt,
                       "", "", "", 2005, 2006, kMissingInt, 1, 3, 1, cases[i].first, kBegin, kNullDate);
  }));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].second, One(kCadastreLid, "SELECT COALESCE(VAVOD, '-') FROM IMOTI WHERE IDENTI = " +
                                                     std::to_string(i + 1) + " AND IDENTN = 0"))
        << "row " << i + 1;
}

// The days a row gives are the row's; a document without its day of registration is registered on
// its own date. The format marks a project owner's right by neither day, as the export writes it:
// a right with an end but no beginning is an ordinary one of an unknown day. Each right taken as a
// project owner's says so.
TEST_F(Cad4RowsTest, TheDaysOfTheRowsAreKeptAndARightWithoutThemIsAProjectOwners) {
  struct Case {
    const char* person;
    TDateTime begin, end;
    // REGDATE|PROJ of the stored right.
    const char* stored;
  };
  const std::vector<Case> cases = {{"9000000001", kBegin, kNullDate, "38000|0"},
                                   {"9000000002", kNullDate, kNullDate, "0|1"},
                                   {"9000000003", kNullDate, TDateTime{39000}, "0|0"},
                                   {"9000000004", kBegin, TDateTime{39000}, "38000|0"}};
  Import(File("days.cad", 4, [&](TCAD4Writer& w) {
    w.PutPOZEMLIMOTI(cad4_contour_map::Ident(0), 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt, "", "", "",
                     kMissingInt, kMissingInt, kMissingInt, 1, 3, 1, {}, kBegin, TDateTime{39000});
    w.PutDOCS(17, 1, WinToMik("Н-1"), TDateTime{37000}, "", "", "", kMissingInt, kBegin, kNullDate);
    w.PutDOCS(18, 1, WinToMik("Н-2"), TDateTime{37000}, "", "", "", kMissingInt, kNullDate, kNullDate);
    for (std::size_t i = 0; i < cases.size(); ++i)
      w.PutPRAVA(Ident(static_cast<int>(i)), 1, cases[i].person, 17, 1, 1, 120.5, kMissingInt, 3, kNullDate, "", false,
                 cases[i].begin, cases[i].end, kNullDate);
  }));
  EXPECT_EQ("38000|39000", One(kCadastreLid, "SELECT REGDATE, ENDDATE FROM IMOTI WHERE IDENTI = 1 AND IDENTN = 0"));
  EXPECT_EQ((std::vector<std::string>{"17|38000", "18|37000"}),
            All(kCadastreLid, "SELECT DOCCOD, REGDATE FROM DOCS ORDER BY DOCCOD"));
  for (const Case& c : cases)
    EXPECT_EQ(c.stored, One(kCadastreLid, std::string("SELECT p.REGDATE, p.PROJ FROM PRAVA p JOIN PERSONS o ON o.ID ="
                                                      " p.PERSON_ID WHERE o.PERSON = '") +
                                              c.person + "'"))
        << c.person;
  EXPECT_EQ((std::vector<int>{1}),
            Severities("Право върху имот 1.2 на собственик 9000000002 без BEG_DATE и END_DATE: въведено като право "
                       "на проектен собственик"));
}

// --- rights ------------------------------------------------------------------------------------------

struct RightCase {
  const char* what;
  std::string ident;
  std::string person;
  int numerator;
  double denominator;
  int ptype;
  TDateTime srok;
  // CHPART|ZNPART|PRIDOBIVANE|ENDDATE of the stored right; empty for a right refused.
  std::string stored;
  // The report on the row: an error, or for a stored right a warning; empty for none.
  std::string report;
};

TEST_F(Cad4RowsTest, ARightTakesItsFieldsAndTheResultOfItsTest) {
  const std::string conflict =
      "Правото на собственик 9000000009 върху имот 1.6 е в конфликт с вече съществуващи права.";
  const std::vector<RightCase> cases = {
      {"an ideal part, with its PTYPE", "1.1", "9000000001", 1, 2, 4, kNullDate, "1|2|4|-", ""},
      {"both parts and PTYPE missing", "1.2", "9000000002", kMissingInt, kMissingReal, kMissingInt, kNullDate,
       "-|-|-|-", ""},
      {"SROK the end date", "1.3", "9000000003", 1, 1, 2, TDateTime{39000}, "1|1|2|39000", ""},
      {"SROK before the right", "1.4", "9000000004", 1, 1, 2, TDateTime{37000}, "",
       "Невалидна дата за край на правото!"},
      {"result 0: the first owner", "1.5", "9000000005", 1, 2, kMissingInt, kNullDate, "1|2|-|-", ""},
      {"result 1: a co-owner", "1.5", "9000000006", 1, 2, kMissingInt, kNullDate, "1|2|-|-", ""},
      {"result 3: parts above one", "1.5", "9000000007", 1, 2, kMissingInt, kNullDate, "",
       "Новото право е в конфликт с вече съществуващи."},
      {"the sole owner", "1.6", "9000000008", 1, 1, kMissingInt, kNullDate, "1|1|-|-", ""},
      {"result 2: a conflict, kept with a word", "1.6", "9000000009", kMissingInt, kMissingReal, kMissingInt, kNullDate,
       "-|-|-|-", conflict},
      {"a land property without contour", "1.99", "9000000010", 1, 1, kMissingInt, kNullDate, "",
       "Няма графични данни за имота."},
      {"an identifier that does not parse", "x", "9000000011", 1, 1, kMissingInt, kNullDate, "",
       "Невалиден кадастрален номер."},
      {"no owner number", "1.1", "", 1, 1, kMissingInt, kNullDate, "", "Празно ЕГН/БУЛСТАТ на собственик!"},
  };
  Import(File("rights.cad", 6, [&](TCAD4Writer& w) {
    for (const RightCase& c : cases) Right(w, c.ident, c.person, c.numerator, c.denominator, c.ptype, c.srok);
  }));
  for (const RightCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fields =
        "SELECT COALESCE(p.CHPART, '-'), COALESCE(p.ZNPART, '-'), COALESCE(p.PRIDOBIVANE, '-'), COALESCE(p.ENDDATE, "
        "'-') FROM PRAVA p JOIN PERSONS o ON o.ID = p.PERSON_ID WHERE o.PERSON = '" +
        c.person + "'";
    EXPECT_EQ(c.stored.empty() ? "(0 rows)" : c.stored, One(kCadastreLid, fields));
    if (!c.report.empty()) {
      EXPECT_EQ(std::vector<int>{c.stored.empty() ? 2 : 1}, Severities(c.report)) << c.report;
    }
  }
  // The fields every stored right shares: its document, begin, kind, area and comment.
  EXPECT_EQ("7|1|3|120.5|Бележка|0|1|38000",
            One(kCadastreLid,
                "SELECT COUNT(*), COUNT(DISTINCT REGDOC), MIN(PRAVOTYPE), MIN(DOCAREA), MIN(COMMENT), "
                "MAX(SROK), MIN(DOP), MIN(REGDATE) FROM PRAVA"));
  EXPECT_EQ("17|<nnn>", One(kCadastreLid,
                            "SELECT d.DOCCOD, d.DOCNUM FROM DOCS d WHERE d.ID = (SELECT REGDOC FROM "
                            "PRAVA LIMIT 1)"));
}

TEST_F(Cad4RowsTest, ARightMakesTheSelfContainedObjectItNames) {
  // The building of the objects is in the map before the import.
  ASSERT_EQ(1, semantic::execSql(*Cadastre().Database,
                                 "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, "
                                 "GR_ID) VALUES (68134, 1, 9, 1, 0, 0)"));
  Import(File("objects.cad", 1, [](TCAD4Writer& w) {
    Right(w, "1.9.1.3", "9000000001", 1, 1);
    Right(w, "1.9.1.3", "9000000002", kMissingInt, kMissingReal);
    Right(w, "1.9.2.4", "9000000003", 1, 1);
  }));
  // Two rights on one object made by the first of them, with no polygon.
  EXPECT_EQ("1|0|2", One(kCadastreLid,
                         "SELECT COUNT(DISTINCT i.ID), MAX(i.GR_ID), COUNT(*) FROM PRAVA p JOIN IMOTI "
                         "i ON i.ID = p.IMOT_ID WHERE i.IDENTA = 3"));
  // An object of a building that does not exist: the add's refusal.
  TSDImotBaseData missing;
  missing.eknm = kEkatte;
  missing.identm = 1, missing.identi = 9, missing.identn = 2, missing.identa = 4;
  EXPECT_EQ(std::vector<int>{2}, Severities(ESDImotInvalidNumber(missing).Message()));
  EXPECT_EQ("0", One(kCadastreLid, "SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 4"));
}

// --- addresses ---------------------------------------------------------------------------------------

// Properties 1.1 and 1.2 and their owners, at the addresses 5 (street 3) and 6 (no street), the
// address rows before or after the rows that use them.
void AddressedRows(TCAD4Writer& w, bool addressesFirst) {
  const auto addresses = [&] {
    w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"), "", "", kBegin, kNullDate);
    w.PutADDRESS(5, 1000, 3, "17", "", WinToMik("Б1"), "A", kBegin, kNullDate);
    w.PutADDRESS(6, 1000, kMissingInt, "18", "", "", "", kBegin, kNullDate);
  };
  cad4_contour_map::WriteHeader(w, kEkatte);
  cad4_contour_map::WritePropertyLayer(w, 2);
  if (addressesFirst) addresses();
  for (int i = 0; i < 2; ++i)
    w.PutPOZEMLIMOTI(Ident(i), 1, 1, 10, 2100, 2100, kMissingInt, "", 5 + i, "", "", "", kMissingInt, kMissingInt,
                     kMissingInt, 1, 3, 1, true, kBegin, kNullDate);
  Right(w, "1.1", "8001010001", 1, 1);
  Right(w, "1.2", "8001010002", 1, 1);
  w.PutPERSONS("8001010001", 1, WinToMik("Иван"), "BG", 5, "", "", "", false, "", "", kBegin, kNullDate);
  w.PutPERSONS("8001010002", 1, WinToMik("Мария"), "BG", 6, "", "", "", false, "", "", kBegin, kNullDate);
  if (!addressesFirst) addresses();
}

// Each address column of a property and of an owner, a street of none as null ("-"), whether its
// rows came before or after the address: the pass at the end writes what a row met at once.
TEST_F(Cad4RowsTest, AnAddressIsTheSameBeforeOrAfterItsRowsAndNoStreetIsNull) {
  const std::string street = "CASE WHEN x.ULIC IS NULL THEN '-' ELSE (SELECT CODULIC FROM ULICI WHERE ID = x.ULIC) END";
  std::vector<std::vector<std::string>> whole;
  for (const bool addressesFirst : {true, false}) {
    SCOPED_TRACE(addressesFirst ? "addresses first" : "addresses last");
    doc_ = &NewMap(addressesFirst ? "Първа" : "Втора", kEkatte);
    doc_->PostCode = "1000";
    lists_.SemErrors.SetCount(0);
    const std::string path = (dir_ / (addressesFirst ? "first.cad" : "last.cad")).string();
    {
      TCAD4Writer w(path, nullptr, nullptr);
      AddressedRows(w, addressesFirst);
    }
    Import(path);
    EXPECT_EQ((std::vector<std::string>{"1|3|17|Б1|A", "2|-|18||"}),
              All(kCadastreLid, "SELECT x.IDENTI, " + street +
                                    ", x.ADDRNUM, x.ADDRBLOK, x.ADDRVHOD FROM IMOTI x"
                                    " ORDER BY x.IDENTI"));
    EXPECT_EQ((std::vector<std::string>{"8001010001|3|17|Б1|A|1000|" + std::to_string(kEkatte),
                                        "8001010002|-|18|||1000|" + std::to_string(kEkatte)}),
              All(kCadastreLid, "SELECT x.PERSON, " + street +
                                    ", x.ADDRNUM, x.ADDRBLOK, x.ADDRVHOD, x.ZIP, x.EKNM"
                                    " FROM PERSONS x ORDER BY x.PERSON"));
    EXPECT_EQ(LandRowCodes({"1.1", "1.2"}), Reports());
    whole.push_back(All(kCadastreLid, "SELECT * FROM IMOTI ORDER BY ID"));
    const std::vector<std::string> owners = All(kCadastreLid, "SELECT * FROM PERSONS ORDER BY ID");
    whole.back().insert(whole.back().end(), owners.begin(), owners.end());
  }
  // Every other column too: the pass writes back what it read.
  EXPECT_EQ(whole[0], whole[1]);
}

// A row the pass cannot write keeps no address and is counted, once for the properties and once
// for the owners, as a warning; the other rows get theirs.
TEST_F(Cad4RowsTest, AnAddressThePassCannotWriteIsCountedAndTheOthersAreWritten) {
  doc_->PostCode = "1000";
  for (const char* table : {"IMOTI", "PERSONS"})
    semantic::execSql(*Cadastre().Database, std::string("CREATE TRIGGER refused_") + table + " BEFORE UPDATE ON " +
                                                table +
                                                " WHEN NEW.ADDRNUM = '18' BEGIN SELECT RAISE(ABORT, 'refused');"
                                                " END");
  const std::string path = (dir_ / "refused.cad").string();
  {
    TCAD4Writer w(path, nullptr, nullptr);
    AddressedRows(w, false);
  }
  Import(path);
  EXPECT_EQ((std::vector<std::string>{"1|17", "2|"}),
            All(kCadastreLid, "SELECT IDENTI, ADDRNUM FROM IMOTI ORDER BY IDENTI"));
  EXPECT_EQ((std::vector<std::string>{"8001010001|17", "8001010002|"}),
            All(kCadastreLid, "SELECT PERSON, ADDRNUM FROM PERSONS ORDER BY PERSON"));
  EXPECT_EQ(std::vector<int>{1}, Severities("Адресите на 1 имота не бяха записани."));
  EXPECT_EQ(std::vector<int>{1}, Severities("Адресите на 1 собственика не бяха записани."));
}

// --- owners ------------------------------------------------------------------------------------------

TEST_F(Cad4RowsTest, OwnersComeOutTheSameBeforeOrAfterTheirRightsAndAddresses) {
  const auto rights = [](TCAD4Writer& w) {
    Right(w, "1.1", "8001010001", 1, 2);
    Right(w, "1.1", "8001010002", 1, 2);
  };
  const auto owners = [](TCAD4Writer& w) {
    w.PutPERSONS("8001010001", 1, WinToMik("Иван Петров"), "BG", 5, WinToMik("ул. Витоша 17"), WinToMik("3"), "12",
                 false, "8001010009", WinToMik("рег. 5"), kBegin, kNullDate);
    w.PutPERSONS("8001010002", kMissingInt, WinToMik("Мария"), "", kMissingInt, "", "x", "", true, "  ", "", kBegin,
                 kNullDate);
  };
  const auto address = [](TCAD4Writer& w) {
    w.PutULIC(3, WinToMik("ул."), WinToMik("Витоша"), "0", "", kBegin, kNullDate);
    w.PutADDRESS(5, 1000, 3, "17", "", WinToMik("Б1"), "A", kBegin, kNullDate);
  };
  const std::string fields =
      "SELECT o.PERSON, o.SUBTYPE, o.NAME, o.COUNTRY, COALESCE(o.EKNM, '-'), o.ZIP, COALESCE(u.NAME, '-'), o.ADDRNUM, "
      "o.ADDRBLOK, o.ADDRVHOD, o.ADDRET, o.ADDRAP, o.FULLADDR, o.DEAD, COALESCE(s.PERSON, '-'), o.FIRMREG FROM "
      "PERSONS o LEFT JOIN ULICI u ON u.ID = o.ULIC LEFT JOIN PERSONS s ON s.ID = o.SPERSON ORDER BY o.PERSON";
  std::vector<std::vector<std::string>> results;
  for (const bool writersOrder : {true, false}) {
    SCOPED_TRACE(writersOrder ? "rights, owners, addresses" : "addresses, owners, rights");
    doc_ = &NewMap(writersOrder ? "Първа" : "Втора", kEkatte);
    lists_.SemErrors.SetCount(0);
    Import(File(writersOrder ? "writer.cad" : "reverse.cad", 1, [&](TCAD4Writer& w) {
      if (writersOrder) {
        rights(w), owners(w), address(w);
      } else {
        address(w), owners(w), rights(w);
      }
    }));
    results.push_back(All(kCadastreLid, fields));
    EXPECT_EQ(LandRowCodes({"1.1"}), Reports());
  }
  EXPECT_EQ(results[0], results[1]);
  // The representative, met only as SPERSON, is a placeholder; the owner without one has none; the
  // address the pass wrote is as whole as one found at once.
  ASSERT_EQ(3u, results[0].size());
  EXPECT_EQ("8001010001|1|Иван Петров|BG|68134|1000|Витоша|17|Б1|A|3|12|ул. Витоша 17|0|8001010009|рег. 5",
            results[0][0]);
  EXPECT_EQ("8001010002|0|Мария||-|0|-||||0|||1|-|", results[0][1]);
  EXPECT_EQ("8001010009|0|||-|0|-||||0|||0|-|", results[0][2]);
}

TEST_F(Cad4RowsTest, AnOwnerAlreadyInTheMapIsRewrittenWithOneReport) {
  TSDPersonData before;
  before.person = "8001010001";
  before.name = "Стар";
  const std::int32_t id = Cadastre().Persons().AddPerson(before);
  Import(File("known.cad", 1, [](TCAD4Writer& w) {
    Right(w, "1.1", "8001010001", 1, 1);
    w.PutPERSONS("8001010001", 1, WinToMik("Нов"), "", kMissingInt, "", "", "", false, "", "", kBegin, kNullDate);
  }));
  EXPECT_EQ(std::vector<int>{2}, Severities("Вече съществува собственик с ЕГН/БУЛСТАТ 8001010001. Данните ще се "
                                            "въведат за съществуващия собственик"));
  EXPECT_EQ(std::to_string(id) + "|Нов|" + std::to_string(id),
            One(kCadastreLid, "SELECT o.ID, o.NAME, p.PERSON_ID FROM PERSONS o JOIN PRAVA p"));
  std::vector<std::string> reports = LandRowCodes({"1.1"});
  reports.insert(
      reports.begin(),
      "Вече съществува собственик с ЕГН/БУЛСТАТ 8001010001. Данните ще се въведат за съществуващия собственик");
  EXPECT_EQ(reports, Reports());
  EXPECT_EQ("1", One(kCadastreLid, "SELECT COUNT(*) FROM PERSONS"));
}

// --- regulation --------------------------------------------------------------------------------------

// Regulation contours of one, two, three and four parts on the REGPLAN layer.
void RegulationLayer(TCAD4Writer& w) {
  w.StartLAYER("REGPLAN");
  const char* numbers[] = {"12.5", "3.4.7", "8", "5.6.7.9"};
  for (int i = 0; i < 4; ++i) cad4_contour_map::WriteSquare(w, i + 1, 2, numbers[i], 3000 + 30 * i, 5000);
  w.EndLAYER();
}

TEST_F(Cad4RowsTest, RegulationContoursAreRewrittenOnceKeepingWhatTheFileDoesNotGive) {
  // What the file does not give, as a map whose rows hold it.
  formContours_ = false;
  const auto held = [&](const std::string& layer) {
    if (layer == "REGPLAN")
      semantic::execSql(*Register(kRegulationLid)->Database,
                        "UPDATE RegConturi SET grarea = 321.5, codmer = 4, comment = 'к'");
  };
  Import(File(
             "regulation.cad", 1,
             [](TCAD4Writer& w) {
               w.PutZAPOVEDI(7, WinToMik("З-7"), TDateTime{38000}, kMissingInt, kBegin, kNullDate);
               w.PutREGCONTURI("12.5", 1, 2, 3, 7, TDateTime{38100}, kNullDate);
               w.PutREGCONTURI("12.5", 4, 5, 6, 7, TDateTime{38200}, TDateTime{38300});
               w.PutREGCONTURI("5.6.7.9", 1, 1, 1, kMissingInt, kNullDate, kNullDate);
               w.PutREGCONTURI("8", kMissingInt, kMissingInt, kMissingInt, kMissingInt, kNullDate, kNullDate);
               w.PutREGCONTURI("9.9", 1, 1, 1, kMissingInt, kNullDate, kNullDate);
             },
             RegulationLayer),
         held);
  const std::string fields =
      "SELECT eknm, regnum, regkv, regpar, regnn, regdate, enddate, otr, nzastr, hzastr, codmer, grarea, comment, "
      "regzap = (SELECT ID FROM DOCS WHERE DOCCOD = 7) FROM RegConturi ";
  // Two rows of one number: the second rewrote the row the contour made, once.
  EXPECT_EQ("68134|0|12|5|0|38200|38300|4|5|6|4|321.5|к|1", One(kRegulationLid, fields + "WHERE regkv = 12"));
  // The fourth part of the number is the contour's, kept; missing dates are the zero date.
  EXPECT_EQ("68134|5|6|7|9|0|0|1|1|1|4|321.5|к|0", One(kRegulationLid, fields + "WHERE regnum = 5"));
  // Empty codes and heights are none, not the reader's missing value.
  EXPECT_EQ("68134|0|8|0|0|0|0|0", One(kRegulationLid,
                                       "SELECT eknm, regnum, regkv, regpar, regnn, otr, nzastr, hzastr FROM RegConturi"
                                       " WHERE regkv = 8"));
  EXPECT_EQ("4", One(kRegulationLid, "SELECT COUNT(*) FROM RegConturi"));
  EXPECT_EQ(std::vector<int>{2}, Severities("Няма графични данни за този регулационен контур."));
}

struct RegulationRowCase {
  const char* what;
  std::string contour;
  std::string property;
  // The contour's regkv and the property's IDENTI of the stored row; 0 for none.
  int regkv;
  int identi;
  std::string report;
  int severity;
};

TEST_F(Cad4RowsTest, PlacesAndAssignmentsFindTheirContourAndPropertyOrSaySo) {
  const std::vector<RegulationRowCase> cases = {
      {"a short number", "12.5", "1.1", 12, 1, "", 0},
      {"a full number", "3.4.7", "1.2", 4, 2, "", 0},
      {"a number of four parts", "5.6.7.9", "1.3", 6, 3, "", 0},
      {"no contour of the number", "99.1", "1.1", 0, 0, "Няма регулационен контур с номер 99.1.", 1},
      {"no property of the identifier", "12.5", "1.77", 0, 0, "Няма графични данни за този имот.", 2},
      {"no number", "-", "1.1", 0, 0, "Невалиден номер на регулационния контур.", 2},
  };
  Import(File(
      "places.cad", 3,
      [&](TCAD4Writer& w) {
        for (const char* number : {"12.5", "3.4.7", "5.6.7.9"})
          w.PutREGCONTURI(number, 1, 1, 1, kMissingInt, kNullDate, kNullDate);
        std::int64_t place = 1;
        for (const RegulationRowCase& c : cases) {
          w.PutPRIMESTA(place++, c.contour, c.property, 2, 17, kBegin, kNullDate);
          w.PutOTREGDANE(c.contour, c.property, kBegin, kNullDate);
        }
        // A place without a number.
        w.PutPRIMESTA(kMissingInt, "12.5", "1.1", 2, 17, kBegin, kNullDate);
      },
      RegulationLayer));
  // The property of each ID, as the regulation database refers to it.
  std::map<std::string, std::string> identi;
  for (const std::string& row : All(kCadastreLid, "SELECT ID, IDENTI FROM IMOTI"))
    identi[row.substr(0, row.find('|'))] = row.substr(row.find('|') + 1);
  std::vector<std::string> expected;
  for (const RegulationRowCase& c : cases)
    if (c.regkv) expected.push_back(std::to_string(c.regkv) + "/" + std::to_string(c.identi) + "/68134");
  for (const char* table : {"RegPriMesta", "RegOtrejdania"}) {
    std::vector<std::string> stored;
    for (const std::string& row : All(kRegulationLid, std::string("SELECT c.regkv || '/' || t.cad_id, t.eknm FROM ") +
                                                          table + " t JOIN RegConturi c ON c.ID = t.reg_id"))
      stored.push_back(row.substr(0, row.find('/') + 1) +
                       identi[row.substr(row.find('/') + 1, row.find('|') - row.find('/') - 1)] + "/" +
                       row.substr(row.find('|') + 1));
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(expected, stored) << table;
  }
  for (const RegulationRowCase& c : cases)
    if (!c.report.empty()) {
      EXPECT_EQ((std::vector<int>{c.severity, c.severity}), Severities(c.report)) << c.what;
    }
  const std::string document = One(kCadastreLid, "SELECT ID FROM DOCS WHERE DOCCOD = 17");
  EXPECT_EQ("2|" + document, One(kRegulationLid, "SELECT status, doc_id FROM RegPriMesta WHERE pri_num = 1"));
  EXPECT_EQ(std::vector<int>{2}, Severities("Невалиден номер на придаваемо място."));
}

TEST_F(Cad4RowsTest, RegulationRowsWithoutTheRegulationLayerEachSaySo) {
  Import(File("noplan.cad", 1, [](TCAD4Writer& w) {
    w.PutREGCONTURI("12.5", 1, 1, 1, kMissingInt, kNullDate, kNullDate);
    w.PutPRIMESTA(1, "12.5", "1.1", 2, 17, kBegin, kNullDate);
    w.PutOTREGDANE("12.5", "1.1", kBegin, kNullDate);
  }));
  EXPECT_EQ((std::vector<int>{2, 2, 2}), Severities("Няма графични данни за слой регулация."));
}

// --- forest sub-compartments -----------------------------------------------------------------------------

TEST_F(Cad4RowsTest, SubCompartmentsRewriteTheirPlaceholdersKeepingTheArea) {
  formContours_ = false;
  const auto held = [&](const std::string& layer) {
    if (layer == "LESO") semantic::execSql(*Register(kForestryLid)->Database, "UPDATE PODOTDELI SET GRAREA = 321.5");
  };
  Import(File(
             "forest.cad", 1,
             [](TCAD4Writer& w) {
               w.PutPODOTDELI("L1", WinToMik("А  "), 12, WinToMik("б "), 1, 2, 3, 4, 5, 6, kEmptyWhole, 30, 40, 50,
                              kMissingReal, kBegin, kNullDate);
               w.PutPODOTDELI("L2", WinToMik("А"), 13, "", kMissingInt, 2, 3, 4, 5, 6, 60, 30, 40, 50, 2.5, kBegin,
                              kNullDate);
               w.PutPODOTDELI("L2", WinToMik("А"), 14, "", kMissingInt, 2, 3, 4, 5, 6, 60, 30, 40, 50, 2.5, kBegin,
                              kNullDate);
               w.PutPODOTDELI("L9", WinToMik("А"), 15, "", 1, 2, 3, 4, 5, 6, 60, 30, 40, 50, 2.5, kBegin, kNullDate);
             },
             [](TCAD4Writer& w) {
               w.StartLAYER("LESO");
               cad4_contour_map::WriteSquare(w, 1, 2, "L1", 5000, 5000);
               cad4_contour_map::WriteSquare(w, 2, 2, "L2", 5030, 5000);
               w.EndLAYER();
             }),
         held);
  const std::string fields =
      "SELECT '[' || DL || ']', OTDEL, '[' || PODOTDEL || ']', COALESCE(VT, '-'), VIDGORA, VIDPOD, PROIZHOD, PREDNA, "
      "DVID, COALESCE(WASR, '-'), WISO, DIAM, ZAPAS, COALESCE(DOCAREA, '-'), GRAREA FROM PODOTDELI ";
  // Blanks trimmed; an empty age and an empty area by document null; the row's area kept.
  EXPECT_EQ("[А]|12|[б]|1|2|3|4|5|6|-|30|40|50|-|321.5", One(kForestryLid, fields + "WHERE OTDEL = 12"));
  // The second row of an identifier rewrote the row of the first; an empty PODOTDEL is the
  // placeholders' blank.
  EXPECT_EQ("[А]|14|[ ]|-|2|3|4|5|6|60|30|40|50|2.5|321.5", One(kForestryLid, fields + "WHERE OTDEL <> 12"));
  EXPECT_EQ(std::vector<int>{2}, Severities("Нама графични данни за този подотдел."));
}

// --- a file imported again --------------------------------------------------------------------------------

// A row the test emptied in the register and a column the file fills, of one table.
struct EmptiedRowCase {
  const char* what;
  int lid;
  std::string table;
  std::string where;
  std::vector<std::string> emptied;
  // A column the file fills, changed before the import and expected back with the file's value.
  std::string filled;
  std::string value;
};

// A file imported again over its contour, order and sub-compartment rewrites what it fills and
// leaves null each column the register holds null where the file leaves it empty.
TEST_F(Cad4RowsTest, AFileImportedAgainLeavesTheColumnsItDoesNotFill) {
  const std::vector<EmptiedRowCase> cases = {
      {"a regulation contour",
       kRegulationLid,
       "RegConturi",
       "regkv = 12",
       {"regnn", "nzastr", "enddate", "codmer", "comment"},
       "hzastr",
       "3"},
      {"a regulation order", kRegulationLid, "DOCS", "DOCCOD = 7", {"REGDATE", "IZDATEL"}, "DOCNUM", "З-7"},
      {"a sub-compartment", kForestryLid, "PODOTDELI", "OTDEL = 12", {"GRAREA"}, "VT", "1"},
  };
  const std::string path = File(
      "again.cad", 1,
      [](TCAD4Writer& w) {
        w.PutZAPOVEDI(7, WinToMik("З-7"), kNullDate, kMissingInt, kBegin, kNullDate);
        w.PutREGCONTURI("12.5", 1, kMissingInt, 3, 7, TDateTime{38100}, kNullDate);
        w.PutPODOTDELI("L1", WinToMik("А"), 12, WinToMik("б"), 1, 2, 3, 4, 5, 6, 60, 30, 40, 50, 2.5, kBegin,
                       kNullDate);
      },
      [](TCAD4Writer& w) {
        RegulationLayer(w);
        w.StartLAYER("LESO");
        cad4_contour_map::WriteSquare(w, 1, 2, "L1", 5000, 5000);
        w.EndLAYER();
      });
  Import(path);
  for (const EmptiedRowCase& c : cases) {
    std::string set = c.filled + " = 99";
    for (const std::string& column : c.emptied) set += ", " + column + " = NULL";
    ASSERT_EQ(1,
              semantic::execSql(*Register(c.lid)->Database, "UPDATE " + c.table + " SET " + set + " WHERE " + c.where))
        << c.what;
  }
  Import(path);
  for (const EmptiedRowCase& c : cases) {
    std::string columns, expected;
    for (const std::string& column : c.emptied) {
      columns += column + " IS NULL, ";
      expected += "1|";
    }
    EXPECT_EQ(expected + c.value, One(c.lid, "SELECT " + columns + c.filled + " FROM " + c.table + " WHERE " + c.where))
        << c.what;
  }
}

// --- history, forest properties and soil categories ----------------------------------------------------

// A step of a property's history joins its two properties with its type and day; one that names a
// property without graphics is refused with the word of an easement's. The rows of forest properties
// and soil categories, which the map holds none of, are said once for their table with their rows.
TEST_F(Cad4RowsTest, HistoryStepsJoinTheirPropertiesAndTablesWithoutARegisterAreSaid) {
  Import(File("history.cad", 3, [](TCAD4Writer& w) {
    w.PutHISTORY(Ident(1), Ident(0), 2, TDateTime{45500});
    w.PutHISTORY(Ident(2), Ident(1), 1, kNullDate);
    w.PutHISTORY("1.77", Ident(0), 1, kBegin);
    w.PutGORIMOTI(Ident(0), "A", 1, "b", 10, kBegin, kNullDate);
    w.PutGORIMOTI(Ident(1), "A", 2, "b", 12, kBegin, kNullDate);
    w.PutKATEGORIA(1, 3, kBegin, kNullDate);
    w.PutIMOTKATEG(Ident(0), 1, 3, 2.5, kBegin, kNullDate);
  }));
  const std::string number = "(SELECT IDENTM || '.' || IDENTI FROM IMOTI WHERE ID = ";
  EXPECT_EQ((std::vector<std::string>{"1.2|1.1|2|45500", "1.3|1.2|1|-"}),
            All(kCadastreLid, "SELECT " + number + "IMOT_ID1), " + number +
                                  "IMOT_ID2), HISTYPE, COALESCE(REGDATE, '-') FROM HISTORY ORDER BY 1"));
  EXPECT_EQ(std::vector<int>{2}, Severities("Няма графични данни за този имот."));
  for (const char* said :
       {"Таблица GORIMOTI: картата не води горски имоти: подотделът е на своя полигон, не е въведена в 2 реда",
        "Таблица KATEGORIA: картата не води почвени категории, не е въведена в 1 ред",
        "Таблица IMOTKATEG: картата не води почвени категории, не е въведена в 1 ред"})
    EXPECT_EQ(std::vector<int>{1}, Severities(said)) << said << "\n" << testing::PrintToString(Reports());
}

}  // namespace cad4_rows_test
