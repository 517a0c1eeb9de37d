// The ZEM import over ZEM files through the real reader into a real map whose layers 0, 1 and 2
// have cadastre databases of their own: the registers each table fills, the gates of the filter,
// the types of contract rights in both orders of the tables, the forest sub-compartments, the
// history and project pre-pass placing polygons, lines and rows, and a second import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/import/zem_hist_parser.h"
#include "app/core/import/zem_import.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/date_time.h"
#include "formatbank/zem_tables.h"
#include "utils/mik.h"

namespace zem_import_test {

using namespace shell_test;
using import_test::One;
using import_test::Rows;
using namespace zem_text;

constexpr int kMapEkatte = 68134;
constexpr TUWindow kArea{-100000, -100000, 100000, 100000};

// Land properties 1.5 and 1.6 with the building 1.5.1 inside the first.
const std::string kCadaster =
    Block("CADASTER", Square(1, 0, 0) + Square(2, 200, 0) + Square(3, 10, 10, 30) + Contour("1000500", 50, 80, "1") +
                          Contour("1000600", 250, 50, "2") + Contour("1000501", 25, 25, "3"));

const std::string kRegisters =
    Table("ULIC", {"3," + Mik("ул.") + "," + Mik("Витоша")}) + Table("MESTNOSTI", {"\"12\"," + Mik("Ливадите")}) +
    Table("IZDATELI", {"\"7\"," + Mik("Нотариус")}) +
    Table("IMOTI",
          {"1000500,1,5,0,2,3,4,3," + Mik("12А") + "," + Mik("стар") + ",1.5", "1000600,1,6,0, , , , ,\"0\",\"\", ",
           "1000501,1,5,1,9,9,4, ,\"\"," + Mik("ст.3") + ", ", "2000100,2,1,0,1,1,1, ,\"\",\"\", "}) +
    Table("ZEMIMOTI", {"1,5,0,\"3\",\"1\",\"12\",\"\",T,01.01.2000, ,0,0,\"\",\"\", ,\"2\"",
                       "1,6,0, ,\"\",\"ab\",\"\",F, , ,0,0,\"\",\"\", ,\" \"",
                       "1,5,1,\"3\",\"1\",\"\",\"\",T, , ,0,0,\"\",\"\", ,\"\""}) +
    Table("SGRADI", {"1,5,1,2,3,1975,4,5"}) +
    Table("PERSONS", {Mik("8001011234") + "," + Mik("Иван Петров") + ",1,68134,1000,3," + Mik("5") +
                      ",\"\",\"\",\"2\",\"\",F,\"1\",\"\"," + Mik("ул. Витоша 5")}) +
    Table("DOCS", {"11,\"15\"," + Mik("12") + ",02.02.2002,\"I\",\"\",\"\",\"7\",03.02.2002",
                   "12,\"501\",\"13\",02.03.2002,\"\",\"\",\"\",\"\",03.03.2002"}) +
    Table("SOBSTVENOST", {"1,5,0,0,\"8001011234\",11,1,2,1.5,\"\",\"\",\"3\", ,01.03.2002",
                          "1,5,0,0,\"7001011234\",11, , , ,\"\",\"\",\"\", ,01.03.2002",
                          "1,6,0,0,\"9001011234\",13, , , ,\"\",\"\",\"\", , "}) +
    Table("RESTRICTIONS", {"1,5,0,0,\"8001011234\",14,\"2\",\"10\",2.5,15.03.2001"}) +
    Table("DOGOVORI", {"1,6,0,0,\"8001011234\",12,01.04.2003, ,3,01.04.2003"}) +
    Table("OGR", {"1,5,0,\"4\",11,0,\"3\",01.05.2003, "}) + Table("SERV", {"1,5,0,1,6,0,\"2\",12.5,3.5,11,01.06.2003"});

// A table block of `rows` rows of the table as version 2 declares it, each field a value of its kind.
std::string AnyRows(int table, int rows) {
  const formatbank::CadTableDef& def = formatbank::ZemTables()[table];
  std::string text = std::string("TABLE ") + def.name + "\n";
  const std::vector<std::string> lines = formatbank::ZemTemplateLines();
  const auto at = std::find(lines.begin(), lines.end(), std::string(def.name) + "=" + std::to_string(def.count));
  for (auto line = at + 1; line != lines.end() && line->starts_with("F "); ++line) text += *line + "\n";
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (std::size_t i = 0; i < def.count; ++i) {
      using formatbank::ValueKind;
      const ValueKind kind = def.fields[i].kind;
      row += i ? "," : "D ";
      row += kind == ValueKind::Integer   ? std::to_string(1 + r)
             : kind == ValueKind::Real    ? std::string("1.5")
             : kind == ValueKind::Text    ? std::string("\"1\"")
             : kind == ValueKind::Boolean ? std::string("T")
                                          : std::string("01.02.2003");
    }
    text += row + "\n";
  }
  return text + "END_TABLE\n";
}

class ZemImportTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Импорт", kMapEkatte);
    for (const int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid}) ASSERT_TRUE(doc_->GetLayer(lid, true));
  }

  std::string Write(const std::string& name, const std::string& utf8) {
    return import_test::WriteFile(dir_, name, utf8);
  }
  std::unique_ptr<CZEMImport> Make(const std::string& path) {
    return std::make_unique<CZEMImport>(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false,
                                        false);
  }
  // The file imported, with the pre-pass when asked for.
  void Import(const std::string& name, const std::string& text, bool prePass = false) {
    const std::string path = Write(name, text);
    auto import = Make(path);
    std::unique_ptr<CZEMHistParser> parser;
    if (prePass) {
      parser = std::make_unique<CZEMHistParser>(path, &progress_, nullptr);
      parser->Execute();
      ASSERT_TRUE(import->AttachPrePass(*parser));
    }
    import->Execute();
  }

  std::string Sql(int lid, const std::string& sql) { return One(doc_->RegisterOf(lid)->Database, sql); }
  std::vector<std::string> All(int lid, const std::string& sql) { return Rows(doc_->RegisterOf(lid)->Database, sql); }
  std::vector<std::string> SemTexts() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_.SemErrors) texts.push_back(std::to_string(e.severity) + " " + e.text);
    return texts;
  }
  bool Said(const std::string& text) const {
    const auto all = SemTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  std::string Errors() const {
    std::string all;
    for (const std::string& t : SemTexts()) all += t + "\n";
    return all;
  }
  // Formed polygons and chains of a layer.
  int FormedPolygons(int lid) {
    TPrimitivePG* pg = doc_->Map.GetLayer(lid)->Get_PG();
    int formed = 0;
    for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext()) formed += pg->Get_IsFormed() ? 1 : 0;
    return formed;
  }
  int Chains(int lid) {
    TPrimitiveCH* ch = doc_->Map.GetLayer(lid)->Get_CH();
    int count = 0;
    for (bool row = ch->FindFirst(kArea, 1, nullptr); row; row = ch->FindNext()) ++count;
    return count;
  }
  static std::string Day(int year, int month, int day) {
    return std::to_string(static_cast<long long>(formatbank::EncodeDate(year, month, day)->value));
  }

  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TImportFiltersEx filters_;
  TImportErrorLists lists_{"in.zem"};
  CErrorMngrImpl sink_{lists_};
};

