// Schema operations: definitions read back, replace or refuse, fields added to tables with rows,
// indexes over duplicates, copies between folders, and what a missing folder or table gives.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::Table;
using db::Value;

namespace schema_test {

using SchemaTest = DbTest;

const std::vector<FieldDef> kFields = {
    {"ID", FieldType::AutoInc},      {"Small", FieldType::SmallInt},
    {"Int", FieldType::Integer},     {"Real", FieldType::Float},
    {"Flag", FieldType::Boolean},    {"Day", FieldType::Date},
    {"Moment", FieldType::DateTime}, {"Text", FieldType::String, 40, true},
    {"Raw", FieldType::Bytes, 48},   {"Data", FieldType::Blob},
    {"Memo", FieldType::Memo},       {"Group", FieldType::Integer},  // a keyword as a name
};

int engineCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const db::DbEngineError& e) {
    return e.firstCode();
  }
  return 0;
}

TEST_F(SchemaTest, DefinitionsReadBackAsCreated) {
  const std::vector<IndexDef> indexes = {
      {"", {"ID"}, true, true}, {"ByText", {"Text", "Int"}, false, true, true}, {"ByGroup", {"Group"}, false, false}};
  db_->createTable("Kinds.DB", kFields, indexes);
  EXPECT_TRUE(db_->tableExists("kinds"));
  EXPECT_TRUE(db_->tableExists("KINDS.db"));
  const auto fields = db_->fieldDefs("Kinds");
  ASSERT_EQ(fields.size(), kFields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, kFields[i].name);
    EXPECT_EQ(fields[i].type, kFields[i].type) << kFields[i].name;
    EXPECT_EQ(fields[i].required, kFields[i].required) << kFields[i].name;
    if (kFields[i].type == FieldType::String || kFields[i].type == FieldType::Bytes) {
      EXPECT_EQ(fields[i].size, kFields[i].size);
    }
  }
  const auto read = db_->indexDefs("Kinds");
  ASSERT_EQ(read.size(), 3u);
  EXPECT_TRUE(read[0].primary);
  EXPECT_EQ(read[1].name, "ByGroup");
  EXPECT_FALSE(read[1].unique);
  EXPECT_EQ(read[2].name, "ByText");
  EXPECT_EQ(read[2].fields, (std::vector<std::string>{"Text", "Int"}));
  EXPECT_TRUE(read[2].unique && read[2].caseInsensitive && !read[2].primary);
  EXPECT_EQ(db_->tableNames(), (std::vector<std::string>{"Kinds"}));
}

TEST_F(SchemaTest, SameIndexNameInTwoTablesOfOneFile) {
  for (const char* name : {"CH", "ND"})
    db_->createTable(name, {{"Info", FieldType::Integer}}, {{"PrimaryKey", {"Info"}, true, true}});
  EXPECT_EQ(db_->indexDefs("ND").front().name, "PrimaryKey");
  EXPECT_EQ(db_->indexDefs("CH").size(), 1u);
}

TEST_F(SchemaTest, CreateReplacesOrRefuses) {
  db_->createTable("T", {{"A", FieldType::Integer}}, {});
  Table t(db_, "T");
  t.open();
  addRow(t, {1});
  t.close();
  db_->createTable("T", {{"B", FieldType::String, 3}}, {});
  EXPECT_EQ(db_->fieldDefs("T").front().name, "B");
  EXPECT_EQ(engineCode([&] {
              db_->createTable("T", {{"C", FieldType::Integer}}, {}, db::Database::CreateMode::FailIfExists);
            }),
            db::engine_code::kSchema);
  // Open by a cursor: not replaced.
  t.open();
  EXPECT_EQ(engineCode([&] { db_->createTable("T", {{"C", FieldType::Integer}}, {}); }), db::engine_code::kLocked);
  EXPECT_EQ(db_->fieldDefs("T").front().name, "B");
}

