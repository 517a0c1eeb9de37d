// Statement helpers of the register tables.
#include "app/core/semantic/common/semantic_sql.h"

#include "platform/db/query.h"

namespace semantic {

// Builds LIKE patterns and runs statements with parameters bound by name; execAtomically and
// selectInts rest on execSql and openSelect. In a pattern each special character gets a backslash,
// so 50%_a becomes %50\%\_a%, and an empty text gives %%, which matches any string.
std::string containsPattern(const std::string& text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

int execSql(db::Database& database, const std::string& sql, const SqlParams& params) {
  // The database must already be owned by a shared_ptr, or shared_from_this throws.
  db::Query q(database.shared_from_this(), sql);
  for (const auto& [name, value] : params) q.param(name) = value;
  return q.exec();
}

int execAtomically(db::Database& database, const std::string& sql, const SqlParams& params) {
  return atomically(database, [&] { return execSql(database, sql, params); });
}

std::unique_ptr<db::Query> openSelect(db::Database& database, const std::string& sql, const SqlParams& params) {
  auto q = std::make_unique<db::Query>(database.shared_from_this(), sql);
  for (const auto& [name, value] : params) q->param(name) = value;
  q->open();
  return q;
}

std::vector<std::int64_t> selectInts(db::Database& database, const std::string& sql, const SqlParams& params) {
  const auto selection = openSelect(database, sql, params);
  db::Query& q = *selection;
  std::vector<std::int64_t> out;
  // Skipped nulls leave no gap: rows (1, null) and (3, 4) give 1, 3, 4, so a position does not
  // tell the row.
  for (q.first(); !q.eof(); q.next())
    for (int i = 0; i < q.fieldCount(); ++i)
      if (!q.field(i).isNull()) out.push_back(q.field(i).asInt());
  return out;
}

}  // namespace semantic
