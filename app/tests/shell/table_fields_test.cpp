// Columns added to tables of older maps: filled with the default, only when missing, only of the
// kinds the databases add, the table open again, failures reported.
#include "app/core/base/helpers/table_fields.h"

#include <gtest/gtest.h>

#include "app/tests/shell/scratch_folder.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace table_fields_test {

// Each test starts from a fresh IMOTI table with two posted rows, so a column added later has
// existing records to be filled.
class TableFields : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    database_ = db::Database::open(dir_.string());
    std::vector<db::FieldDef> fields;
    AddFieldDef(fields, "ID", db::FieldType::AutoInc, 0, false);
    AddFieldDef(fields, "Name", db::FieldType::String, 40, true);
    // The size and the required flag are checked here so that a mix-up of AddFieldDef's arguments
    // stops the test before the table is made.
    ASSERT_EQ(fields[1].size, 40);
    ASSERT_TRUE(fields[1].required);
    database_->createTable("IMOTI", fields, {{"", {"ID"}, true}});
    table_ = std::make_unique<db::Table>(database_, "IMOTI");
    table_->open();
    for (const char* name : {"a", "b"}) {
      table_->append();
      table_->field(1).setString(name);
      table_->post();
    }
  }
  void TearDown() override {
    // The table goes before the database it was built on is disconnected, and both go before the
    // base class's teardown.
    table_.reset();
    database_->disconnect();
    database_.reset();
    ScratchFolderTest::TearDown();
  }
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Table> table_;
};

TEST_F(TableFields, AddsAMissingColumnWithItsDefault) {
  EXPECT_TRUE(EnsureTableField(*table_, "Kategoria", db::FieldType::Integer, 0, true, db::Value(7)));
  EXPECT_TRUE(table_->isOpen());
  ASSERT_NE(table_->findField("Kategoria"), nullptr);
  // The two rows from SetUp give this loop something to check; on an empty table it would pass
  // without comparing anything.
  for (bool on = table_->first(); on; on = table_->next()) EXPECT_EQ(table_->findField("Kategoria")->asInt(), 7);
  EXPECT_TRUE(EnsureTableField(*table_, "Belezhka", db::FieldType::String, 20, false, db::Value("")));
  table_->first();
  EXPECT_TRUE(table_->findField("Belezhka")->isNull()) << "an empty default fills nothing";
}

TEST_F(TableFields, LeavesExistingAndUnsupportedFieldsAlone) {
  // Differs from the existing "Name" only in case and asks for another type: the column still
  // counts as present, so nothing is added.
  EXPECT_FALSE(EnsureTableField(*table_, "name", db::FieldType::Integer, 0, false, db::Value(1)));
  EXPECT_FALSE(EnsureTableField(*table_, "Counter", db::FieldType::AutoInc, 0, false, db::Value()));
  EXPECT_FALSE(EnsureTableField(*table_, "Stamp", db::FieldType::DateTime, 0, false, db::Value()));
  // Still just ID and Name: none of the three refused calls left a column behind.
  EXPECT_EQ(database_->fieldDefs("IMOTI").size(), 2u);
}

TEST_F(TableFields, FailureIsReportedWithTableAndField) {
  // Built outside the try, so only an exception from EnsureTableField can satisfy the test.
  db::Table missing(database_, "NONE");
  try {
    EnsureTableField(missing, "X", db::FieldType::Integer, 0, false, db::Value(1));
    FAIL() << "a missing table must be reported";
  } catch (const Exception& e) {
    // The quotes are part of the search, so a stray X elsewhere in the message does not match.
    EXPECT_NE(std::string(e.what()).find("'X'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'NONE'"), std::string::npos) << e.what();
  }
}

}  // namespace table_fields_test