TEST_F(SchemaTest, BadDefinitionsAreRefused) {
  const std::vector<std::pair<std::vector<FieldDef>, std::vector<IndexDef>>> cases = {
      {{}, {}},
      {{{"A", FieldType::String, 0}}, {}},
      {{{"A", FieldType::Integer}, {"a", FieldType::Integer}}, {}},
      {{{"A", FieldType::Integer}}, {{"X", {"B"}, false, false}}},
      {{{"A", FieldType::AutoInc}, {"B", FieldType::AutoInc}}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engineCode([&] { db_->createTable("Bad", c.first, c.second); }), db::engine_code::kSchema);
  EXPECT_FALSE(db_->tableExists("Bad"));
}

TEST_F(SchemaTest, AddFieldFillsOldRowsAndGoesLast) {
  db_->createTable("PRAVA", {{"ID", FieldType::AutoInc}, {"Share", FieldType::Float}}, {});
  Table t(db_, "PRAVA");
  t.open();
  for (int i = 0; i < 3; ++i) addRow(t, {Value(), i * 0.5});
  t.close();
  EXPECT_TRUE(db_->addField("Prava", {"PROJ", FieldType::Boolean}, false));
  EXPECT_FALSE(db_->addField("Prava", {"proj", FieldType::String, 5}));  // exists, whatever its type
  EXPECT_THROW(db_->addField("Prava", {"Pic", FieldType::Blob}), db::DbError);
  EXPECT_EQ(db_->fieldDefs("Prava").back().name, "PROJ");
  t.open();
  EXPECT_EQ(t.fieldCount(), 3);
  for (t.first(); !t.eof(); t.next()) {
    EXPECT_FALSE(t.field(2).isNull());
    EXPECT_FALSE(t.field(2).asBool());
  }
  t.setFilter("PROJ = 0");
  t.setFiltered(true);
  EXPECT_EQ(t.recordCount(), 3);
}

// A text field widened keeps its rows, its place and the indexes, takes the longer texts, and the
// file stays sound when opened again; a field as wide or wider, or no text, stays.
TEST_F(SchemaTest, WidenFieldKeepsTheRowsAndTakesLongerTexts) {
  db_->createTable("Persons",
                   {{"ID", FieldType::AutoInc}, {"FullAddr", FieldType::String, 4}, {"Zip", FieldType::Integer}},
                   {{"", {"ID"}, true, true}, {"ADDR", {"FullAddr"}, false, false}});
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), Value("ул. 1"), Value(1000)});
  EXPECT_EQ(t.fieldByName("FullAddr").asString(), "ул. ");
  t.close();
  const std::size_t indexes = db_->indexDefs("Persons").size();
  EXPECT_TRUE(db_->widenField("persons", "fulladdr", 8));
  EXPECT_FALSE(db_->widenField("Persons", "FullAddr", 8));
  EXPECT_FALSE(db_->widenField("Persons", "FullAddr", 6));
  EXPECT_FALSE(db_->widenField("Persons", "Zip", 8));
  EXPECT_THROW(db_->widenField("Persons", "Nowhere", 8), db::DbError);
  const auto fields = db_->fieldDefs("Persons");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1].name, "FullAddr");
  EXPECT_EQ(fields[1].size, 8);
  EXPECT_EQ(db_->indexDefs("Persons").size(), indexes);
  t.open();
  addRow(t, {Value(), Value("ул. 1234567"), Value(2000)});
  EXPECT_EQ(t.fieldByName("FullAddr").asString(), "ул. 1234");
  t.first();
  EXPECT_EQ(t.fieldByName("FullAddr").asString(), "ул. ");
  EXPECT_EQ(t.fieldByName("Zip").asInt(), 1000);
  t.close();
  db_->disconnect();
  db::Query check(db_, "PRAGMA integrity_check");
  check.open();
  ASSERT_TRUE(check.first());
  EXPECT_EQ(check.fieldValue(0).asString(), "ok");
  EXPECT_EQ(db_->fieldDefs("Persons")[1].size, 8);
}

