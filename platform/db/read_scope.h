// One read transaction around an interactive read (a pick, a row found by its Info): its statements
// share one shared lock of the table file and one snapshot, where each statement on its own takes
// and drops the file's locks again and checks the file for changes again. Begun only when no
// transaction is open on the folder; inside a write transaction or another read scope it is
// nothing. It ends with the scope, also when an exception leaves it: in the rollback journal a
// read transaction held longer keeps other workstations' commits waiting. A write inside it ends
// it first (Statement::run, Connection::begin), so that the write waits for other workstations'
// locks as one outside would.
#pragma once

#include <memory>

namespace db {

class Connection;
class Database;

class ReadScope {
public:
  // A missing table file begins nothing: the reads inside fail as they would without the scope.
  explicit ReadScope(Database& database);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

private:
  std::shared_ptr<Connection> connection_;  // set when this scope began the transaction
};

}  // namespace db
