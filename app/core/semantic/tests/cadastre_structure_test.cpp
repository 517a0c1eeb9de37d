// The cadastre tables as a new database makes them, compared with their listing written out as
// text, and the upgrade of databases of older layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "structure_listing.h"

namespace cadastre_structure_test {

using namespace structure_listing;

// The structure of the cadastre tables in their creation order.
const ExpectedTable kExpected[] = {
    {"IMOTI",
     "ID autoincrement; EKNM long integer; IDENTM long integer; IDENTI long integer; IDENTN long integer; IDENTA long "
     "integer; REGDATE date; REGDOC long integer; ENDDATE date; ENDDOC long integer; OLDIDENT alpha 20; MESTNOST long "
     "integer; ULIC long integer; ADDRNUM alpha 5; ADDRBLOK alpha 20; ADDRVHOD alpha 5; ADDRET long integer; ADDRAP "
     "alpha 5; FULLADDR alpha 40; VIDS long integer; DATATYPE long integer; NNTYPE long integer; PROIZHOD long "
     "integer; GRAREA number; DOCAREA number; COMMENT alpha 90; GR_ID long integer; VIDT long integer; VidT_n14 long "
     "integer; NTP long integer; NTP_n14 long integer; KAT long integer; WTYPE long integer; ZAKON long integer; VAVOD "
     "logical; KVARTAL long integer; PARCEL long integer; CONSTR long integer; FUNC long integer; FUNC_n14 long "
     "integer; GOD date; ET long integer; ET1 long integer; BRPOM long integer; LEGAL long integer; LEGALZAP long "
     "integer; PREDNAZ long integer; BRET long integer; FLINE long integer",
     "IMOTIUNIQUE on EKNM;IDENTM;IDENTI;IDENTN;IDENTA unique | GR_IMOT on GR_ID ci | IMOTINOMER on "
     "IDENTM;IDENTI;IDENTN;IDENTA plain"},
    {"DOCS",
     "ID autoincrement; EKNM long integer; DOCCOD long integer; DOCTYPE long integer; DOCNUM alpha 20; DOCDATE date; "
     "DOCTOM alpha 12; DOCDELO alpha 10; DOCREG alpha 10; DOCBOOK alpha 10; REGDATE date; IZDATEL long integer; "
     "COMMENT alpha 250; FLINE long integer",
     ""},
    {"Izdateli",
     "ID autoincrement; Name alpha 80, required; Eknm long integer, required; CodIzd long integer, required",
     "IZDATELIUNIQUE on Eknm;CodIzd unique"},
    {"Mestnosti",
     "ID autoincrement; Name alpha 50, required; Prefix alpha 5; Eknm long integer, required; CodMest long integer, "
     "required",
     "MESTNOSTIUNIQUE on Eknm;CodMest unique"},
    {"Ulici",
     "ID autoincrement; Name alpha 100, required; Prefix alpha 10; Eknm long integer, required; CodUlic long integer, "
     "required; Grao alpha 50",
     "ULICIUNIQUE on Eknm;CodUlic unique"},
    {"OGR",
     "ID autoincrement; IMOT_ID long integer; OGRTYPE long integer; REGDATE date; REGDOC long integer; ENDDATE date; "
     "ENDDOC long integer; STATUS long integer; FLINE long integer",
     "OGRUNIQUE on IMOT_ID;OGRTYPE;REGDATE unique"},
    {"SERVITUTI",
     "ID autoincrement; IMOT_ID long integer; IMOT_ID1 long integer; SERVTYPE long integer; REGDATE date; REGDOC long "
     "integer; ENDDATE date; ENDDOC long integer; WIDTH number; AREA number; FLINE long integer",
     "SERVUNIQUE on IMOT_ID;IMOT_ID1;SERVTYPE;REGDATE unique"},
    {"Persons",
     "ID autoincrement; Person alpha 15, required; SubType long integer; Name alpha 80; Country alpha 2; Eknm long "
     "integer; Zip long integer; Mestnost long integer; Ulic long integer; AddrNum alpha 5; AddrBlok alpha 20; "
     "AddrVhod alpha 5; AddrEt long integer; AddrAp alpha 5; FullAddr alpha 50; Tel alpha 20; Email alpha 40; Dead "
     "logical; Comment alpha 250; Sperson long integer; Firmreg alpha 50; Vnum alpha 10; Proizhod long integer",
     "PERSONSUNIQUE on Person unique"},
    {"PRAVA",
     "ID autoincrement; IMOT_ID long integer, required; PERSON_ID long integer, required; REGDOC long integer, "
     "required; REGDATE date, required; ENDDOC long integer; ENDDATE date; PRAVOTYPE long integer; CHPART long "
     "integer; ZNPART number; DOCAREA number; VIDS long integer; COMMENT alpha 250; SROK date; VNUM alpha 10; DATATYPE "
     "long integer; PRIDOBIVANE long integer; PROIZHOD long integer; DOP logical; PROJ logical; FLINE long integer",
     "PRAVAUNIQUE on IMOT_ID;PERSON_ID;REGDOC unique"},
    {"HISTORY",
     "ID autoincrement; IMOT_ID1 long integer; IMOT_ID2 long integer; HISTYPE long integer; REGDATE date; REGDOC long "
     "integer; ZEN long integer",
     "HISTORYUNIQUE on IMOT_ID1;IMOT_ID2 unique"},
    {"GORIMOTI",
     "ID autoincrement; IMOT_ID long integer; PODOTDELI_ID long integer; DL alpha 2; OTDEL long integer; PODOTDEL "
     "alpha 4; AREA number; FLINE long integer",
     "GORIMOTIUNIQUE on IMOT_ID;PODOTDELI_ID unique"},
    {"IMOTKATEG",
     "ID autoincrement; IMOT_ID long integer; KATEGORIA_ID long integer; POCHIDENT long integer; KAT long integer; "
     "AREA number; FLINE long integer",
     "IMOTKATEGUNIQUE on IMOT_ID;KATEGORIA_ID unique"},
    {"GEOSETS",
     "ID autoincrement; NOMER alpha 10; POSTR date; IZRAVNENA logical; GR_ID long integer, required; MX number; MY "
     "number; MH number; MST long integer; MSG long integer; SGN long integer; CEN logical; ONO alpha 30; DESCR alpha "
     "80",
     "GR_GEOSET on GR_ID unique"},
    {"Floors",
     "ID autoincrement; FL_ImotID long integer; FL_Etaj long integer; FL_Name alpha 50; FL_BegDate date; FL_EndDate "
     "date; FL_Graph binary blob",
     "FL_IMOT on FL_ImotID;FL_Etaj unique"},
    {"Zapovedi",
     "ID autoincrement; EKNM long integer; ZAPCODE long integer; ZAPNUM alpha 20; ZAPDATE date; IZDATEL long integer; "
     "ENDDATE date",
     ""},
};

class CadastreStructureTest : public SemanticTest {
protected:
  // A database of an older layout: IMOTI without COMMENT, PRAVA without PROJ but with two rights,
  // Mestnosti without its index, no Floors and no Zapovedi.
  std::string oldLayout() {
    const std::string dir = newCadastre("Old");
    auto database = db::Database::open(dir);
    std::vector<db::FieldDef> imoti, prava;
    for (const auto& f : oldFields("IMOTI"))
      if (f.name != "COMMENT") imoti.push_back(f);
    for (const auto& f : oldFields("PRAVA"))
      if (f.name != "PROJ") prava.push_back(f);
    const std::vector<db::IndexDef> primaryOnly = {{"", {"ID"}, true, true}};
    database->createTable("IMOTI", imoti, primaryOnly);
    database->createTable("PRAVA", prava, primaryOnly);
    database->createTable("Mestnosti", oldFields("Mestnosti"), primaryOnly);
    dropTables(*database, {"Floors", "Zapovedi"});
    database = db::Database::open(dir);
    db::Table rights(database, "PRAVA");
    rights.open();
    for (int i = 1; i <= 2; ++i) {
      rights.append();
      rights.fieldByName("IMOT_ID").setInt(i);
      rights.fieldByName("PERSON_ID").setInt(1);
      rights.fieldByName("REGDOC").setInt(1);
      rights.fieldByName("REGDATE").setDate(45000);
      rights.post();
    }
    return dir;
  }

