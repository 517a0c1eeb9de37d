// The regulation tables as a new database makes them, compared with their listing written out as
// text, and the upgrade of folders of older versions: columns, indexes and tables added with the
// rows kept, a folder without contours refused, a table in use elsewhere never made again.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_tables.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "structure_listing.h"

namespace regulation_structure_test {

using namespace structure_listing;

const ExpectedTable kExpected[] = {
    {"RegConturi",
     "ID autoincrement; eknm long integer; regnum long integer; regkv long integer; regpar long integer; regnn long "
     "integer; regdate date; regzap long integer; enddate date; endzap long integer; otr long integer; nzastr long "
     "integer; hzastr long integer; codmer long integer; grarea number; comment alpha 40; gr_id long integer",
     "IX_RegContur on eknm;regnum;regkv;regpar;regnn unique | IX_GrRegContur on gr_id unique"},
    {"RegOtrejdania",
     "ID autoincrement; eknm long integer; reg_id long integer; cad_id long integer; masiv long integer; parcel long "
     "integer; area number",
     "IX_Otrejdane on reg_id;cad_id unique"},
    {"RegPriMesta",
     "ID autoincrement; eknm long integer; pri_num long integer; reg_id long integer; cad_id long integer; status long "
     "integer; doc_id long integer; area number",
     "IX_PriMesta on reg_id;cad_id plain | IX_PriNum on pri_num plain"},
    {"DOCS",
     "ID autoincrement; EKNM long integer; DOCCOD long integer; DOCTYPE long integer; DOCNUM alpha 20; DOCDATE date; "
     "DOCTOM alpha 12; DOCDELO alpha 10; DOCREG alpha 10; DOCBOOK alpha 10; REGDATE date; IZDATEL long integer; "
     "COMMENT alpha 250; FLINE long integer",
     ""},
    {"IZDATELI", "ID autoincrement; Name alpha 30; Eknm long integer; CodIzd long integer",
     "IZDATELIUNIQUE on Eknm;CodIzd unique"},
    {"GEOSETS",
     "ID autoincrement; NOMER alpha 10; POSTR date; IZRAVNENA logical; GR_ID long integer, required; MX number; MY "
     "number; MH number; MST long integer; MSG long integer; SGN long integer; CEN logical; ONO alpha 30; DESCR alpha "
     "80",
     "GR_GEOSET on GR_ID unique"},
};

const ExpectedTable& expected(const std::string& name) {
  for (const auto& t : kExpected)
    if (name == t.name) return t;
  throw std::out_of_range(name);
}

const db::IndexDef kPrimaryOnly{"", {"ID"}, true, true};

class RegulationStructureTest : public SemanticTest {
protected:
  std::string newRegulation(const std::string& name = "Reg") {
    semantic::createTables(folder(name), semantic::regulationTables());
    return folder(name);
  }
  // A folder of an older version: RegConturi without otr, nzastr and hzastr nor IX_RegContur, with
  // two contours; IZDATELI without its index, with two issuers sharing settlement and code when
  // `repeatedIssuers`; no GEOSETS.
  std::string oldLayout(bool repeatedIssuers) {
    const std::string dir = newRegulation("Old");
    auto database = db::Database::open(dir);
    std::vector<db::FieldDef> contours;
    for (const auto& f : semantic::regulationTable("RegConturi").fields)
      if (f.name != "otr" && f.name != "nzastr" && f.name != "hzastr") contours.push_back(f);
    database->createTable("RegConturi", contours, {kPrimaryOnly, {"IX_GrRegContur", {"gr_id"}, false, true}});
    database->createTable("IZDATELI", semantic::regulationTable("IZDATELI").fields, {kPrimaryOnly});
    for (int i = 1; i <= 2; ++i) {
      semantic::execSql(*database, "INSERT INTO RegConturi (eknm, regkv, gr_id) VALUES (68134, :k, :g)",
                        {{"k", 10 + i}, {"g", i}});
      semantic::execSql(*database, "INSERT INTO IZDATELI (Name, Eknm, CodIzd) VALUES (:n, 68134, :c)",
                        {{"n", i == 1 ? "Кмет" : "Главен архитект"}, {"c", repeatedIssuers ? 1 : i}});
    }
    dropTables(*database, {"GEOSETS"});
    return dir;
  }
  static void expectListed(db::Database& database, const std::string& table) {
    structure_listing::expectListed(database, expected(table));
  }
};

TEST_F(RegulationStructureTest, NewDatabaseHasExactlyTheListedTablesColumnsAndIndexes) {
  std::filesystem::create_directories(folder("Reg"));
  CSDRegulacia regulation(nullptr);
  regulation.Open(folder("Reg"), 4);
  regulation.CreateNew();
  auto database = regulation.Database;
  std::vector<std::string> names;
  for (const auto& t : kExpected) names.push_back(t.name);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(database->tableNames(), names);
  for (const auto& t : kExpected) structure_listing::expectListed(*database, t);
  EXPECT_EQ(regulation.RequiredTables(), std::vector<std::string>{"RegConturi"});
  regulation.Close();
}

TEST_F(RegulationStructureTest, CreationMakesEveryTableOrNone) {
  // A folder holding an older GEOSETS that another cursor has open: it cannot be brought up to
  // date, so the creation fails, and leaves no other table behind.
  const std::string dir = folder("Reg");
  std::filesystem::create_directories(dir);
  auto database = db::Database::open(dir);
  std::vector<db::FieldDef> points = semantic::regulationTable("GEOSETS").fields;
  points.pop_back();  // without DESCR
  database->createTable("GEOSETS", points, {kPrimaryOnly});
  db::Table reader(database, "GEOSETS");
  reader.open();
  try {
    semantic::createTables(dir, semantic::regulationTables());
    FAIL() << "made";
  } catch (const ESemanticData& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Грешка при създаване на нова семантична БД '" + dir + "': ", 0), 0u)
        << e.what();
  }
  reader.close();
  EXPECT_EQ(database->tableNames(), std::vector<std::string>{"GEOSETS"});
  EXPECT_EQ(database->fieldDefs("GEOSETS").size(), points.size());
  // Once it is free the same creation makes everything, GEOSETS brought up to date.
  semantic::createTables(dir, semantic::regulationTables());
  for (const auto& t : kExpected) structure_listing::expectListed(*database, t);
}

TEST_F(RegulationStructureTest, OldLayoutIsUpgradedInPlaceAndASecondRunChangesNothing) {
  const std::string dir = oldLayout(false);
  CSDRegulacia regulation(nullptr);
  regulation.CheckStructure(dir);
  auto database = db::Database::open(dir);
  // The missing columns come last, the rows read nothing in them.
  std::vector<std::string> columns = split(expected("RegConturi").columns, ';');
  std::vector<std::string> reordered;
  for (const auto& c : columns)
    if (c.rfind("otr ", 0) != 0 && c.rfind("nzastr ", 0) != 0 && c.rfind("hzastr ", 0) != 0) reordered.push_back(c);
  for (const char* added : {"otr long integer", "nzastr long integer", "hzastr long integer"})
    reordered.push_back(added);
  EXPECT_EQ(columnsOf(*database, "RegConturi"), reordered);
  EXPECT_EQ(secondaryIndexesOf(*database, "RegConturi"), sortedIndexes(expected("RegConturi").indexes));
  EXPECT_TRUE(semantic::selectInts(*database, "SELECT otr FROM RegConturi").empty());
  EXPECT_EQ(semantic::selectInts(*database, "SELECT regkv FROM RegConturi ORDER BY ID"),
            (std::vector<std::int64_t>{11, 12}));
  expectListed(*database, "GEOSETS");
  expectListed(*database, "IZDATELI");
  // The issuers index refuses a repeated pair from now on.
  EXPECT_THROW(semantic::execSql(*database, "INSERT INTO IZDATELI (Name, Eknm, CodIzd) VALUES ('Нов', 68134, 2)"),
               db::DbEngineError);

  const std::string before = snapshot(*database);
  regulation.CheckStructure(dir);
  EXPECT_EQ(snapshot(*database), before);
}

TEST_F(RegulationStructureTest, OldIssuersWithRepeatedPairsKeepAPlainIndexAndTheirRows) {
  const std::string dir = oldLayout(true);
  semantic::checkStructure(dir, semantic::regulationTables());
  auto database = db::Database::open(dir);
  EXPECT_EQ(secondaryIndexesOf(*database, "IZDATELI"), std::vector<std::string>{"IZDATELIUNIQUE on Eknm;CodIzd plain"});
  EXPECT_EQ(semantic::selectInts(*database, "SELECT CodIzd FROM IZDATELI"), (std::vector<std::int64_t>{1, 1}));
  EXPECT_TRUE(database->tableExists("GEOSETS"));  // and the upgrade went on
}

TEST_F(RegulationStructureTest, FolderWithoutContoursIsRefusedAndLeftAsItWas) {
  const std::string dir = oldLayout(false);
  {
    auto database = db::Database::open(dir);
    dropTables(*database, {"RegConturi"});
  }
  auto database = db::Database::open(dir);
  const std::string before = snapshot(*database);
  try {
    semantic::checkStructure(dir, semantic::regulationTables());
    FAIL() << "upgraded";
  } catch (const db::DbEngineError& error) {
    EXPECT_EQ(error.firstCode(), db::engine_code::kNoSuchTable);
  }
  EXPECT_EQ(snapshot(*database), before);
  EXPECT_FALSE(database->tableExists("GEOSETS"));
}

TEST_F(RegulationStructureTest, TableHeldByAnotherProgramFailsTheCheckAndIsNeverMadeAgain) {
  const std::string dir = oldLayout(false);
  expectRefusedWhileHeldElsewhere(dir, "IZDATELI",
                                  [&] { semantic::checkStructure(dir, semantic::regulationTables()); });
  auto database = db::Database::open(dir);
  // The issuers are where they were, without the index the check could not add, and the tables
  // after them were not looked at.
  EXPECT_EQ(semantic::selectInts(*database, "SELECT CodIzd FROM IZDATELI ORDER BY ID"),
            (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(secondaryIndexesOf(*database, "IZDATELI").empty());
  EXPECT_FALSE(database->tableExists("GEOSETS"));
}

}  // namespace regulation_structure_test
