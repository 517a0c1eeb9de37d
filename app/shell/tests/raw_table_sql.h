// A statement run on a table file by the engine itself, beside the program: how a test damages or
// prepares rows the program's own layer would refuse.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace shell_test {

inline void RawSql(const std::string& tableFile, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(tableFile.c_str(), &db), SQLITE_OK);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK);
}

}  // namespace shell_test
