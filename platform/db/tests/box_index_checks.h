// Checks of a table's box index against its rows, in either form: a rectangle per row, or one per
// key, the union of the rectangles of the key's rows.
#pragma once

#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace db_test {

// Rows or keys whose rectangle the box index lacks or holds wrong, plus entries of the index without
// their rows; 0 when the index is the table's. The rectangle fields are XMin, YMin, XMax, YMax.
inline int BoxIndexMismatches(const std::string& folder, const std::string& table) {
  const auto database = db::Database::open(folder);
  const std::string box = "\"" + table + "$s$Box\"";
  db::Query first(database, "SELECT name FROM pragma_table_info('" + table + "$s$Box') WHERE cid = 0");
  first.open();
  const std::string id = first.field(0).asString();
  const bool perRow = id == "$row";
  const std::string key = perRow ? "rowid" : "\"" + id + "\"";
  auto edge = [&](const char* f, const char* g, const char* m) {
    const std::string e = std::string(m) + "(coalesce(" + f + ", 0), coalesce(" + g + ", 0))";
    return perRow ? e : std::string(m) + "(" + e + ")";
  };
  const std::string sql =
      "SELECT (SELECT COUNT(*) FROM (SELECT " + key + " k, " + edge("XMin", "XMax", "min") + " x0, " +
      edge("XMin", "XMax", "max") + " x1, " + edge("YMin", "YMax", "min") + " y0, " + edge("YMin", "YMax", "max") +
      " y1 FROM " + table + " WHERE " + key + " IS NOT NULL" + (perRow ? "" : " GROUP BY " + key) +
      ") t WHERE NOT EXISTS (SELECT 1 FROM " + box + " b WHERE b.\"" + id +
      "\" = t.k AND b.XMin = t.x0 AND b.XMax = t.x1 AND b.YMin = t.y0 AND b.YMax = t.y1)) + "
      "(SELECT COUNT(*) FROM " +
      box + " b WHERE NOT EXISTS (SELECT 1 FROM " + table + " t WHERE t." + key + " = b.\"" + id + "\"))";
  db::Query q(database, sql);
  q.open();
  return static_cast<int>(q.field(0).asInt());
}

}  // namespace db_test
