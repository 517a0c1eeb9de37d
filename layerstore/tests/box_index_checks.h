// Checks of a kind table's box index against its rows, and the removal of the index that turns a
// folder into one made before it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/db/tests/box_index_checks.h"

namespace layer_test {

using db_test::BoxIndexMismatches;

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
