// The R*Tree of a box index, its triggers and the conditions that query it.
#include "platform/db/box_index.h"

#include "platform/db/field_def.h"
#include "platform/db/filter_expression.h"

#include <functional>

namespace db {

namespace {

std::string quoted(std::string_view name) {
  std::string s;
  appendIdentifier(s, name);
  return s;
}

// The low or high end of the rectangle on one axis (0 = x, 1 = y), from the fields of `row`
// ("new." in a trigger, "" in a condition).
std::string edgeSql(const std::vector<FieldDef>& fields, const std::array<int, 4>& positions, int axis, bool high,
                    std::string_view row) {
  const std::string a = std::string(row) + quoted(fields[static_cast<std::size_t>(positions[axis])].name);
  const std::string b = std::string(row) + quoted(fields[static_cast<std::size_t>(positions[axis + 2])].name);
  return std::string(high ? "max" : "min") + "(coalesce(" + a + ", 0), coalesce(" + b + ", 0))";
}

// The R*Tree's columns after its row id: the field names, as pairs of one axis.
std::string treeColumn(const std::vector<FieldDef>& fields, const std::array<int, 4>& positions, int axis, bool high) {
  return quoted(fields[static_cast<std::size_t>(positions[axis + (high ? 2 : 0)])].name);
}

constexpr const char* kRowColumn = "\"$row\"";
constexpr const char* kEntryColumn = "\"$entry\"";

}  // namespace

std::string boxIndexName(std::string_view table) { return std::string(table) + "$s$Box"; }

namespace {

// The tree's first column: "$row" for one rectangle per row, else the key field's name.
std::string idColumn(const std::vector<FieldDef>& fields, int keyPosition) {
  return keyPosition < 0 ? kRowColumn : quoted(fields[static_cast<std::size_t>(keyPosition)].name);
}

// The four ends of the rectangle of `row`, in the tree's column order.
std::string rowEdgesSql(const std::vector<FieldDef>& fields, const std::array<int, 4>& p, std::string_view row) {
  return edgeSql(fields, p, 0, false, row) + ", " + edgeSql(fields, p, 0, true, row) + ", " +
         edgeSql(fields, p, 1, false, row) + ", " + edgeSql(fields, p, 1, true, row);
}

// The unions of the keys of the rows passing `where`, as rows of the tree; none for no rows.
std::string keyUnionsSql(const std::string& source, const std::vector<FieldDef>& fields, const std::array<int, 4>& p,
                         int keyPosition, const std::string& where) {
  const std::string key = quoted(fields[static_cast<std::size_t>(keyPosition)].name);
  std::string sql = "SELECT " + key;
  for (int slot = 0; slot < 4; ++slot)
    sql += std::string(slot % 2 ? ", max(" : ", min(") + edgeSql(fields, p, slot / 2, slot % 2 == 1, "") + ")";
  return sql + " FROM " + source + " WHERE " + where + " GROUP BY " + key;
}

// One rectangle per row, kept by rowid.
std::vector<std::string> rowTreeSql(const std::string& tree, const std::string& source,
                                    const std::vector<FieldDef>& fields, const std::array<int, 4>& p,
                                    const std::string& watched, const std::function<std::string(char)>& trigger) {
  auto values = [&](std::string_view row) { return rowEdgesSql(fields, p, row); };
  return {
      "CREATE TRIGGER IF NOT EXISTS " + trigger('i') + " AFTER INSERT ON " + source + " BEGIN INSERT INTO " + tree +
          " VALUES (new.rowid, " + values("new.") + "); END",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('u') + " AFTER UPDATE OF " + watched + " ON " + source +
          " BEGIN INSERT OR REPLACE INTO " + tree + " VALUES (new.rowid, " + values("new.") + "); END",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('d') + " AFTER DELETE ON " + source + " BEGIN DELETE FROM " + tree +
          " WHERE " + kRowColumn + " = old.rowid; END",
      "INSERT OR REPLACE INTO " + tree + " SELECT rowid, " + values("") + " FROM " + source,
  };
}

// One rectangle per key, the union of its rows' rectangles. The versions of an object share their
// key and mostly their rectangle, so a new version, or the removal of one, leaves the union as it
// was: the triggers then touch no R*Tree, whose every write costs far more than the test. The test
// is whether another row of the key holds the row's rectangle; only where none does is the key's
// union counted again. Rows without a key are not in the tree, and a search through it misses them.
std::vector<std::string> keyTreeSql(const std::string& tree, const std::string& source,
                                    const std::vector<FieldDef>& fields, const std::array<int, 4>& p, int keyPosition,
                                    const std::string& watched, const std::function<std::string(char)>& trigger) {
  const std::string key = quoted(fields[static_cast<std::size_t>(keyPosition)].name);
  auto edge = [&](int slot, std::string_view row) { return edgeSql(fields, p, slot / 2, slot % 2 == 1, row); };
  auto unions = [&](const std::string& where) { return keyUnionsSql(source, fields, p, keyPosition, where); };
  auto unionOf = [&](const std::string& k) { return unions(key + " = " + k); };
  // A key has an entry only while it has rows: the first row of a key looks for none.
  auto recount = [&](const std::string& k, std::string_view row) {
    std::string sql = "DELETE FROM " + tree + " WHERE " + key + " = " + k;
    if (!row.empty())
      sql += " AND EXISTS (SELECT 1 FROM " + source + " WHERE " + key + " = " + k + " AND rowid <> " +
             std::string(row) + "rowid)";
    return sql + "; INSERT INTO " + tree + " " + unionOf(k) + ";";
  };
  // Another row of the key with the same four fields, as versions mostly have, is found first: an
  // index that starts with them, as the kind tables' primary one, holds the answer.
  auto covered = [&](std::string_view row) {
    const std::string other = "EXISTS (SELECT 1 FROM " + source + " o WHERE o." + key + " = " + std::string(row) + key +
                              " AND o.rowid <> " + std::string(row) + "rowid";
    std::string same = other, holds = other;
    for (int pos : p) {
      const std::string field = quoted(fields[static_cast<std::size_t>(pos)].name);
      same += " AND o." + field + " = " + std::string(row) + field;
    }
    for (int slot = 0; slot < 4; ++slot)
      holds += " AND " + edge(slot, "o.") + (slot % 2 ? " >= " : " <= ") + edge(slot, row);
    return "(" + same + ") OR " + holds + "))";
  };
  std::string changed = "new." + key + " IS NOT old." + key;
  for (int slot = 0; slot < 4; ++slot) changed += " OR " + edge(slot, "new.") + " <> " + edge(slot, "old.");
  const std::string newKey = "new." + key, oldKey = "old." + key;
  return {
      "CREATE TRIGGER IF NOT EXISTS " + trigger('i') + " AFTER INSERT ON " + source + " WHEN " + newKey +
          " IS NOT NULL AND NOT " + covered("new.") + " BEGIN " + recount(newKey, "new.") + " END",
      // A row that leaves its key recounts the old key too.
      "CREATE TRIGGER IF NOT EXISTS " + trigger('u') + " AFTER UPDATE OF " + watched + ", " + key + " ON " + source +
          " WHEN (" + changed + ") AND NOT (" + covered("new.") + " AND " + covered("old.") + ") BEGIN DELETE FROM " +
          tree + " WHERE " + key + " = " + oldKey + " AND " + oldKey + " IS NOT " + newKey + "; INSERT INTO " + tree +
          " " + unionOf(oldKey) + " HAVING " + oldKey + " IS NOT " + newKey + "; " + recount(newKey, {}) + " END",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('d') + " AFTER DELETE ON " + source + " WHEN NOT " + covered("old.") +
          " BEGIN " + recount(oldKey, {}) + " END",
      "INSERT OR REPLACE INTO " + tree + " " + unions(key + " IS NOT NULL"),
  };
}

}  // namespace

std::vector<std::string> createBoxIndexSql(std::string_view table, const std::vector<FieldDef>& fields,
                                           const std::array<int, 4>& p, int keyPosition) {
  const std::string tree = quoted(boxIndexName(table));
  const std::string source = quoted(table);
  auto trigger = [&](char kind) { return quoted(boxIndexName(table) + "$" + kind); };
  std::string watched;
  for (int pos : p) watched += (watched.empty() ? "" : ", ") + quoted(fields[static_cast<std::size_t>(pos)].name);
  // rtree_i32 keeps the 32-bit integers exactly.
  std::vector<std::string> sql{"CREATE VIRTUAL TABLE IF NOT EXISTS " + tree + " USING rtree_i32(" +
                               idColumn(fields, keyPosition) + ", " + treeColumn(fields, p, 0, false) + ", " +
                               treeColumn(fields, p, 0, true) + ", " + treeColumn(fields, p, 1, false) + ", " +
                               treeColumn(fields, p, 1, true) + ")"};
  for (std::string& s : keyPosition < 0 ? rowTreeSql(tree, source, fields, p, watched, trigger)
                                        : keyTreeSql(tree, source, fields, p, keyPosition, watched, trigger))
    sql.push_back(std::move(s));
  return sql;
}

std::string boxEntriesSql(std::string_view table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index) {
  const std::string source = quoted(table);
  if (index.keyPosition < 0)
    return "SELECT rowid, " + rowEdgesSql(fields, index.positions, "") + " FROM " + source + " WHERE rowid > ?1";
  // A key of a new row may have older rows too: its union is counted again over all of them.
  const std::string key = quoted(fields[static_cast<std::size_t>(index.keyPosition)].name);
  return keyUnionsSql(source, fields, index.positions, index.keyPosition,
                      key + " IN (SELECT " + key + " FROM " + source + " WHERE rowid > ?1)");
}

std::string refillBoxIndexSql(std::string_view table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index) {
  return "INSERT OR REPLACE INTO " + quoted(boxIndexName(table)) + " " + boxEntriesSql(table, fields, index);
}

namespace {

std::string meetsSql(const std::vector<FieldDef>& fields, const BoxIndexInfo& index, const Box& box, bool fromFields,
                     std::vector<Value>& params) {
  // "The high end >= v" and "the low end <= v" on one axis. On a row's own fields the ends are
  // spelled as either field passing, which SQLite tests inline, where min() and max() are calls.
  auto test = [&](int axis, bool high, std::int32_t v) {
    const char* op = high ? " >= ?" : " <= ?";
    if (!fromFields) {
      params.emplace_back(v);
      return treeColumn(fields, index.positions, axis, high) + op;
    }
    auto field = [&](bool max) {
      return "coalesce(" + quoted(fields[static_cast<std::size_t>(index.positions[axis + (max ? 2 : 0)])].name) +
             ", 0)";
    };
    params.insert(params.end(), {Value(v), Value(v)});
    return "(" + field(high) + op + " OR " + field(!high) + op + ")";
  };
  // One after another: the values go in the order of the text.
  std::string sql = test(0, true, box.xMin);
  sql += " AND " + test(0, false, box.xMax);
  sql += " AND " + test(1, true, box.yMin);
  sql += " AND " + test(1, false, box.yMax);
  return sql;
}

}  // namespace

std::string boxTreeSql(const std::vector<FieldDef>& fields, const BoxIndexInfo& index, const Box& box,
                       std::vector<Value>& params) {
  return "SELECT " + idColumn(fields, index.keyPosition) + " FROM " + quoted(index.physicalName) + " WHERE " +
         meetsSql(fields, index, box, false, params);
}

std::string boxJoinSql(const std::string& table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index,
                       const Box& box, std::vector<Value>& params) {
  // The entry's column under a name of its own: the tree's other columns bear the field names.
  const std::string entry = "SELECT " + idColumn(fields, index.keyPosition) + " AS " + kEntryColumn + " FROM " +
                            quoted(index.physicalName) + " WHERE " + meetsSql(fields, index, box, false, params);
  const std::string joined =
      index.keyPosition < 0 ? table + ".rowid" : table + "." + idColumn(fields, index.keyPosition);
  // CROSS JOIN keeps the tree outside.
  return "(" + entry + ") CROSS JOIN " + table + " ON " + joined + " = " + kEntryColumn;
}

void appendBoxCondition(std::string& sql, std::vector<Value>& params, const std::vector<FieldDef>& fields,
                        const BoxIndexInfo& index, const Box& box, bool joined) {
  // A key's rectangle holds its rows' rectangles, each row is tested on its own.
  if (!joined || index.keyPosition >= 0) sql += " AND " + meetsSql(fields, index, box, true, params);
}

}  // namespace db
