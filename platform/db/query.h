// An SQL statement of one database with named parameters (":name"), always bound, never pasted
// into the text. open() runs a SELECT and keeps its rows as a read-only snapshot with random access
// and an exact count; reopening reruns it. exec() runs any other statement and returns the rows it
// changed; a duplicate key raises 9729 and changes nothing. Columns are found by name
// case-insensitively (the first of duplicates wins) and typed like their origin table columns.
// Texts bind as UTF-8; "" binds as null, as the tables store it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/data_set.h"

namespace db {

class Database;

class Query : public DataSet {
public:
  Query(std::shared_ptr<Database> database, std::string sql = {});
  ~Query() override;

  void setSql(std::string sql);  // closes the query; parameters of the same name keep their values
  const std::string& sql() const { return sql_; }
  Database& database() const { return *database_; }

  // The value of a parameter, with or without its ':'; case-insensitive; created null on first use.
  // open and exec raise DbError BadArgument for a parameter of the statement never named here.
  Value& param(std::string_view name);
  void clearParams();

  int exec();

  // DataSet
  bool first() override;
  bool last() override;
  bool next() override;
  bool prior() override;
  int recordCount() override;
  bool moveTo(int ordinal) override;
  bool gotoBookmark(const Bookmark& mark) override;
  void refresh() override;
  const Value& fieldValue(int position) override;

private:
  struct Snapshot;
  void doOpen() override;
  void doClose() override;
  void filterChanged() override;

  std::shared_ptr<Database> database_;
  std::string sql_;
  std::vector<std::pair<std::string, Value>> params_;
  std::unique_ptr<Snapshot> snapshot_;
};

}  // namespace db
