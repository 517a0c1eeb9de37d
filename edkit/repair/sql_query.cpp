// The borrowed query of the layer repair.
#include "edkit/repair/sql_query.h"

CSQLQuery::CSQLQuery(db::Query& query) : query_(query), savedSql_(query.sql()), wasOpen_(query.isOpen()) {}

CSQLQuery::~CSQLQuery() {
  try {
    query_.close();
    query_.setSql(savedSql_);
    if (wasOpen_) query_.open();
  } catch (...) {
    // A destructor must not throw; the owner's next use of the query reports what is wrong.
  }
}

std::string CSQLQuery::Run(std::string sql) {
  query_.close();
  std::string previous = query_.sql();
  query_.setSql(std::move(sql));
  return previous;
}

void CSQLQuery::Execute() {
  if (query_.sql().find("SELECT") != std::string::npos)
    query_.open();
  else
    query_.exec();
}