// --- the registers of the target ------------------------------------------------------------------

TEST_F(ZemImportTest, TablesFillThePropertyRegisters) {
  Import("registers.zem", Header(kMapEkatte) + kCadaster + kRegisters);
  const std::string street = Sql(kCadastreLid, "SELECT ID FROM Ulici WHERE CodUlic = 3");
  const std::string locality = Sql(kCadastreLid, "SELECT ID FROM Mestnosti WHERE CodMest = 12");
  EXPECT_EQ("Ливадите", Sql(kCadastreLid, "SELECT Name FROM Mestnosti WHERE CodMest = 12"));
  // MIK texts converted, ADDRNUM and NOMER1 too; areas from decares.
  EXPECT_EQ("12А|стар|1500.0|2|3|4|" + street + "|" + locality + "|3|1|1|2|" + Day(2000, 1, 1),
            Sql(kCadastreLid,
                "SELECT ADDRNUM, OLDIDENT, printf('%.1f', DOCAREA), VIDT, NTP, VIDS, ULIC, MESTNOST, KAT, WTYPE, "
                "VAVOD, ZAKON, CAST(REGDATE AS INTEGER) FROM IMOTI WHERE IDENTI = 5 AND IDENTN = 0"));
  // "0" is no address number, an empty DOCAREA 0, an empty KAT 0; a locality code that is no
  // number is a renumbered placeholder; a blank ZAKON is 1.
  EXPECT_EQ("|0.0|0|1|---", Sql(kCadastreLid,
                                "SELECT I.ADDRNUM, printf('%.1f', I.DOCAREA), I.KAT, I.ZAKON, M.Name "
                                "FROM IMOTI I JOIN Mestnosti M ON M.ID = I.MESTNOST WHERE I.IDENTI = 6"));
  EXPECT_TRUE(Said("1 Кнфликт с номера на местност ab - преномерирана.")) << Errors();
  EXPECT_EQ("(0 rows)", Sql(kCadastreLid, "SELECT ID FROM Mestnosti WHERE CodMest IS NULL"));
  // The building keeps its common part only, its old number from MIK too, and takes its year.
  EXPECT_EQ("4|ст.3|2|3|" + Day(1975, 1, 1) + "|4|5",
            Sql(kCadastreLid,
                "SELECT VIDS, OLDIDENT, CONSTR, FUNC, CAST(GOD AS INTEGER), ET, ET1 FROM IMOTI WHERE IDENTN = 1"));
  EXPECT_TRUE(Said("2 Нама графични данни за този имот.")) << Errors();
  EXPECT_EQ("(0 rows)", Sql(kCadastreLid, "SELECT ID FROM IMOTI WHERE IDENTM = 2"));
  // Land data for a building: the database refuses it.
  EXPECT_TRUE(Said("2 Неправилен номер на имот: 1.5.1.0")) << Errors();
  EXPECT_EQ("NULL|NULL", Sql(kCadastreLid, "SELECT quote(KAT), quote(WTYPE) FROM IMOTI WHERE IDENTN = 1"));
}

TEST_F(ZemImportTest, TablesFillOwnersDocumentsRightsRestrictionsAndEasements) {
  Import("registers.zem", Header(kMapEkatte) + kCadaster + kRegisters);
  const std::string street = Sql(kCadastreLid, "SELECT ID FROM Ulici WHERE CodUlic = 3");
  EXPECT_EQ("Иван Петров|BG|68134|1000|" + street + "|5|2|1|ул. Витоша 5",
            Sql(kCadastreLid,
                "SELECT NAME, COUNTRY, EKNM, ZIP, ULIC, ADDRNUM, ADDRET, SUBTYPE, FULLADDR FROM Persons "
                "WHERE PERSON = '8001011234'"));
  // Named only by a right whose row stops: the bare owner and document stay.
  EXPECT_EQ("", Sql(kCadastreLid, "SELECT NAME FROM Persons WHERE PERSON = '9001011234'"));
  EXPECT_EQ("0|", Sql(kCadastreLid, "SELECT DOCTYPE, DOCNUM FROM DOCS WHERE DOCCOD = 13"));
  EXPECT_TRUE(Said("1 Таблица PERSONS, колона NSTATE: картата няма място за нея, не е въведена в 1 ред")) << Errors();
  EXPECT_TRUE(Said("2 Липсва дата на регистрация на правото.")) << Errors();
  const std::string issuer = Sql(kCadastreLid, "SELECT ID FROM Izdateli WHERE CodIzd = 7");
  EXPECT_EQ("5|12|" + issuer, Sql(kCadastreLid, "SELECT DOCTYPE, DOCNUM, IZDATEL FROM DOCS WHERE DOCCOD = 11"));
  // Rights: their VIDS from the property at the end, ideal parts, areas, end dates, types.
  EXPECT_EQ((std::vector<std::string>{
                "5|7001011234|1|NULL|NULL|4|NULL",
                "5|8001011234|1|1|2.0|4|1500.0",
                "5|8001011234|12|NULL|NULL|4|2500.0",
                "6|8001011234|10|NULL|NULL|0|3000.0",
            }),
            All(kCadastreLid,
                "SELECT I.IDENTI, P.PERSON, R.PRAVOTYPE, quote(R.CHPART), quote(R.ZNPART), R.VIDS, "
                "quote(R.DOCAREA) FROM PRAVA R JOIN IMOTI I ON I.ID = R.IMOT_ID "
                "JOIN Persons P ON P.ID = R.PERSON_ID ORDER BY 1, 2, 3"))
      << Errors();
  EXPECT_EQ(Day(2011, 3, 15), Sql(kCadastreLid, "SELECT CAST(ENDDATE AS INTEGER) FROM PRAVA WHERE PRAVOTYPE = 12"));
  EXPECT_EQ("3", Sql(kCadastreLid, "SELECT PRIDOBIVANE FROM PRAVA WHERE CHPART = 1"));
  // A right in conflict is stored, with a warning.
  EXPECT_TRUE(Said("1 Правото на собственик 7001011234 върху имот 1.5.0.0 е в конфликт с вече съществуващи права."))
      << Errors();
  // The restriction: no end document for DOCCOD1 0, no status for "3"; the easement's area as given.
  EXPECT_EQ("4|0|NULL", Sql(kCadastreLid, "SELECT OGRTYPE, ENDDOC, quote(STATUS) FROM OGR"));
  EXPECT_EQ("12.5|3.5|2", Sql(kCadastreLid, "SELECT AREA, WIDTH, SERVTYPE FROM SERVITUTI"));
}

