// A statement run on a table file by the engine itself, beside the program, or through the program's
// own table layer: how a test damages or prepares rows the program's own layer would refuse.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace shell_test {

inline void RawSql(const std::string& tableFile, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(tableFile.c_str(), &db), SQLITE_OK);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK);
}

// The same through the program's own table layer, which knows the collations its tables name; a
// statement that changes sqlite_master runs with the schema writable.
inline void ProgramSql(const std::string& folder, const std::string& sql) {
  auto database = db::Database::open(folder);
  if (sql.find("sqlite_master") != std::string::npos) db::Query(database, "PRAGMA writable_schema=ON").exec();
  db::Query(database, sql).exec();
}

}  // namespace shell_test