TEST_F(SchemaTest, UniqueIndexOverDuplicatesRaises9729) {
  db_->createTable("IZDATELI", {{"Name", FieldType::String, 20}}, {});
  Table t(db_, "IZDATELI");
  t.open();
  for (const char* n : {"А", "Б", "А"}) addRow(t, {n});
  t.close();
  EXPECT_EQ(engineCode([&] {
              db_->addIndex("IZDATELI", {"IZDATELIUNIQUE", {"Name"}, false, true});
            }),
            db::engine_code::kKeyViolation);
  EXPECT_TRUE(db_->indexDefs("IZDATELI").empty());
  db_->addIndex("IZDATELI", {"IZDATELIUNIQUE", {"Name"}, false, false});
  t.setIndexName("IZDATELIUNIQUE");
  t.open();
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"А", "А", "Б"}));
}

TEST_F(SchemaTest, CopyTableToAnotherFolderCreatesItsFile) {
  db_->createTable("UO", {{"PrimitiveType", FieldType::SmallInt}, {"Code", FieldType::String, 10}},
                   {{"PrimaryKey", {"PrimitiveType", "Code"}, true, true}});
  Table t(db_, "UO");
  t.open();
  addRow(t, {2, "b"});
  addRow(t, {1, "a"});
  t.close();
  const auto target = folder_ / "layer";
  std::filesystem::create_directory(target);
  auto dst = db::Database::open(target.string());
  EXPECT_FALSE(dst->tableExists("UO"));
  EXPECT_FALSE(std::filesystem::exists(target / "tables.sqlite"));  // asking creates nothing
  db::Database::copyTable(*db_, "UO", *dst);
  Table copy(dst, "UO");
  copy.open();
  EXPECT_EQ(column(copy, "Code"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(dst->indexDefs("UO").front().primary);
  EXPECT_EQ(engineCode([&] { db::Database::copyTable(*db_, "Missing", *dst); }), db::engine_code::kNoSuchTable);
}

TEST_F(SchemaTest, MissingFolderConnectsAndFailsAtFirstUse) {
  auto missing = db::Database::open((folder_ / "none").string());
  EXPECT_FALSE(missing->tableExists("T"));
  Table t(missing, "T");
  EXPECT_EQ(engineCode([&] { t.open(); }), db::engine_code::kNoDatabase);
  // Named as the file, not only its folder: every caller passes the text on.
  try {
    t.open();
    ADD_FAILURE() << "opened";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string("Базата данни не съществува.\n") + (folder_ / "none" / "tables.sqlite").string(), e.what());
  }
  EXPECT_EQ(engineCode([&] {
              missing->createTable("T", {{"A", FieldType::Integer}}, {});
            }),
            db::engine_code::kNoDatabase);
  Table u(db_, "NoSuch");
  db_->createTable("Other", {{"A", FieldType::Integer}}, {});
  EXPECT_EQ(engineCode([&] { u.open(); }), db::engine_code::kNoSuchTable);
}

TEST_F(SchemaTest, AliasesAreRepointedAfterDisconnect) {
  const auto second = folder_ / "second";
  std::filesystem::create_directory(second);
  db::Database::defineAlias("__Test_Alias", folder_);
  auto handle = db::Database::open("__Test_Alias");
  handle->createTable("InFirst", {{"A", FieldType::Integer}}, {});
  Table t(handle, "InFirst");
  t.open();
  db::Database::defineAlias("__Test_Alias", second);
  EXPECT_TRUE(handle->tableExists("InFirst"));  // still connected to the first folder
  handle->disconnect();
  EXPECT_FALSE(t.isOpen());
  EXPECT_FALSE(handle->tableExists("InFirst"));
  db::Database::removeAlias("__Test_Alias");
}

TEST_F(SchemaTest, DisconnectClosesOnlyTheHandlesOwnDataSets) {
  db_->createTable("T", {{"A", FieldType::Integer}}, {});
  auto other = db::Database::open(folder_.string());
  Table mine(db_, "T"), theirs(other, "T");
  mine.open();
  theirs.open();
  db_->disconnect();
  EXPECT_FALSE(mine.isOpen());
  EXPECT_TRUE(theirs.isOpen());
  addRow(theirs, {1});
  mine.open();  // reconnects
  EXPECT_EQ(mine.recordCount(), 1);
}

TEST_F(SchemaTest, StructureChangedByAnotherConnectionIsReadAgain) {
  db_->createTable("Floors", {{"ID", FieldType::Integer}}, {});
  EXPECT_EQ(db_->fieldDefs("Floors").size(), 1u);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "tables.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE Floors ADD COLUMN FL_Etaj SMALLINT", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  const auto fields = db_->fieldDefs("Floors");
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].type, FieldType::SmallInt);
  Table t(db_, "Floors");
  t.open();
  EXPECT_EQ(t.fieldCount(), 2);
}