// What of the rows the map has no place for is said once per column at the end, with its rows:
// a building's land classes, the municipal columns of the land data, a restriction's state the
// format does not know.
TEST_F(ZemImportTest, ValuesTheMapHasNoPlaceForAreSaidWithTheirRows) {
  std::string registers = kRegisters;
  // The first land data's municipal values and kind of disposal given; the others' 0 or blank.
  const std::string municipal = "01.01.2000, ,0,0,\"\",\"\", ,";
  ASSERT_NE(registers.find(municipal), std::string::npos);
  registers.replace(registers.find(municipal), municipal.size(), "01.01.2000, ,1500.50,12.25,\"\",\"\",\"3\",");
  Import("registers.zem", Header(kMapEkatte) + kCadaster + registers);
  for (const char* line : {
           "1 Таблица IMOTI, колона VIDT: картата я води само за поземлен имот, не е въведена в 1 ред",
           "1 Таблица IMOTI, колона NTP: картата я води само за поземлен имот, не е въведена в 1 ред",
           "1 Таблица ZEMIMOTI, колона STOJNOST: картата няма място за нея, не е въведена в 1 ред",
           "1 Таблица ZEMIMOTI, колона DANOCENKA: картата няма място за нея, не е въведена в 1 ред",
           "1 Таблица ZEMIMOTI, колона TYPRAZP: картата няма място за нея, не е въведена в 1 ред",
           "1 Таблица OGR, колона STATUS: състоянието не е 1 или 2, не е въведена в 1 ред",
       })
    EXPECT_TRUE(Said(line)) << line << "\n" << Errors();
  // A blank is no value, nor is a municipal value of 0.
  for (const char* column : {"PREMAH", "PROM", "DATATYPE"})
    for (const std::string& text : SemTexts()) EXPECT_EQ(text.find(std::string("колона ") + column), std::string::npos);
}

// With the pre-pass each row goes to the database of its property's kind: what of it is not kept
// is said once per row still, a history property's restriction too.
TEST_F(ZemImportTest, WithThePrePassWhatIsNotKeptIsCountedOncePerRow) {
  std::string file = KindsFile();
  const std::string status = "11,0,\"1\",01.05.2003";
  ASSERT_NE(file.find(status), std::string::npos);
  file.replace(file.find(status), status.size(), "11,0,\"7\",01.05.2003");
  Import("kinds.zem", Header(kMapEkatte) + file + AnyRows(formatbank::zemHISTORY, 2), true);
  EXPECT_TRUE(Said("1 Таблица OGR, колона STATUS: състоянието не е 1 или 2, не е въведена в 1 ред")) << Errors();
  EXPECT_TRUE(Said("1 Таблица HISTORY: картата няма място за нея, не е въведена в 2 реда")) << Errors();
  EXPECT_EQ("1", Sql(kOldCadastreLid, "SELECT COUNT(*) FROM OGR WHERE STATUS IS NULL")) << Errors();
}

// A row of the tables of the municipal land registers and of the history, which have no register
// here: one line per table with its rows, none of a table without rows.
TEST_F(ZemImportTest, TablesWithoutARegisterAreSaidWithTheirRows) {
  using namespace formatbank;
  const struct {
    int table;
    int rows;
    const char* said;
  } cases[] = {
      {zemACTS, 1, "1 ред"},      {zemIPOTEKI, 2, "2 реда"},  {zemTEJESTI, 1, "1 ред"},  {zemHISTORY, 3, "3 реда"},
      {zemNISKINIVA, 1, "1 ред"}, {zemPROTOCOL, 1, "1 ред"},  {zemREMARKS, 2, "2 реда"}, {zemDOCS1, 1, "1 ред"},
      {zemOPERATORI, 1, "1 ред"}, {zemPROTOCOL1, 0, nullptr}, {zemDOCTYPE, 2, "2 реда"}, {zemSKICI, 1, "1 ред"},
      {zemPROMENI, 1, "1 ред"},   {zemGORIMOTI, 4, "4 реда"},
  };
  std::string tables;
  for (const auto& c : cases) tables += AnyRows(c.table, c.rows);
  Import("unregistered.zem", Header(kMapEkatte) + kCadaster + tables);
  for (const auto& c : cases) {
    const std::string table = std::string("Таблица ") + ZemTables()[c.table].name + ":";
    const std::vector<std::string> texts = SemTexts();
    const auto lines = std::count_if(texts.begin(), texts.end(),
                                     [&](const std::string& t) { return t.find(table) != std::string::npos; });
    if (c.said == nullptr) {
      EXPECT_EQ(0, lines) << table << "\n" << Errors();
      continue;
    }
    EXPECT_TRUE(Said("1 " + table + " картата няма място за нея, не е въведена в " + c.said)) << table << "\n"
                                                                                              << Errors();
    EXPECT_EQ(1, lines) << table << "\n" << Errors();
  }
}

