// Checks of a kind table's box index against its rows, and the removal of the index that turns a
// folder into one made before it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace layer_test {

// Rows of the table whose rectangle the box index lacks or holds wrong, plus entries of the index
// without their row; 0 when the index is the table's.
inline int BoxIndexMismatches(const std::string& folder, const std::string& table) {
  const std::string box = "\"" + table + "$s$Box\"";
  auto edge = [](const char* f, const char* g, const char* m) {
    return std::string(m) + "(coalesce(t." + f + ", 0), coalesce(t." + g + ", 0))";
  };
  const std::string sql =
      "SELECT (SELECT COUNT(*) FROM " + table + " t WHERE NOT EXISTS (SELECT 1 FROM " + box +
      " b WHERE b.\"$row\" = t.rowid AND b.XMin = " + edge("XMin", "XMax", "min") +
      " AND b.XMax = " + edge("XMin", "XMax", "max") +
      " AND b.YMin = " + edge("YMin", "YMax", "min") +
      " AND b.YMax = " + edge("YMin", "YMax", "max") + ")) + (SELECT COUNT(*) FROM " + box +
      " b WHERE NOT EXISTS (SELECT 1 FROM " + table + " t WHERE t.rowid = b.\"$row\"))";
  db::Query q(db::Database::open(folder), sql);
  q.open();
  return static_cast<int>(q.field(0).asInt());
}

// Drops the box index of the table, its triggers too, through a connection of its own: the
// folder's connections must be closed.
inline void DropBoxIndex(const std::filesystem::path& tablesFile, const std::string& table) {
  sqlite3* file = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(tablesFile.c_str(), &file));
  const std::string box = "\"" + table + "$s$Box";
  for (const std::string& sql : {"DROP TRIGGER " + box + "$i\"", "DROP TRIGGER " + box + "$u\"",
                                 "DROP TRIGGER " + box + "$d\"", "DROP TABLE " + box + "\""})
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(file, sql.c_str(), nullptr, nullptr, nullptr)) << sql;
  sqlite3_close(file);
}

}  // namespace layer_test