  static std::vector<db::FieldDef> oldFields(const char* table) { return semantic::cadastreTable(table).fields; }
};

TEST_F(CadastreStructureTest, NewDatabaseHasExactlyTheListedTablesColumnsAndIndexes) {
  auto database = db::Database::open(newCadastre());
  std::vector<std::string> expectedNames;
  for (const auto& t : kExpected) expectedNames.push_back(t.name);
  std::vector<std::string> names = database->tableNames();
  auto lower = [](std::vector<std::string> v) {
    for (auto& s : v) std::transform(s.begin(), s.end(), s.begin(), ::tolower);
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(lower(names), lower(expectedNames));
  for (const auto& t : kExpected) expectListed(*database, t);
  EXPECT_EQ(columnsOf(*database, "IMOTI").size(), 49u);
}

TEST_F(CadastreStructureTest, CreatingAgainKeepsTablesAndTheirRows) {
  const std::string dir = newCadastre();
  {
    db::Table persons(db::Database::open(dir), "Persons");
    persons.open();
    persons.append();
    persons.fieldByName("Person").setString("7501010000");
    persons.fieldByName("Name").setString("Иван Петров");
    persons.post();
  }
  semantic::createCadastreTables(dir);
  db::Query q(db::Database::open(dir), "SELECT Name FROM Persons");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field(0).asString(), "Иван Петров");
}

TEST_F(CadastreStructureTest, OldLayoutIsUpgradedInPlaceAndASecondRunChangesNothing) {
  const std::string dir = oldLayout();
  semantic::checkCadastreStructure(dir);
  auto database = db::Database::open(dir);

  const auto imoti = database->fieldDefs("IMOTI");
  EXPECT_EQ(describe(imoti.back()), "COMMENT alpha 40");  // appended last, at the old size
  const auto prava = database->fieldDefs("PRAVA");
  EXPECT_EQ(prava.back().name, "PROJ");
  db::Query proj(database, "SELECT PROJ FROM PRAVA WHERE PROJ = :f");
  proj.param("f") = false;
  proj.open();
  EXPECT_EQ(proj.recordCount(), 2);  // the old rights got false, not null
  EXPECT_EQ(secondaryIndexesOf(*database, "Mestnosti"),
            std::vector<std::string>{"MESTNOSTIUNIQUE on Eknm;CodMest unique"});
  for (const char* created : {"Floors", "Zapovedi"}) {
    SCOPED_TRACE(created);
    ASSERT_TRUE(database->tableExists(created));
  }
  EXPECT_EQ(secondaryIndexesOf(*database, "Floors"), std::vector<std::string>{"FL_IMOT on FL_ImotID;FL_Etaj unique"});

  const std::string before = snapshot(*database);
  semantic::checkCadastreStructure(dir);
  EXPECT_EQ(snapshot(*database), before);
}

// A map made when an owner's address and a document's volume were narrower opens with them as wide
// as the exchange files hold them, its rows as they were.
TEST_F(CadastreStructureTest, OldNarrowTextColumnsAreWidenedWithTheirRows) {
  const std::string dir = newCadastre("Narrow");
  auto database = db::Database::open(dir);
  const auto narrowed = [](const char* table, const char* column, int size) {
    std::vector<db::FieldDef> fields = semantic::cadastreTable(table).fields;
    for (db::FieldDef& f : fields)
      if (f.name == column) f.size = size;
    return fields;
  };
  database->createTable("Persons", narrowed("Persons", "FullAddr", 40), semantic::cadastreTable("Persons").indexes);
  database->createTable("DOCS", narrowed("DOCS", "DOCTOM", 10), semantic::cadastreTable("DOCS").indexes);
  const std::string address(45, 'a');
  {
    db::Table persons(database, "Persons");
    persons.open();
    persons.append();
    persons.fieldByName("Person").setString("1");
    persons.fieldByName("FullAddr").setString(address);
    persons.post();
  }
  semantic::checkCadastreStructure(dir);
  database = db::Database::open(dir);
  for (const auto& [table, column, size] : {std::tuple{"Persons", "FullAddr", 50}, std::tuple{"DOCS", "DOCTOM", 12}})
    for (const db::FieldDef& f : database->fieldDefs(table)) {
      if (f.name != column) continue;
      EXPECT_EQ(f.size, size) << table << "." << column;
    }
  db::Table persons(database, "Persons");
  persons.open();
  ASSERT_TRUE(persons.first());
  EXPECT_EQ(persons.fieldByName("FullAddr").asString(), address.substr(0, 40));
  persons.edit();
  persons.fieldByName("FullAddr").setString(address);
  persons.post();
  EXPECT_EQ(persons.fieldByName("FullAddr").asString(), address);
}

TEST_F(CadastreStructureTest, MissingRestrictionsTableStopsTheUpgradeAfterTheTablesBeforeIt) {
  const std::string dir = oldLayout();
  auto database = db::Database::open(dir);
  dropTables(*database, {"OGR"});
  database = db::Database::open(dir);
  try {
    semantic::checkCadastreStructure(dir);
    FAIL() << "the upgrade went past a missing table";
  } catch (const db::DbEngineError& error) {
    EXPECT_EQ(error.firstCode(), db::engine_code::kNoSuchTable);
  }
  EXPECT_EQ(database->fieldDefs("IMOTI").back().name, "COMMENT");    // before OGR: upgraded
  EXPECT_FALSE(secondaryIndexesOf(*database, "Mestnosti").empty());  // before OGR: upgraded
  EXPECT_NE(database->fieldDefs("PRAVA").back().name, "PROJ");       // after OGR: untouched
  EXPECT_FALSE(database->tableExists("Floors"));
}

TEST_F(CadastreStructureTest, DictionaryRefusesARepeatedEkatteAndCode) {
  auto database = db::Database::open(newCadastre());
  db::Table streets(database, "Ulici");
  streets.open();
  auto add = [&] {
    streets.append();
    streets.fieldByName("Name").setString("Шипка");
    streets.fieldByName("Eknm").setInt(68134);
    streets.fieldByName("CodUlic").setInt(12);
    streets.post();
  };
  add();
  try {
    add();
    FAIL() << "a second street with the same EKATTE and code was stored";
  } catch (const db::DbEngineError& error) {
    EXPECT_EQ(error.firstCode(), db::engine_code::kKeyViolation);
  }
  streets.cancel();
  EXPECT_EQ(streets.recordCount(), 1);
}

TEST_F(CadastreStructureTest, OldDictionaryWithRepeatedPairsKeepsAPlainIndex) {
  const std::string dir = oldLayout();
  {
    db::Table localities(db::Database::open(dir), "Mestnosti");
    localities.open();
    for (const char* name : {"Лозенец", "Лозенец II"}) {
      localities.append();
      localities.fieldByName("Name").setString(name);
      localities.fieldByName("Eknm").setInt(68134);
      localities.fieldByName("CodMest").setInt(3);
      localities.post();
    }
  }
  semantic::checkCadastreStructure(dir);
  auto database = db::Database::open(dir);
  EXPECT_EQ(secondaryIndexesOf(*database, "Mestnosti"),
            std::vector<std::string>{"MESTNOSTIUNIQUE on Eknm;CodMest plain"});
  db::Query q(database, "SELECT COUNT(*) AS N FROM Mestnosti");
  q.open();
  EXPECT_EQ(q.field(0).asInt(), 2);                // nothing dropped
  EXPECT_TRUE(database->tableExists("Zapovedi"));  // and the upgrade went on
}

TEST_F(CadastreStructureTest, TableOpenElsewhereIsNotUpgraded) {
  const std::string dir = oldLayout();
  db::Table reader(db::Database::open(dir), "IMOTI");
  reader.open();
  try {
    semantic::checkCadastreStructure(dir);
    FAIL() << "a table in use was upgraded";
  } catch (const db::DbEngineError& error) {
    EXPECT_EQ(error.firstCode(), db::engine_code::kLocked);
  }
  reader.close();
  auto database = db::Database::open(dir);
  EXPECT_NE(database->fieldDefs("IMOTI").back().name, "COMMENT");
}

TEST_F(CadastreStructureTest, CreationInAFolderThatCannotHoldItIsASemanticError) {
  const std::string blocked = (root_ / "file").string();
  std::ofstream(blocked) << "x";
  try {
    semantic::createCadastreTables(blocked + "/SemanticData/");
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Грешка при създаване на нова семантична БД '", 0), 0u) << error.what();
  }
}

}  // namespace cadastre_structure_test
