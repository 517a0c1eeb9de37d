// A prepared SQLite statement: bound values in, typed values out, failures as engine errors that
// name the table. Prepared once and reset after each use, so that no read lock outlives a call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// What a statement asks of the connection it runs on (connection.h), which this file need not
// know: its handle, whether a failure broke its transaction, and what a failure of the statement
// does to that transaction.
class StatementConnection {
public:
  virtual sqlite3* handle() = 0;
  // Throws the failure that left the connection unusable, if any.
  virtual void checkUsable() = 0;
  // Raises the error of a failed call on the handle (throwSqliteError) and tells the transaction.
  [[noreturn]] virtual void fail(int rc, const std::string& context) = 0;

protected:
  ~StatementConnection() = default;
};

// Prepared on the connection's handle. Before each step it asks the connection whether a failure
// broke its transaction, and it tells the connection of each failure.
class Statement {
public:
  // `context` (a table name) goes into the errors.
  Statement(StatementConnection& connection, const std::string& sql, std::string context = {});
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

private:
  [[noreturn]] void fail(int rc) const;
  void bind(int index, const Value& value, bool copy);
  StatementConnection& connection_;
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

// The code of a failed SQLite call on the handle: a call that failed for memory may answer a plain
// error, the handle still knowing why.
int failureCode(sqlite3* db, int rc);
// A write the disk or memory refused (a full disk, an input/output failure, memory run out).
bool isWriteFailure(int rc);

// Raises the engine error of a failed SQLite call: 9729 for a duplicate, kLocked when busy, ...
// Connection::fail also tells the connection's transaction of it.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const std::string& context);

}  // namespace db
