// Statement helpers of the register tables.
#include "app/semantic/semantic_sql.h"

#include "platform/db/query.h"

namespace semantic {

// Runs SQL text with its named parameters bound before execution, so the values do not become part
// of the statement. selectInts gathers a whole result into one flat list.
int execSql(db::Database& database, const std::string& sql, const SqlParams& params) {
  db::Query q(database.shared_from_this(), sql);
  for (const auto& [name, value] : params) q.param(name) = value;
  return q.exec();
}

std::vector<std::int64_t> selectInts(db::Database& database, const std::string& sql, const SqlParams& params) {
  db::Query q(database.shared_from_this(), sql);
  for (const auto& [name, value] : params) q.param(name) = value;
  q.open();
  std::vector<std::int64_t> out;
  // Goes row by row, then column by column: rows (1, null) and (2, 3) give 1, 2, 3.
  for (q.first(); !q.eof(); q.next())
    for (int i = 0; i < q.fieldCount(); ++i)
      if (!q.field(i).isNull()) out.push_back(q.field(i).asInt());
  return out;
}

}  // namespace semantic
