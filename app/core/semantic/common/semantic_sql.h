// The few statement helpers the register tables share: a transaction around a piece of work, a
// statement with bound parameters, and the integer column of a selection. Values always travel as
// parameters, never inside the SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/value.h"

namespace db {
class Query;
}

namespace semantic {

using SqlParams = std::vector<std::pair<std::string, db::Value>>;

// Runs `work` in a transaction of `database` (a savepoint inside the caller's): all or nothing.
template <class Work>
auto atomically(db::Database& database, Work&& work) {
  database.begin();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      database.commit();
    } else {
      auto result = work();
      database.commit();
      return result;
    }
  } catch (...) {
    database.rollback();
    throw;
  }
}

// A LIKE pattern, escaped by the backslash, that finds the text anywhere: its own %, _ and
// backslashes are plain characters.
std::string containsPattern(const std::string& text);

// Runs a statement that returns no rows; gives the number of rows it changed.
int execSql(db::Database& database, const std::string& sql, const SqlParams& params = {});

// execSql in a transaction of its own (a savepoint inside the caller's).
int execAtomically(db::Database& database, const std::string& sql, const SqlParams& params = {});

// Opens a selection; its failure passes on.
std::unique_ptr<db::Query> openSelect(db::Database& database, const std::string& sql, const SqlParams& params = {});

// The non-null values of every column of every row of a selection, row by row.
std::vector<std::int64_t> selectInts(db::Database& database, const std::string& sql, const SqlParams& params = {});

}  // namespace semantic
