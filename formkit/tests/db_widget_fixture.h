// Widget tests over a small table: a fresh database folder per test with the table "Lica" (ID,
// Ime, Grad, Belejka) filled from a list of rows.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formkit/tests/qt_app_fixture.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

// SetUp opens an empty database; a test then calls makeTable with its rows and gets back an open
// table standing on its first record. The table name is fixed, so each test creates it once, and
// further cursors open it by name through db_.
class DbWidgetTest : public QtAppTest {
public:
  struct Person {
    int id;
    std::string name, town, note;
  };

protected:
  void SetUp() override {
    // mkdtemp writes the unique suffix over the six X's in place, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/trvform-XXXXXX";
    folder_ = mkdtemp(pattern);
    db_ = db::Database::open(folder_.string());
  }
  void TearDown() override {
    // The fixture lets go of the database before its folder is deleted.
    db_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::unique_ptr<db::Table> makeTable(const std::vector<Person>& rows) {
    db_->createTable("Lica",
                     {{"ID", db::FieldType::Integer},
                      {"Ime", db::FieldType::String, 60},
                      {"Grad", db::FieldType::String, 40},
                      {"Belejka", db::FieldType::Memo}},
                     {{"", {"ID"}, true, true}});
    auto table = std::make_unique<db::Table>(db_, "Lica");
    table->open();
    for (const Person& p : rows) {
      table->append();
      table->field(0).setInt(p.id);
      table->field(1).setString(p.name);
      table->field(2).setString(p.town);
      // A person with an empty note gets no value set in Belejka.
      if (!p.note.empty()) table->field(3).setString(p.note);
      table->post();
    }
    // The appends move the cursor, so it is put back to the first record.
    table->first();
    return table;
  }

  std::filesystem::path folder_;
  std::shared_ptr<db::Database> db_;
};
