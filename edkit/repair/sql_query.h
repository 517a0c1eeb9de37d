// CSQLQuery: lends a query for one statement and gives it back as it was: its statement text and,
// when it was open, open again. Values reach the statement as bound parameters, never as text.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/query.h"

class CSQLQuery {
public:
  explicit CSQLQuery(db::Query& query);
  ~CSQLQuery();
  CSQLQuery(const CSQLQuery&) = delete;
  CSQLQuery& operator=(const CSQLQuery&) = delete;

  // Closes the query and installs the statement; returns the text it replaced.
  std::string Run(std::string sql);
  db::Value& Param(std::string_view name) { return query_.param(name); }
  // Opens a SELECT and executes any other statement.
  void Execute();
  db::Query& Query() { return query_; }

private:
  db::Query& query_;
  std::string savedSql_;
  bool wasOpen_;
};