// The map of the restrictions and contracts says which right columns their rows fill: each one
// the map joins to a column of the table is filled in the right its row makes.
TEST_F(ZemImportTest, RestrictionsAndContractsFillTheRightColumnsTheirMapNames) {
  std::string registers = kRegisters;
  const std::string openContract = "01.04.2003, ,3,";
  ASSERT_NE(registers.find(openContract), std::string::npos);
  registers.replace(registers.find(openContract), openContract.size(), "01.04.2003,01.04.2013,3,");
  Import("registers.zem", Header(kMapEkatte) + kCadaster + registers);
  const struct {
    const char* table;
    int pravotype;
  } cases[] = {{"RESTRICTIONS", 12}, {"DOGOVORI", 10}};
  for (const auto& c : cases) {
    int named = 0;
    for (const column_maps::ColumnRow& row : column_maps::ZemMap().Table(c.table).rows) {
      if (row.column.empty() || row.field == nullptr) continue;
      if (std::string_view(row.registerTable) != "PRAVA") continue;
      ++named;
      const std::string column(row.column.name());
      EXPECT_EQ("1", Sql(kCadastreLid, "SELECT count(*) FROM PRAVA WHERE PRAVOTYPE = " + std::to_string(c.pravotype) +
                                           " AND " + column + " IS NOT NULL AND " + column + " <> 0"))
          << c.table << " -> PRAVA." << column << "\n"
          << Errors();
    }
    EXPECT_GT(named, 0) << c.table;
  }
}

