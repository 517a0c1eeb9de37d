// The base of every table object of a semantic database: the owning database, one table and one
// query bound to its alias, and the rule that a table object opens itself on first use, at the
// start of every operation, and binds again after the database was reopened on another folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace db {
class Database;
class Query;
class Table;
}  // namespace db
class CSDBase;

class CSDCadBase {
public:
  CSDCadBase(CSDBase* owner, std::string tableName);
  virtual ~CSDCadBase();
  CSDCadBase(const CSDCadBase&) = delete;
  CSDCadBase& operator=(const CSDCadBase&) = delete;

  // Deactivates the table and closes the query; never fails.
  virtual void Close();
  // Binds table and query to the owner's database and activates the table when it is not active.
  // Failure: ESemanticData "Грешка при отварянето на семантичната БД '<folder>': ...".
  virtual void Open();

  // Appends a row filled by `write`, posts it and gives its ID; a failure cancels the pending row
  // and passes on.
  std::int32_t AppendRow(const std::function<void(db::Table&)>& write);

  CSDBase* Owner() const { return owner_; }
  db::Table& Table() { return *table_; }
  db::Query& Query();  // bound by the last Open
  const std::string& TableName() const { return tableName_; }

private:
  void closeQuietly() noexcept;

  CSDBase* owner_;
  std::string tableName_;
  std::unique_ptr<db::Table> table_;
  std::unique_ptr<db::Query> query_;
  const db::Database* bound_ = nullptr;  // the handle table and query are bound to
};
