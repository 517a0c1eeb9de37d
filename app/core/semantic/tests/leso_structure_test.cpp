// The forestry tables as a new database makes them, compared with their listing written out as
// text, the creation that makes all or nothing, and the check of folders of older layouts.
#include <gtest/gtest.h>

#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/forestry/leso_structure.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "structure_listing.h"

namespace leso_structure_test {

using namespace structure_listing;

// Columns are separated by semicolons and indexes by bars, with the indexed columns after "on".
// The tests also address the entries by position, PODOTDELI as 0 and GEOSETS as 1, so their order
// must stay.
const ExpectedTable kExpected[] = {
    {"PODOTDELI",
     "ID autoincrement; DL alpha 5; OTDEL long integer; PODOTDEL alpha 6; VT long integer; VIDGORA long integer; "
     "VIDPOD long integer; PROIZHOD long integer; PREDNA long integer; DVID long integer; WASR number; WISO number; "
     "DIAM number; ZAPAS number; DOCAREA number; grarea number; GR_ID long integer; REGDATE date; ENDDATE date",
     "GR_PODOTDEL on GR_ID ci | PODOTDELUNIQUE on DL;OTDEL;PODOTDEL unique"},
    {"GEOSETS",
     "ID autoincrement; NOMER alpha 10; POSTR date; IZRAVNENA logical; GR_ID long integer, required; MX number; MY "
     "number; MH number; MST long integer; MSG long integer; SGN long integer; CEN logical; ONO alpha 30; DESCR alpha "
     "80",
     "GR_GEOSET on GR_ID unique"},
};

// The database must be owned by a shared pointer, or shared_from_this throws. ID is left out
// because the table assigns it, and it is read back only after the post.
std::int32_t addRow(db::Database& database, const char* dl, int otdel, const char* podotdel, int grId) {
  db::Table t(database.shared_from_this(), "PODOTDELI");
  t.open();
  t.append();
  t.fieldByName("DL").setString(dl);
  t.fieldByName("OTDEL").setInt(otdel);
  t.fieldByName("PODOTDEL").setString(podotdel);
  t.fieldByName("GR_ID").setInt(grId);
  t.post();
  return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
}

class LesoStructureTest : public SemanticTest {
protected:
  // A folder of an older version: PODOTDELI without ZAPAS and without GR_PODOTDEL, with two
  // sub-compartments, and no GEOSETS.
  std::string oldLayout() {
    const std::string dir = folder("Old");
    std::filesystem::create_directories(dir);
    auto database = db::Database::open(dir);
    // Relies on PODOTDELI being the first table definition, and below on its first two indexes
    // being the ones an older folder has. Reordering the definitions would change what this layout
    // lacks.
    const semantic::TableDef& current = semantic::forestryTables().front();
    std::vector<db::FieldDef> fields;
    // The other columns keep their order, so the missing one can be recognised later by its place
    // at the end.
    for (const db::FieldDef& f : current.fields)
      if (f.name != "ZAPAS") fields.push_back(f);
    database->createTable("PODOTDELI", fields, {current.indexes[0], current.indexes[1]});
    // The two rows differ only in PODOTDEL among the columns of the unique index, which is enough
    // for both to be accepted.
    addRow(*database, "12", 5, "а", 101);
    addRow(*database, "12", 5, "б", 102);
    return dir;
  }

  static long long rows(const std::string& dir) {
    db::Query q(db::Database::open(dir), "SELECT COUNT(*) FROM PODOTDELI");
    q.open();
    return q.field(0).asInt();
  }
};

TEST_F(LesoStructureTest, NewDatabaseHasExactlyTheListedTablesColumnsAndIndexes) {
  const std::string dir = folder();
  semantic::createForestryTables(dir);
  auto database = db::Database::open(dir);
  // Comparing the whole list makes an extra table fail as well as a missing one.
  EXPECT_EQ(database->tableNames(), (std::vector<std::string>{"GEOSETS", "PODOTDELI"}));
  for (const ExpectedTable& t : kExpected) expectListed(*database, t);
}

TEST_F(LesoStructureTest, CreationThatFailsOnOneTableMakesNoneOfThem) {
  // A GEOSETS of an older version that another workstation holds: it cannot be brought up to date.
  const std::string dir = folder();
  std::filesystem::create_directories(dir);
  auto database = db::Database::open(dir);
  std::vector<db::FieldDef> points = semantic::forestryTables()[1].fields;
  // Dropping the last column, DESCR, leaves 13 of the 14, so the creation has something to add and
  // cannot pass over the table.
  points.pop_back();
  database->createTable("GEOSETS", points, {{"", {"ID"}, true, true}});
  // Opened through a second database object, and kept open during the creation, so that the table
  // is in use by someone other than the creator.
  db::Table reader(db::Database::open(dir), "GEOSETS");
  reader.open();
  try {
    semantic::createForestryTables(dir);
    FAIL() << "the creation passed over a table it could not finish";
  } catch (const ESemanticData& error) {
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and the folder in it, and leaves the cause that follows open.
    EXPECT_EQ(std::string(error.what()).rfind("Грешка при създаване на нова семантична БД '" + dir + "': ", 0), 0u)
        << error.what();
  }
  reader.close();
  // PODOTDELI comes first among the definitions and nobody holds it, so it could have been made
  // before GEOSETS failed. It must not be left behind.
  EXPECT_FALSE(database->tableExists("PODOTDELI"));
  EXPECT_EQ(database->fieldDefs("GEOSETS").size(), points.size());
}

TEST_F(LesoStructureTest, OlderFolderGetsWhatItLacksKeepsItsRowsAndASecondCheckChangesNothing) {
  const std::string dir = oldLayout();
  semantic::checkForestryStructure(dir);
  auto database = db::Database::open(dir);
  EXPECT_EQ(describe(database->fieldDefs("PODOTDELI").back()), "ZAPAS number");  // appended last
  EXPECT_EQ(secondaryIndexesOf(*database, "PODOTDELI"), sortedIndexes(kExpected[0].indexes));
  expectListed(*database, kExpected[1]);
  EXPECT_EQ(rows(dir), 2);

  // Taken after the first check has completed the folder. Equality after the second one shows that
  // a repeated check neither adds a column or index again nor reorders them.
  const std::string before = snapshot(*database);
  semantic::checkForestryStructure(dir);
  EXPECT_EQ(snapshot(*database), before);
}

TEST_F(LesoStructureTest, MissingFolderIsMadeWithBothTables) {
  // Two levels deep, so the check has to make the parent folder as well.
  const std::string dir = folder("Layer/SemanticData");
  semantic::checkForestryStructure(dir);
  auto database = db::Database::open(dir);
  for (const ExpectedTable& t : kExpected) expectListed(*database, t);
}

TEST_F(LesoStructureTest, TableHeldByAnotherProgramFailsTheCheckAndIsNeitherChangedNorMadeAgain) {
  const std::string dir = oldLayout();
  expectRefusedWhileHeldElsewhere(dir, "PODOTDELI", [&] { semantic::checkForestryStructure(dir); });
  auto database = db::Database::open(dir);
  // The last column is still the old one, and the row count below shows that the table was not
  // replaced by a new, empty one.
  EXPECT_NE(database->fieldDefs("PODOTDELI").back().name, "ZAPAS");
  EXPECT_EQ(rows(dir), 2);
  EXPECT_FALSE(database->tableExists("GEOSETS"));  // after it: left as it was
}

}  // namespace leso_structure_test
