// The structure of a semantic database written out as text, in the words of a table listing, for
// the tests that compare a database with its definition or with itself before an upgrade, and the
// upgrade refused while another program holds a table.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace structure_listing {

// One table as its listing writes it out.
struct ExpectedTable {
  const char* name;
  const char* columns;  // "NAME type [n][, required]; ..."
  const char* indexes;  // "NAME on FIELDS unique|ci|plain | ..."
};

inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) {
    const auto begin = part.find_first_not_of(' ');
    if (begin != std::string::npos) parts.push_back(part.substr(begin, part.find_last_not_of(' ') - begin + 1));
  }
  return parts;
}

// One column as "NAME type size required", in the words of the listing.
inline std::string describe(const db::FieldDef& f) {
  static const std::map<db::FieldType, std::string> words = {
      {db::FieldType::AutoInc, "autoincrement"}, {db::FieldType::Integer, "long integer"},
      {db::FieldType::String, "alpha"},          {db::FieldType::Date, "date"},
      {db::FieldType::Float, "number"},          {db::FieldType::Boolean, "logical"},
      {db::FieldType::Blob, "binary blob"}};
  std::string text = f.name + " " + words.at(f.type);
  if (f.type == db::FieldType::String) text += " " + std::to_string(f.size);
  if (f.required) text += ", required";
  return text;
}

inline std::string describe(const db::IndexDef& index) {
  std::string fields;
  for (const auto& f : index.fields) fields += (fields.empty() ? "" : ";") + f;
  return index.name + " on " + fields + (index.unique ? " unique" : index.caseInsensitive ? " ci" : " plain");
}

inline std::vector<std::string> columnsOf(db::Database& database, const std::string& table) {
  std::vector<std::string> out;
  for (const auto& f : database.fieldDefs(table)) out.push_back(describe(f));
  return out;
}

inline std::vector<std::string> secondaryIndexesOf(db::Database& database, const std::string& table) {
  std::vector<std::string> out;
  for (const auto& index : database.indexDefs(table))
    if (!index.primary) out.push_back(describe(index));
  std::sort(out.begin(), out.end());
  return out;
}

// Everything a second upgrade could change: structure and rows of every table.
inline std::string snapshot(db::Database& database) {
  std::string text;
  for (const auto& table : database.tableNames()) {
    text += table + "|";
    for (const auto& c : columnsOf(database, table)) text += c + ",";
    for (const auto& i : database.indexDefs(table)) text += describe(i) + ",";
    db::Query rows(database.shared_from_this(), "SELECT * FROM " + table);
    rows.open();
    for (rows.first(); !rows.eof(); rows.next())
      for (int i = 0; i < rows.fieldCount(); ++i) text += rows.field(i).asString() + ";";
    text += "\n";
  }
  return text;
}

// Tables cannot be dropped through the table layer; the database is made again in a fresh folder
// from the other tables, copied table by table, and moved in place.
inline void dropTables(db::Database& database, const std::set<std::string>& tables) {
  const std::string dir = database.folder().string() + "/../Dropped/";
  std::filesystem::create_directories(dir);
  auto target = db::Database::open(dir);
  for (const auto& name : database.tableNames())
    if (!tables.count(name)) db::Database::copyTable(database, name, *target);
  target->disconnect();
  const std::filesystem::path from = database.folder();
  database.disconnect();
  std::filesystem::remove(from / "tables.sqlite");
  std::filesystem::rename(std::filesystem::path(dir) / "tables.sqlite", from / "tables.sqlite");
  std::filesystem::remove_all(dir);
}

// The listing's secondary indexes in the order secondaryIndexesOf gives them.
inline std::vector<std::string> sortedIndexes(const char* listing) {
  auto indexes = split(listing, '|');
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

// The table has the listed columns in their order, the listed secondary indexes and a primary
// index on ID.
inline void expectListed(db::Database& database, const ExpectedTable& table) {
  SCOPED_TRACE(table.name);
  EXPECT_EQ(columnsOf(database, table.name), split(table.columns, ';'));
  EXPECT_EQ(secondaryIndexesOf(database, table.name), sortedIndexes(table.indexes));
  const auto all = database.indexDefs(table.name);
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(all.front().primary);
  EXPECT_EQ(all.front().fields, std::vector<std::string>{"ID"});
}

// Runs the upgrade `check` while another program holds `table` of the folder open until the check
// is over: the check must fail as locked.
inline void expectRefusedWhileHeldElsewhere(const std::string& dir, const std::string& table,
                                            const std::function<void()>& check) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    db::Table held(db::Database::open(dir), table);
    held.open();
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
    _exit(0);
  }
  char byte = 0;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);
  try {
    check();
    ADD_FAILURE() << "a table in use was upgraded";
  } catch (const db::DbEngineError& error) {
    EXPECT_EQ(error.firstCode(), db::engine_code::kLocked);
  }
  EXPECT_EQ(write(go[1], &byte, 1), 1);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

}  // namespace structure_listing