TEST_F(SchemaTest, CheckpointRefusesAnOpenTransaction) {
  db_->createTable("T", {{"A", FieldType::Integer}}, {});
  db_->begin();
  try {
    db::Database::checkpointUnder(folder_.parent_path());
    ADD_FAILURE() << "checkpoint inside a transaction";
  } catch (const db::DbEngineError& e) {
    EXPECT_EQ(e.firstCode(), db::engine_code::kLocked);
  }
  db_->commit();
  EXPECT_NO_THROW(db::Database::checkpointUnder(folder_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "tables.sqlite-journal"));
}

TEST_F(SchemaTest, LastHandleClosesTheFileAndLeavesNoJournal) {
  db_->createTable("T", {{"A", FieldType::Integer}}, {});
  db_->begin();
  Table t(db_, "T");
  t.open();
  addRow(t, {1});
  EXPECT_TRUE(std::filesystem::exists(folder_ / "tables.sqlite-journal"));
  t.close();
  db_->disconnect();  // rolls the open transaction back
  EXPECT_FALSE(std::filesystem::exists(folder_ / "tables.sqlite-journal"));
  t.open();
  EXPECT_EQ(t.recordCount(), 0);
}

// One changed byte in a stored CREATE TABLE: its index then names a column the table lacks (SQLite
// reads the quoted name as a text constant). Opening, reading and the structure calls refuse the
// table naming the file; none of them reads past a row.
TEST_F(SchemaTest, DamagedStoredStructureIsRefusedNamingTheFile) {
  db_->createTable("CH", {{"ID", FieldType::Integer, 0, true}, {"NAME", FieldType::String, 20}},
                   {{"", {"ID"}, true, true}, {"ByName", {"NAME"}, false, false}});
  {
    Table t(db_, "CH");
    t.open();
    addRow(t, {7, "a"});
  }
  db_->disconnect();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "tables.sqlite").c_str(), &other), SQLITE_OK);
  const char* damage =
      "PRAGMA writable_schema=ON;"
      "UPDATE sqlite_master SET sql = replace(sql, '\"NAME\"', '\"NAMF\"') WHERE type = 'table' AND name = 'CH';"
      "PRAGMA writable_schema=OFF;";
  ASSERT_EQ(sqlite3_exec(other, damage, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  sqlite3_close(other);

  const std::string file = (folder_ / "tables.sqlite").string();
  const std::pair<const char*, std::function<void()>> uses[] = {
      {"open", [&] { Table(db_, "CH").open(); }},
      {"open on the damaged index",
       [&] {
         Table t(db_, "CH");
         t.setIndexName("ByName");
         t.open();
         for (t.first(); !t.eof(); t.next()) t.fieldByName("ID").asInt();
       }},
      {"index definitions", [&] { db_->indexDefs("CH"); }},
  };
  for (const auto& [what, use] : uses) {
    SCOPED_TRACE(what);
    try {
      use();
      ADD_FAILURE() << "the damaged table was used";
    } catch (const db::DbEngineError& e) {
      EXPECT_EQ(e.firstCode(), db::engine_code::kSchema);
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"CH\""), std::string::npos) << e.what();
      // The index is named with the field it was made on, which the table no longer has.
      EXPECT_NE(std::string(e.what()).find("индексът \"ByName\" сочи липсващо поле \"NAME\""), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace schema_test