// The gates of the extended filter: semantic data holds back every table, the owners' flag the
// owners' rows, the rights' flag the three right tables; the other four flags are not read.
TEST_F(ZemImportTest, TheExtendedFilterGatesTheTables) {
  const struct {
    int flag;
    const char* counts;  // named owners, owners, rights, restrictions, localities
  } cases[] = {{-1, "1|3|4|1|2"},
               {TImportFilters::kSemanticData, "0|0|0|0|0"},
               {TImportFiltersEx::kOwners, "0|3|4|1|2"},
               {TImportFiltersEx::kRights, "1|1|0|1|2"},
               {15, "1|3|4|1|2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    doc_ = &NewMap("Филтър" + std::to_string(c.flag), kMapEkatte);
    filters_ = TImportFiltersEx();
    if (c.flag >= 0) filters_.ExFlag(c.flag) = false;
    Import("gated" + std::to_string(c.flag) + ".zem", Header(kMapEkatte) + kCadaster + kRegisters);
    EXPECT_EQ(c.counts, Sql(kCadastreLid,
                            "SELECT (SELECT COUNT(*) FROM Persons WHERE NAME <> ''), (SELECT COUNT(*) FROM Persons), "
                            "(SELECT COUNT(*) FROM PRAVA), (SELECT COUNT(*) FROM OGR), "
                            "(SELECT COUNT(*) FROM Mestnosti)"));
    // The graphics come whatever the table flags say.
    EXPECT_EQ(3, FormedPolygons(kCadastreLid));
  }
}

// Contract rights take their type from their document whichever table comes first.
TEST_F(ZemImportTest, ContractTypesInBothOrdersOfTheTables) {
  const std::string docs = Table("DOCS", {"12,\"501\",\"1\",02.03.2002,\"\",\"\",\"\",\"\",03.03.2002",
                                          "14,\"15\",\"2\",02.03.2002,\"\",\"\",\"\",\"\",03.03.2002",
                                          "15,\"502\",\"3\",02.03.2002,\"\",\"\",\"\",\"\",03.03.2002"});
  const std::string contracts = Table(
      "DOGOVORI",
      {"1,5,0,0,\"8001011234\",12,01.04.2003, ,3,01.04.2003", "1,5,0,0,\"8001011234\",14,01.04.2003, ,3,01.04.2003",
       "1,5,0,0,\"8001011234\",15,01.04.2003, ,3,01.04.2003", "1,5,0,0,\"8001011234\",99,01.04.2003, ,3,01.04.2003"});
  const struct {
    const char* name;
    bool docsFirst;
    const char* wrongType;
  } cases[] = {
      {"docs-first", true, "2 Липсва документ или грешен тип на документ за Договор. Код на документ 14, Имот 1.5.0.0"},
      {"contracts-first", false, "2 Грешен тип на документ за Договор. Код на документа: 14"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc_ = &NewMap(c.name, kMapEkatte);
    lists_.SemErrors.SetCount(0);
    Import(std::string(c.name) + ".zem",
           Header(kMapEkatte) + kCadaster + (c.docsFirst ? docs + contracts : contracts + docs));
    EXPECT_EQ((std::vector<std::string>{"12|10", "14|0", "15|7", "99|0"}),
              All(kCadastreLid, "SELECT D.DOCCOD, R.PRAVOTYPE FROM PRAVA R JOIN DOCS D ON D.ID = R.REGDOC ORDER BY 1"));
    EXPECT_TRUE(Said(c.wrongType)) << Errors();
    EXPECT_TRUE(Said("2 Липсва документ или грешен тип на документ за Договор. Код на документ 99, Имот 1.5.0.0"))
        << Errors();
  }
}

TEST_F(ZemImportTest, RowsThatNameNoPropertyOrNoDocument) {
  Import("edges.zem", Header(kMapEkatte) + kCadaster +
                          Table("ZEMIMOTI", {"1,7,0,\"3\",\"1\",\"\",\"\",T, , ,0,0,\"\",\"\", ,\"\""}) +
                          Table("DOCS", {" ,\"5\",\"1\",02.03.2002,\"\",\"\",\"\",\"\",03.03.2002"}) +
                          Table("OGR", {"1,5,0,\"4\", ,0,\" \",01.05.2003, ", "1,9,0,\"4\",11,0,\"1\",01.05.2003, "}) +
                          Table("SERV", {"1,5,0,1,9,0,\"2\",1,1,11,01.06.2003"}));
  EXPECT_TRUE(Said("2 Имотът не е въведен.")) << Errors();
  // An empty DOCCOD makes no document, neither from DOCS nor from a restriction.
  EXPECT_EQ("0", Sql(kCadastreLid, "SELECT COUNT(*) FROM DOCS"));
  EXPECT_EQ("0|0|0", Sql(kCadastreLid, "SELECT REGDOC, ENDDOC, STATUS FROM OGR"));
  EXPECT_EQ("0", Sql(kCadastreLid, "SELECT COUNT(*) FROM SERVITUTI"));
}

// A bare document the database refuses ends its row, reported, and the next rows go on.
TEST_F(ZemImportTest, ARefusedBareDocumentEndsOnlyItsRow) {
  db::Query refuse(doc_->RegisterOf(kCadastreLid)->Database,
                   "CREATE TRIGGER refuse_66 BEFORE INSERT ON DOCS WHEN NEW.DOCCOD = 66 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  refuse.exec();
  Import("refused.zem",
         Header(kMapEkatte) + kCadaster +
             Table("OGR", {"1,5,0,\"4\",66,0,\"1\",01.05.2003, ", "1,5,0,\"3\",11,0,\"1\",01.05.2003, "}) +
             Table("SERV", {"1,5,0,1,6,0,\"2\",1,1,66,01.06.2003", "1,5,0,1,6,0,\"3\",1,1,11,01.06.2003"}) +
             Table("SOBSTVENOST", {"1,5,0,0,\"8001011234\",66,1,1, ,\"\",\"\",\"\", ,01.03.2002",
                                   "1,6,0,0,\"8001011234\",11,1,1, ,\"\",\"\",\"\", ,01.03.2002"}));
  EXPECT_EQ("3", Sql(kCadastreLid, "SELECT GROUP_CONCAT(OGRTYPE) FROM OGR"));
  EXPECT_EQ("3", Sql(kCadastreLid, "SELECT GROUP_CONCAT(SERVTYPE) FROM SERVITUTI"));
  EXPECT_EQ("6", Sql(kCadastreLid, "SELECT GROUP_CONCAT(I.IDENTI) FROM PRAVA R JOIN IMOTI I ON I.ID = R.IMOT_ID"));
  int refusals = 0;
  for (const std::string& text : SemTexts()) refusals += text.find("refused") != std::string::npos ? 1 : 0;
  EXPECT_EQ(3, refusals) << Errors();
}

TEST_F(ZemImportTest, SelfContainedObjectsOfRights) {
  Import("objects.zem", Header(kMapEkatte) + kCadaster +
                            Table("IMOTI", {"1000501,1,5,1,9,9,4, ," + Mik("7") + ",\"\", "}) +
                            Table("SOBSTVENOST", {"1,5,1,3,\"8001011234\",11,1,2, ,\"\",\"\",\"\", ,01.03.2002",
                                                  "1,5,1,3,\"7001011234\",11,1,2, ,\"\",\"\",\"\", ,01.03.2002",
                                                  "1,5,1,4,\"7001011234\",11,1,1, ,\"\",\"\",\"\", ,01.03.2002"}));
  // The object is made by its first right, copying the building's address, and found by the next.
  EXPECT_EQ((std::vector<std::string>{"3|7|2", "4|7|1"}),
            All(kCadastreLid,
                "SELECT I.IDENTA, I.ADDRNUM, COUNT(*) FROM PRAVA R JOIN IMOTI I ON I.ID = R.IMOT_ID "
                "GROUP BY I.ID ORDER BY 1"));
  // VIDS comes from IMOTI rows only: rights on objects keep 0.
  EXPECT_EQ("0", Sql(kCadastreLid, "SELECT DISTINCT VIDS FROM PRAVA"));
}

// --- forest sub-compartments ------------------------------------------------------------------------

TEST_F(ZemImportTest, ALesoBlockWithItsSubCompartments) {
  const std::string leso =
      Block("LESO", Square(1, 0, 0) + Square(2, 200, 0) + Contour("11", 50, 50, "1") + Contour("12", 250, 50, "2"));
  Import("forest.zem", Header(kMapEkatte) + leso +
                           Table("PODOTDELI", {"11," + Mik("а") + ",5," + Mik(" б ") + ",1,2,3,1,2,3,7,10,20,300,1",
                                               "12," + Mik("г") + ",8," + Mik("д") + ", , , , , , , ,10,20,300, ",
                                               "11," + Mik("а") + ",6," + Mik(" в ") + ",1,2,3,1,2,3,40,11,21,301,2.5",
                                               "13,\"x\",1,\"y\",1,1,1,1,1,1,1,1,1,1,1"}));
  // The placeholder rows of the two contours are rewritten, the first twice; empty columns are
  // null, an empty DOCAREA 0.
  EXPECT_EQ(
      (std::vector<std::string>{"а|6|в|1|2|3|1|2|3|40.0|11.0|21.0|301.0|2.5",
                                "г|8|д|NULL|NULL|NULL|NULL|NULL|NULL|NULL|10.0|20.0|300.0|0.0"}),
      Rows(doc_->RegisterOf(kForestryLid)->Database,
           "SELECT DL, OTDEL, PODOTDEL, quote(VT), quote(VIDGORA), quote(VIDPOD), quote(PROIZHOD), quote(PREDNA), "
           "quote(DVID), quote(WASR), quote(WISO), quote(DIAM), quote(ZAPAS), quote(DOCAREA) "
           "FROM PODOTDELI ORDER BY DL"));
  EXPECT_TRUE(Said("2 Нама графични данни за този имот.")) << Errors();
}

// --- the history and project pre-pass ---------------------------------------------------------------

// Properties 1.5 (actual), 1.6 (history) and 1.7 (project) side by side, each pair sharing its
// boundary line: 2 between 1.5 and 1.6, 4 between 1.6 and 1.7.
const std::string kKinds = zem_text::KindsFile();

TEST_F(ZemImportTest, ThePrePassPlacesPolygonsLinesAndRowsByKind) {
  // Identifiers of the history database run ahead of the target's: each keeps its own.
  TSDPersonData early;
  early.person = "0000000001";
  doc_->RegisterOf<CSDCadaster>(kOldCadastreLid)->Persons().AddPerson(early);
  Import("kinds.zem", Header(kMapEkatte) + kKinds, true);
  const struct {
    int lid;
    int polygons, chains;
    const char* property;
  } layers[] = {{kCadastreLid, 1, 2, "5"}, {kOldCadastreLid, 1, 4, "6"}, {kProjectCadastreLid, 1, 2, "7"}};
  for (const auto& l : layers) {
    SCOPED_TRACE(l.lid);
    EXPECT_EQ(l.polygons, FormedPolygons(l.lid));
    EXPECT_EQ(l.chains, Chains(l.lid));
    EXPECT_EQ(l.property, Sql(l.lid, "SELECT IDENTI FROM IMOTI"));
    // The row's owner, document and locality are those of its own database; VIDS its property's.
    EXPECT_EQ(std::string(l.property) + "|8001011234|Иван|11|Ливадите|" + std::to_string(std::stoi(l.property) - 1),
              Sql(l.lid,
                  "SELECT I.IDENTI, P.PERSON, P.NAME, D.DOCCOD, M.Name, R.VIDS FROM PRAVA R "
                  "JOIN IMOTI I ON I.ID = R.IMOT_ID JOIN Persons P ON P.ID = R.PERSON_ID "
                  "JOIN DOCS D ON D.ID = R.REGDOC JOIN Mestnosti M ON M.ID = I.MESTNOST"));
  }
  EXPECT_EQ("1", Sql(kOldCadastreLid, "SELECT COUNT(*) FROM OGR"));
  EXPECT_EQ("0", Sql(kCadastreLid, "SELECT COUNT(*) FROM OGR"));
  EXPECT_NE(Sql(kCadastreLid, "SELECT ID FROM Persons WHERE PERSON = '8001011234'"),
            Sql(kOldCadastreLid, "SELECT ID FROM Persons WHERE PERSON = '8001011234'"));
}

TEST_F(ZemImportTest, LocalitiesAndIssuersGoToEveryDatabase) {
  Import("named.zem",
         Header(kMapEkatte) + kKinds +
             Table("MESTNOSTI", {"\"12\"," + Mik("Ливадите нови"), "\"x\"," + Mik("Друга"), "\"13\",\"\""}) +
             Table("IZDATELI", {"\"7\"," + Mik("Нотариус"), "\"7\"," + Mik("Съд"), "\"y\"," + Mik("Община")}),
         true);
  for (const int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid}) {
    SCOPED_TRACE(lid);
    // A second row of a code edits the first; a locality code that is no number adds nothing.
    EXPECT_EQ((std::vector<std::string>{"12|Ливадите нови"}), All(lid, "SELECT CodMest, Name FROM Mestnosti"));
    // An issuer's code that is no number is 0.
    EXPECT_EQ((std::vector<std::string>{"0|Община", "7|Съд"}),
              All(lid, "SELECT CodIzd, Name FROM Izdateli ORDER BY 1"));
  }
  EXPECT_TRUE(Said("2 Празно име на местност.")) << Errors();
  EXPECT_TRUE(Said("2 Невалиден код на местност x.")) << Errors();
}

// The forest block numbers its lines and contours on its own: a history number of the cadastre
// does not move them.
TEST_F(ZemImportTest, ThePrePassLeavesTheLesoBlockAlone) {
  Import("kinds-leso.zem",
         Header(kMapEkatte) + Block("LESO", Square(3, 0, 500) + Contour("1000600", 50, 550, "3")) + kKinds +
             Table("PODOTDELI", {"1000600,\"a\",5,\"b\",1,2,3,1,2,3,7,10,20,300,1"}),
         true);
  EXPECT_EQ(1, FormedPolygons(kForestryLid));
  EXPECT_EQ(1, Chains(kForestryLid));
  EXPECT_EQ(4, Chains(kOldCadastreLid)) << "the forest line 3 is not the history line 3";
  EXPECT_EQ("a|5", One(doc_->RegisterOf(kForestryLid)->Database, "SELECT DL, OTDEL FROM PODOTDELI"));
}

TEST_F(ZemImportTest, WithoutThePrePassEveryRowGoesToTheTarget) {
  Import("kinds.zem", Header(kMapEkatte) + kKinds);
  EXPECT_EQ(3, FormedPolygons(kCadastreLid));
  EXPECT_EQ(6, Chains(kCadastreLid));
  EXPECT_EQ((std::vector<std::string>{"5", "6", "7"}), All(kCadastreLid, "SELECT IDENTI FROM IMOTI ORDER BY 1"));
  EXPECT_EQ("3", Sql(kCadastreLid, "SELECT COUNT(*) FROM PRAVA"));
  for (const int lid : {kOldCadastreLid, kProjectCadastreLid}) {
    EXPECT_EQ(0, Chains(lid)) << lid;
    EXPECT_EQ("0|0|0", Sql(lid,
                           "SELECT (SELECT COUNT(*) FROM IMOTI), (SELECT COUNT(*) FROM PRAVA), "
                           "(SELECT COUNT(*) FROM Persons)"))
        << lid;
  }
}

TEST_F(ZemImportTest, ThePrePassLearnsKindsAndReportsARepeatedContour) {
  const std::string path =
      Write("repeat.zem",
            Header(kMapEkatte) +
                Block("CADASTER", Square(1, 0, 0) + Contour("1000500", 50, 50, "1") + Contour("1000500", 60, 60, "1")) +
                Block("LESO", Square(1, 0, 0) + Contour("1000600", 50, 50, "1")) +
                Table("ZEMIMOTI", {"1,5,0,\"3\",\"1\",\"\",\"7\",T, , ,0,0,\"\",\"\", ,\"\""}) +
                Table("IMOTI", {"1000500,1,5,0,1,1,4, ,\"\",\"\",1", "1000600,1,6,0,1,1,4, ,\"\",\"\",1"}) +
                Table("ZEMIMOTI", {"1,6,0,\"3\",\"1\",\"\",\"7\",T, , ,0,0,\"\",\"\", ,\"\""}));
  CZEMHistParser parser(path, nullptr, nullptr);
  parser.Execute();
  ASSERT_TRUE(parser.Finished());
  // The ZEMIMOTI row before its IMOTI row changes nothing; the LESO contour is not recorded.
  EXPECT_EQ(zem_prepass::kActual, *parser.ContourKinds.Find(1000500));
  EXPECT_EQ(CZEMHistParser::KindMap::EmptyItem(), parser.ContourKinds.Find(1000600));
  EXPECT_EQ(zem_prepass::kActual, *parser.LineKinds.Find(1));
  ASSERT_EQ(1u, parser.RepeatedContours().size());
  auto import = Make(path);
  ASSERT_TRUE(import->AttachPrePass(parser));
  ASSERT_EQ(1, lists_.GraphErrors.Count());
  EXPECT_EQ("Контур с номер 1000500 се среща повече от веднъж; всички контури с този номер са от вида на първия.",
            lists_.GraphErrors[0].text);
}

TEST_F(ZemImportTest, AStoppedPrePassLeavesTheMapAsItWas) {
  const std::string path = Write("stopped.zem", Header(kMapEkatte) + kKinds);
  const auto before = import_test::Snapshot(*doc_, {kCadastreLid, kOldCadastreLid, kProjectCadastreLid});
  {
    ScriptedProgress stopping;
    stopping.stopAtQuestion = 2;
    CZEMHistParser parser(path, &stopping, nullptr);
    parser.Execute();
    EXPECT_FALSE(parser.Finished());
    auto import = Make(path);
    EXPECT_FALSE(import->AttachPrePass(parser));
  }
  EXPECT_EQ(before, import_test::Snapshot(*doc_, {kCadastreLid, kOldCadastreLid, kProjectCadastreLid}));
}

// --- exchange files and a second import --------------------------------------------------------------

TEST_F(ZemImportTest, TheReadersSampleFilesImportWithTheirProblemsReported) {
  // Kept with the exchange library's tests and linked beside the test programs.
  const std::filesystem::path data = ExecutableFolder() / "formatbank_test_data";
  {
    auto import = Make((data / "all_tables.zem").string());
    import->Execute();
  }
  EXPECT_TRUE(Said("2 Нама графични данни за този имот.")) << Errors();
  EXPECT_TRUE(Said("2 Имотът не е въведен.")) << Errors();
  EXPECT_EQ("b|BG", Sql(kCadastreLid, "SELECT NAME, COUNTRY FROM Persons WHERE PERSON = 'a'"));
  EXPECT_EQ("0", Sql(kCadastreLid, "SELECT DOCTYPE FROM DOCS WHERE DOCCOD = 22"));
  lists_.SemErrors.SetCount(0);
  doc_ = &NewMap("Експорт", kMapEkatte);
  {
    auto import = Make((data / "export.zem").string());
    import->Execute();
  }
  EXPECT_EQ("8001011234", Sql(kCadastreLid, "SELECT PERSON FROM Persons"));
  EXPECT_EQ("1|0", Sql(kCadastreLid, "SELECT DOCCOD, DOCTYPE FROM DOCS"));
  EXPECT_EQ("(0 rows)", Sql(kCadastreLid, "SELECT ID FROM IMOTI WHERE IDENTI = 2"));
  EXPECT_TRUE(Said("2 Нама графични данни за този имот.")) << Errors();
}

TEST_F(ZemImportTest, ASecondImportIntoTheSameMap) {
  Import("first.zem", Header(kMapEkatte) + kCadaster + kRegisters);
  const auto persons = All(kCadastreLid, "SELECT PERSON, NAME FROM Persons ORDER BY 1");
  lists_.SemErrors.SetCount(0);
  Import("second.zem", Header(kMapEkatte) + Block("CADASTER", "") + kRegisters);
  // Owners already in the map are found, reported and rewritten; none is doubled.
  EXPECT_EQ(persons, All(kCadastreLid, "SELECT PERSON, NAME FROM Persons ORDER BY 1"));
  EXPECT_TRUE(
      Said("2 Вече съществува собственик с ЕГН/БУЛСТАТ 8001011234. Данните ще се въведат за "
           "съществуващия собственик"))
      << Errors();
  EXPECT_EQ((std::vector<std::string>{"5|0", "5|1", "6|0"}),
            All(kCadastreLid, "SELECT IDENTI, IDENTN FROM IMOTI ORDER BY 1, 2"));
  EXPECT_EQ("Ливадите", Sql(kCadastreLid, "SELECT GROUP_CONCAT(Name) FROM Mestnosti WHERE CodMest = 12"));
  // The locality code that is no number is renumbered as the first time, onto the same placeholder.
  EXPECT_TRUE(Said("1 Кнфликт с номера на местност ab - преномерирана.")) << Errors();
  EXPECT_EQ("1|13", Sql(kCadastreLid,
                        "SELECT COUNT(*), MAX(M.CodMest) FROM Mestnosti M JOIN IMOTI I ON I.MESTNOST = M.ID "
                        "WHERE M.Name = '---' AND I.IDENTI = 6"));
  EXPECT_EQ("1", Sql(kCadastreLid, "SELECT COUNT(*) FROM Mestnosti WHERE Name = '---'"));
}

// The same file of registers twice into the map that holds its properties: the owners,
// documents, issuers, rights, restrictions and easements it names are the register's already
// after the first time, so the second adds and rewrites none of their rows, in any database.
TEST_F(ZemImportTest, TheSameFileTwiceLeavesTheRegistersOfOnce) {
  const std::vector<int> lids = {kCadastreLid, kOldCadastreLid, kProjectCadastreLid};
  Import("map.zem", Header(kMapEkatte) + kCadaster + kRegisters);
  // A document whose issuer has no row of its own in the file.
  const std::string text = Header(kMapEkatte) + Block("CADASTER", "") + kRegisters +
                           Table("DOCS", {"15,\"15\",\"16\",02.02.2004,\"\",\"\",\"\",\"20\",03.02.2004"});
  lists_.SemErrors.SetCount(0);
  Import("same.zem", text);
  const import_test::Tables once = import_test::Snapshot(*doc_, lids);
  const std::vector<std::string> said = import_test::SortedReports(lists_);
  lists_.SemErrors.SetCount(0);
  Import("same.zem", text);
  const import_test::Tables twice = import_test::Snapshot(*doc_, lids);
  // The rights held are the rows' own, met and rewritten, not refused as doubles.
  EXPECT_EQ(said, import_test::SortedReports(lists_));
  EXPECT_TRUE(
      import_test::Severities(lists_, "Вече съществува право на този собственик върху този имот с този документ.")
          .empty())
      << Errors();
  for (const int lid : lids)
    for (const char* table : {"DOCS", "Izdateli", "PRAVA", "Persons", "OGR", "SERVITUTI"}) {
      const auto held = once.find("S" + std::to_string(lid) + "/" + table);
      if (held != once.end()) {
        EXPECT_EQ(held->second, twice.at(held->first)) << held->first;
      }
    }
  EXPECT_EQ(5u, once.at("S0/DOCS").size());
  EXPECT_EQ("---|20", Sql(kCadastreLid,
                          "SELECT I.Name, I.CodIzd FROM DOCS D JOIN Izdateli I ON I.ID = D.IZDATEL "
                          "WHERE D.DOCCOD = 15"));
  EXPECT_EQ(4u, once.at("S0/PRAVA").size());
  EXPECT_EQ(1u, once.at("S0/SERVITUTI").size());
}

// A right one file states twice is refused the second time, and the first row stays as it was:
// only a right the register held before the run is met and rewritten.
TEST_F(ZemImportTest, ARightOneFileStatesTwiceIsRefusedTheSecondTime) {
  std::string registers = kRegisters;
  const std::string other = "\"7001011234\",11, , ,", again = "\"8001011234\",11,1,3,";
  registers.replace(registers.find(other), other.size(), again);
  Import("twice.zem", Header(kMapEkatte) + kCadaster + registers);
  EXPECT_FALSE(
      import_test::Severities(lists_, "Вече съществува право на този собственик върху този имот с този документ.")
          .empty())
      << Errors();
  EXPECT_EQ(
      "1|2",
      Sql(kCadastreLid,
          "SELECT R.CHPART, R.ZNPART FROM PRAVA R JOIN IMOTI I ON I.ID = R.IMOT_ID JOIN DOCS D ON D.ID = R.REGDOC "
          "JOIN Persons P ON P.ID = R.PERSON_ID WHERE I.IDENTI = 5 AND I.IDENTN = 0 "
          "AND P.PERSON = '8001011234' AND D.DOCCOD = 11"))
      << Errors();
}

// The whole file again into the map it came from, with and without the pre-pass: its lines,
// polygons and rows are the map's already, so every layer and register keeps one of each. Each
// line is refused as the duplicate it is, at its line of the file; the properties, restrictions
// and easements are met, not refused.
TEST_F(ZemImportTest, TheWholeFileAgainLeavesTheMapAsItWas) {
  const std::vector<int> lids = {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kForestryLid};
  const std::string forest =
      Block("LESO", Square(1, 0, 0) + Square(2, 200, 0) + Contour("11", 50, 50, "1") + Contour("12", 250, 50, "2")) +
      Table("PODOTDELI", {"11," + Mik("а") + ",5," + Mik("б") + ",1,2,3,1,2,3,7,10,20,300,1",
                          "12," + Mik("г") + ",8," + Mik("д") + ", , , , , , , ,10,20,300, "});
  const struct {
    const char* name;
    std::string text;
    bool prePass;
  } cases[] = {{"registers", Header(kMapEkatte) + kCadaster + kRegisters, false},
               {"kinds", Header(kMapEkatte) + KindsFile(), true},
               {"forest", Header(kMapEkatte) + forest, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc_ = &NewMap(c.name, kMapEkatte);
    for (const int lid : lids) ASSERT_TRUE(doc_->GetLayer(lid, true));
    lists_.SemErrors.SetCount(0);
    lists_.GraphErrors.SetCount(0);
    Import("map.zem", c.text, c.prePass);
    const import_test::Tables once = import_test::Snapshot(*doc_, lids);
    const std::vector<std::string> first = import_test::SortedReports(lists_);
    std::vector<int> formed;
    for (const int lid : lids) formed.push_back(FormedPolygons(lid));
    lists_.SemErrors.SetCount(0);
    lists_.GraphErrors.SetCount(0);
    Import("map.zem", c.text, c.prePass);
    for (std::size_t i = 0; i < lids.size(); ++i) EXPECT_EQ(formed[i], FormedPolygons(lids[i])) << lids[i];
    const import_test::Tables twice = import_test::Snapshot(*doc_, lids);
    for (const auto& [table, rows] : once) {
      // The journal of the layers' changes grows with every run.
      if (table.starts_with("L")) {
        EXPECT_EQ(rows.size(), twice.at(table).size()) << table;
      } else {
        EXPECT_EQ(rows, twice.at(table)) << table;
      }
    }
    // The lines of the file, by the line of their points, where the reader stands when it reports.
    std::vector<int> lines;
    int at = 0;
    for (std::size_t from = 0; from < c.text.size(); from = c.text.find('\n', from) + 1) {
      ++at;
      if (c.text.compare(from, 2, "L ") == 0) lines.push_back(at + 1);
    }
    std::vector<int> refused;
    for (const TGraphError& e : lists_.GraphErrors) {
      EXPECT_EQ("Грешка Дублирана линия", e.text) << e.line;
      refused.push_back(e.line);
    }
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(lines, std::vector<int>(refused.begin(), std::unique(refused.begin(), refused.end())));
    for (const char* text : {"Вече съществува имот с този кадастрален номер.", "Нама графични данни за този имот.",
                             "Етикетът за този контур не може да бъде обновен автоматично.",
                             "Вече съществува такова ограничение.", "Вече съществува такъв сервитут."}) {
      const bool before = std::count(first.begin(), first.end(), std::string("S ") + text) > 0;
      EXPECT_EQ(before, Said("2 " + std::string(text))) << text;
    }
  }
}

// A restriction or an easement the map holds under the key of a row is the row's, which rewrites
// it; the file stating it twice is refused the second time.
TEST_F(ZemImportTest, HeldRestrictionsAndEasementsAreTheRowsOwn) {
  Import("map.zem", Header(kMapEkatte) + kCadaster + kRegisters);
  lists_.SemErrors.SetCount(0);
  const std::string ogr = "1,5,0,\"4\",11,0,\"1\",01.05.2003, ", serv = "1,5,0,1,6,0,\"2\",12.5,4.5,11,01.06.2003";
  Import("again.zem",
         Header(kMapEkatte) + Block("CADASTER", "") + Table("OGR", {ogr, ogr}) + Table("SERV", {serv, serv}));
  EXPECT_EQ("1|1", Sql(kCadastreLid, "SELECT COUNT(*), MAX(STATUS) FROM OGR"));
  EXPECT_EQ("1|4.5", Sql(kCadastreLid, "SELECT COUNT(*), MAX(WIDTH) FROM SERVITUTI"));
  EXPECT_EQ(std::vector<int>{2}, import_test::Severities(lists_, "Вече съществува такова ограничение.")) << Errors();
  EXPECT_EQ(std::vector<int>{2}, import_test::Severities(lists_, "Вече съществува такъв сервитут.")) << Errors();
}

}  // namespace zem_import_test
