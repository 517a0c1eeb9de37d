// The rights of a ZEM file in the tables of their kinds: an ownership in SOBSTVENOST, a restriction
// of use in RESTRICTIONS, a contract in DOGOVORI. A file imported as the import dialog runs it and
// exported as the export dialog runs it gives each row back in its own table with its values, and
// a right of the register goes to the table whose import gives its type back, or its loss is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/exchange/tests/fixture_files.h"
#include "app/core/export/export_run.h"
#include "app/core/export/tests/export_said.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/import/zem_import.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/tests/shell/map_document_fixture.h"
#include "platform/db/query.h"

namespace zem_rights_test {

using zem_text::Mik;
using zem_text::Table;

constexpr int kEkatte = 68134;
// 15.06.2026 12:00, as the layer database counts days.
constexpr TDateTime kNow = 46188.5;

// Parcels 1.5 and 1.6, two owners, a deed, a lease (501), a use (502) and another deed.
std::string Parcels() {
  return zem_text::Header(kEkatte) +
         zem_text::Block("CADASTER", zem_text::Square(1, 0, 0) + zem_text::Square(2, 200, 0) +
                                         zem_text::Contour("1000500", 50, 50, "1") +
                                         zem_text::Contour("1000600", 250, 50, "2")) +
         Table("IMOTI", {"1000500,1,5,0,1,1,4, ,\"\",\"\",1.000", "1000600,1,6,0,1,1,4, ,\"\",\"\",2.000"}) +
         Table("PERSONS", {"\"8001011234\"," + Mik("Иван") + ",1, , , ,\"\",\"\",\"\",\"\",\"\",F,\"1\",\"\",\"\"",
                           "\"8002021234\"," + Mik("Мария") + ",1, , , ,\"\",\"\",\"\",\"\",\"\",F,\"1\",\"\",\"\""}) +
         Table("DOCS", {"11,\"15\",\"1\",02.02.2002,\"\",\"\",\"\",\"\",03.02.2002",
                        "12,\"501\",\"2\",02.03.2003,\"\",\"\",\"\",\"\",03.03.2003",
                        "13,\"502\",\"3\",02.04.2004,\"\",\"\",\"\",\"\",03.04.2004",
                        "14,\"15\",\"4\",02.05.2005,\"\",\"\",\"\",\"\",03.05.2005"});
}

class ZemRightsTest : public shell_test::MapDocumentTest {
protected:
  // The file into a new map's cadastre layer, as the import dialog runs it.
  void Import(const std::string& file) {
    doc_ = &NewMap("Карта", kEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    TImportFiltersEx filters;
    CZEMImport(file, &progress_, &sink_, doc_, kCadastreLid, &filters, true, false, true, false).Execute();
  }
  std::string ImportText(const std::string& text) {
    const std::string file = import_test::WriteFile(dir_, "given.zem", text);
    Import(file);
    return file;
  }
  // The map into `name`, as the export dialog runs it; what it said.
  std::vector<std::string> Export(const std::string& name) {
    ExportRequest request;
    request.Kind = ExportKind::ZEM;
    request.File = Path(name);
    request.TargetLid = kCadastreLid;
    const export_said::Mark before = export_said::MarkOf(lists_);
    EXPECT_TRUE(RunExport(request, *doc_, &progress_, &sink_, [] { return TDateTime{kNow}; }));
    return export_said::Said(lists_, before);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  void Sql(const std::string& sql) {
    Cadastre().Imoti().Open();
    db::Query(Cadastre().Database, sql).exec();
    Cadastre().Close();
  }
  // The import's errors but the columns it says it does not keep.
  std::vector<std::string> SemanticErrors() const {
    std::vector<std::string> errors;
    for (std::int32_t i = 0; i < lists_.SemErrors.Count(); ++i)
      if (!lists_.SemErrors[i].text.starts_with("Таблица ")) errors.push_back(lists_.SemErrors[i].text);
    return errors;
  }

  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TImportErrorLists lists_{"given.zem"};
  CErrorMngrImpl sink_{lists_};
};

// A row as compared: each field without the blanks the writer puts before a number, a document by
// its number (the export numbers the documents itself), and those the table's map does not carry
// left out.
std::vector<std::string> Carried(const fixture_files::FileTables& tables, const std::string& table,
                                 const std::vector<std::string>& row) {
  const column_maps::TableMap& map = column_maps::ZemMap().Table(table);
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < map.table->count; ++i) {
    const std::string name = map.table->fields[i].name;
    bool carried = false;
    for (const column_maps::ColumnRow* r : map.Rows(name)) carried |= r->rule != column_maps::Rule::NotCarried;
    std::string v = i < row.size() ? row[i] : std::string();
    v.erase(0, v.find_first_not_of(' '));
    if (name == "DOCCOD")
      for (const std::vector<std::string>& document : tables.at("DOCS"))
        if (document[0].substr(document[0].find_first_not_of(' ')) == v) v = document[2];
    fields.push_back(carried ? name + "=" + v : "");
  }
  return fields;
}
std::multiset<std::vector<std::string>> CarriedRows(const fixture_files::FileTables& tables, const std::string& table) {
  std::multiset<std::vector<std::string>> rows;
  if (const auto at = tables.find(table); at != tables.end())
    for (const std::vector<std::string>& row : at->second) rows.insert(Carried(tables, table, row));
  return rows;
}

TEST_F(ZemRightsTest, RestrictionsAndContractsComeBackInTheirOwnTablesAndTheSecondTripIsTheSame) {
  // The first right names the second owner and the last document: the import registers each at
  // its first mention, and they come back in the order of their rows all the same.
  const std::string given = ImportText(
      Parcels() + Table("SOBSTVENOST", {"1,5,0,0,\"8002021234\",14,1,2,0.500,\"\",\"\",\"3\", ,01.03.2002"}) +
      Table("RESTRICTIONS", {"1,5,0,0,\"8001011234\",11,\"2\",\"10\",2.500,15.03.2001",
                             "1,6,0,0,\"8002021234\",11,\"4\",\"\", ,01.04.2002"}) +
      Table("DOGOVORI", {"1,5,0,0,\"8002021234\",12,01.04.2003,01.04.2013,3.000,05.04.2003",
                         "1,6,0,0,\"8001011234\",13,05.05.2004, ,1.250,06.05.2004"}));
  EXPECT_EQ(std::vector<std::string>{}, SemanticErrors());
  // The register holds a restriction of the types 12 and 14, ten years long, a lease and a use.
  EXPECT_EQ((std::vector<std::string>{"1 - 1/2", "10 41365 3000", "12 40617 2500", "14 - -", "7 - 1250"}),
            import_test::Rows(Cadastre().Database,
                              "SELECT PRAVOTYPE || ' ' || IFNULL(CAST(ENDDATE AS INTEGER), '-') || ' ' || CASE WHEN"
                              " PRAVOTYPE = 1 THEN CHPART || '/' || CAST(ZNPART AS INTEGER) ELSE"
                              " IFNULL(CAST(DOCAREA AS INTEGER), '-') END FROM PRAVA ORDER BY 1"));

  const std::vector<std::string> said = Export("exported.zem");
  const fixture_files::FileTables first = fixture_files::ReadTables(given),
                                  back = fixture_files::ReadTables(Path("exported.zem"));
  for (const char* table : {"RESTRICTIONS", "DOGOVORI"}) {
    EXPECT_EQ(CarriedRows(first, table), CarriedRows(back, table)) << table;
  }
  // Nothing of the rights is lost on the way out.
  for (const std::string& line : said) EXPECT_EQ(std::string::npos, line.find("PRAVA")) << line;

  const std::string exported = Bytes(Path("exported.zem"));
  Import(Path("exported.zem"));
  Export("again.zem");
  EXPECT_EQ(exported, Bytes(Path("again.zem")));
}

// The register keeps one right per owner, property and document: a restriction of the owner of an
// ownership by the same document is not kept, and the import says so at the restriction's line.
TEST_F(ZemRightsTest, ARestrictionByTheDocumentOfTheSameOwnersOwnershipIsSaidAtItsLine) {
  const std::string restriction = "1,5,0,0,\"8001011234\",11,\"2\",\"\",2.500,15.03.2001";
  const std::string text = Parcels() +
                           Table("SOBSTVENOST", {"1,5,0,0,\"8001011234\",11,1,2,0.500,\"\",\"\",\"3\", ,01.03.2002"}) +
                           Table("RESTRICTIONS", {restriction});
  ImportText(text);
  const std::string head = text.substr(0, text.find("D " + restriction));
  const int line = static_cast<int>(std::count(head.begin(), head.end(), '\n')) + 1;
  std::vector<std::string> said;
  for (std::int32_t i = 0; i < lists_.SemErrors.Count(); ++i)
    if (!lists_.SemErrors[i].text.starts_with("Таблица "))
      said.push_back(std::to_string(lists_.SemErrors[i].line) + " " + lists_.SemErrors[i].text);
  EXPECT_EQ(std::vector<std::string>{std::to_string(line) +
                                     " Вече съществува право на този собственик върху този имот с този документ."},
            said);
  // The ownership stays as its row gives it.
  EXPECT_EQ(std::vector<std::string>{"1 1/2"},
            import_test::Rows(Cadastre().Database,
                              "SELECT PRAVOTYPE || ' ' || CHPART || '/' || CAST(ZNPART AS INTEGER) FROM PRAVA"));
}

// The file numbers its documents itself: a register whose documents are not numbered from one (one
// was deleted) gives the same file again through the import.
TEST_F(ZemRightsTest, DocumentsNumberedWithAGapGiveTheSameFileAgain) {
  ImportText(Parcels());
  Sql("DELETE FROM DOCS WHERE DOCCOD IN (11, 12)");
  Sql("INSERT INTO PRAVA (IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, VIDS, PROJ) VALUES"
      " ((SELECT ID FROM IMOTI WHERE IDENTI = 5), (SELECT ID FROM Persons WHERE Person = '8001011234'),"
      " (SELECT ID FROM DOCS WHERE DOCCOD = 14), 45000, 1, 1, 1, 4, 0),"
      " ((SELECT ID FROM IMOTI WHERE IDENTI = 6), (SELECT ID FROM Persons WHERE Person = '8001011234'),"
      " (SELECT ID FROM DOCS WHERE DOCCOD = 13), 45000, 7, NULL, NULL, 4, 0)");
  Export("exported.zem");
  const std::string exported = Bytes(Path("exported.zem"));
  Import(Path("exported.zem"));
  EXPECT_EQ(std::vector<std::string>{}, SemanticErrors());
  Export("again.zem");
  EXPECT_EQ(exported, Bytes(Path("again.zem")));
}

// A right of the register: the table its export goes to, its row there from the type on, what the
// export says of it, and what the import of the file makes of it.
struct RightCase {
  const char* name;
  int type;
  int document;  // the DOCCOD of the right's document: 11 a deed, 12 a lease, 13 a use
  const char* end;
  const char* share;  // CHPART, ZNPART
  const char* table;
  const char* tail;  // the row's fields from TYPE (RESTRICTIONS), BEGDATE (DOGOVORI), DOCI1 (SOBSTVENOST)
  std::vector<std::string> said;
  // The right the import makes of the row: its type and end.
  const char* back;
};
void PrintTo(const RightCase& c, std::ostream* out) { *out << c.name; }

std::string Column(const char* column, const char* reason) {
  return std::string("Таблица PRAVA, колона ") + column + ": " + reason + ", не е изведена в 1 ред";
}
const char* const kNoRoom = "форматът ZEM няма място за нея";
const char* const kTerm = "срокът на ограничението е в цели години от вписването (SROK)";
const char* const kRestrictionRoom = "таблица RESTRICTIONS няма място за нея";
const char* const kContractRoom = "таблица DOGOVORI няма място за нея";

// Registered on 15.03.2023 (45000); 15.03.2028 is 46827, 16.03.2028 46828, 09.12.2025 46000. An
// ownership of 1/2 without an end; what is said of a right's end, share and type.
constexpr const char* kNone = "NULL, NULL";
const char* const kHalfOwned = "1,2.00,1.500,\"0\",\"\",\"0\", ,15.03.2023";
const char* const kHalfOwnedToAnEnd = "1,2.00,1.500,\"0\",\"\",\"0\",09.12.2025,15.03.2023";
const std::vector<std::string> kEndSaid = {Column("ENDDATE", kTerm)};
const std::vector<std::string> kRestrictionShareSaid = {Column("CHPART", kRestrictionRoom),
                                                        Column("ZNPART", kRestrictionRoom)};
const std::vector<std::string> kContractShareSaid = {Column("CHPART", kContractRoom), Column("ZNPART", kContractRoom)};
const std::vector<std::string> kTypeSaid = {Column("PRAVOTYPE", kNoRoom)};
const RightCase kRightCases[] = {
    {"restriction of 5 years", 13, 11, "46827", kNone, "RESTRICTIONS", "\"3\",\"5\",1.500,15.03.2023", {}, "13 46827"},
    {"restriction, no end", 11, 11, "NULL", kNone, "RESTRICTIONS", "\"1\",\"\",1.500,15.03.2023", {}, "11 -"},
    {"restriction, no type", 0, 11, "NULL", kNone, "RESTRICTIONS", " ,\"\",1.500,15.03.2023", {}, "0 -"},
    {"restriction to another day", 14, 11, "46828", kNone, "RESTRICTIONS", "\"4\",\"\",1.500,15.03.2023", kEndSaid,
     "14 -"},
    {"restriction, share", 12, 11, "NULL", "1, 2", "RESTRICTIONS", "\"2\",\"\",1.500,15.03.2023", kRestrictionShareSaid,
     "12 -"},
    {"lease", 10, 12, "46000", kNone, "DOGOVORI", "15.03.2023,09.12.2025,1.500, ", {}, "10 46000"},
    {"use", 7, 13, "NULL", kNone, "DOGOVORI", "15.03.2023, ,1.500, ", {}, "7 -"},
    {"lease, share", 10, 12, "NULL", "1, 3", "DOGOVORI", "15.03.2023, ,1.500, ", kContractShareSaid, "10 -"},
    {"ownership", 1, 11, "46000", "1, 2", "SOBSTVENOST", kHalfOwnedToAnEnd, {}, "1 46000"},
    {"lease on a deed", 10, 11, "NULL", "1, 2", "SOBSTVENOST", kHalfOwned, kTypeSaid, "1 -"},
    {"use on a lease's document", 7, 12, "NULL", "1, 2", "SOBSTVENOST", kHalfOwned, kTypeSaid, "1 -"},
    {"right of use", 3, 11, "NULL", "1, 2", "SOBSTVENOST", kHalfOwned, kTypeSaid, "1 -"},
};

class ZemRightTableTest : public ZemRightsTest, public ::testing::WithParamInterface<RightCase> {};

TEST_P(ZemRightTableTest, ARightGoesToTheTableThatGivesItsTypeBack) {
  const RightCase& c = GetParam();
  ImportText(Parcels());
  Sql("INSERT INTO PRAVA (IMOT_ID, PERSON_ID, REGDOC, REGDATE, ENDDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA, VIDS, PROJ)"
      " VALUES ((SELECT ID FROM IMOTI WHERE IDENTI = 5), (SELECT ID FROM Persons WHERE Person = '8001011234'),"
      " (SELECT ID FROM DOCS WHERE DOCCOD = " +
      std::to_string(c.document) + "), 45000, " + c.end + ", " + std::to_string(c.type) + ", " + c.share +
      ", 1500, 4, 0)");
  const std::vector<std::string> said = Export("exported.zem");
  std::vector<std::string> rights;
  for (const std::string& line : said)
    if (line.starts_with("Таблица PRAVA")) rights.push_back(line);
  EXPECT_EQ(c.said, rights);

  const fixture_files::FileTables file = fixture_files::ReadTables(Path("exported.zem"));
  for (const char* table : {"SOBSTVENOST", "RESTRICTIONS", "DOGOVORI"}) {
    const auto rows = file.find(table);
    if (table != std::string(c.table)) {
      EXPECT_TRUE(rows == file.end() || rows->second.empty()) << table;
      continue;
    }
    ASSERT_NE(rows, file.end()) << table;
    ASSERT_EQ(1u, rows->second.size()) << table;
    const std::vector<std::string>& row = rows->second.front();
    std::string tail;
    for (std::size_t i = 6; i < row.size(); ++i) tail += (tail.empty() ? "" : ",") + row[i];
    EXPECT_EQ(c.tail, tail) << table;
  }

  Import(Path("exported.zem"));
  EXPECT_EQ(std::vector<std::string>{c.back},
            import_test::Rows(Cadastre().Database,
                              "SELECT PRAVOTYPE || ' ' || IFNULL(CAST(ENDDATE AS INTEGER), '-') FROM PRAVA"));
}

INSTANTIATE_TEST_SUITE_P(Rights, ZemRightTableTest, ::testing::ValuesIn(kRightCases),
                         [](const ::testing::TestParamInfo<RightCase>& info) { return std::to_string(info.index); });

}  // namespace zem_rights_test
