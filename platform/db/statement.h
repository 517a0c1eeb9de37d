// A prepared SQLite statement: bound values in, typed values out, failures as engine errors that
// name the table. Prepared once and reset after each use, so that no read lock outlives a call.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Statement {
public:
  // `context` (a table name) goes into the errors.
  Statement(sqlite3* db, const std::string& sql, std::string context = {});
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const Value& value);  // 1-based; "" binds as null
  // The same without copying texts and bytes, for a value that stays until the statement is reset.
  void bindInPlace(int index, const Value& value);
  void bindAll(const std::vector<Value>& values, int first = 1);
  bool step();   // true while a row is there
  void reset();  // also clears the bindings
  int run();     // steps to the end and returns the rows changed

  int columnCount() const;
  Value column(int index) const;                  // 0-based
  void readColumn(int index, Value& into) const;  // the same, reusing the storage of `into`
  std::int64_t columnInt(int index) const;
  bool columnIsNull(int index) const;
  sqlite3_stmt* raw() const { return stmt_; }
  sqlite3* connection() const { return db_; }

private:
  [[noreturn]] void fail(int rc) const;
  void bind(int index, const Value& value, bool copy);
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string context_;
};

// Resets a statement when the scope ends, also when an exception leaves it.
class StatementUse {
public:
  explicit StatementUse(Statement& s) : s_(s) {}
  ~StatementUse() { s_.reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  Statement* operator->() const { return &s_; }

private:
  Statement& s_;
};

// The watch the connections keep over their handles' failures (connection.h), set by them: told
// of every failure before it is thrown, and asked before every step while `broken` counts a
// connection whose transaction a failure broke.
struct FailureWatch {
  void (*noteFailure)(sqlite3* db, int rc, const std::exception_ptr& error) noexcept = nullptr;
  void (*checkUsable)(sqlite3* db) = nullptr;
  std::atomic<int> broken{0};
};
FailureWatch& failureWatch();

// Raises the engine error of a failed SQLite call: 9729 for a duplicate, kLocked when busy, ...
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const std::string& context);

}  // namespace db
