// The R*Tree of a box index, its triggers and the conditions that query it.
#include "platform/db/box_index.h"

#include "platform/db/field_def.h"
#include "platform/db/filter_expression.h"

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

}  // namespace

std::string boxIndexName(std::string_view table) { return std::string(table) + "$s$Box"; }

std::vector<std::string> createBoxIndexSql(std::string_view table, const std::vector<FieldDef>& fields,
                                           const std::array<int, 4>& p) {
  const std::string tree = quoted(boxIndexName(table));
  const std::string source = quoted(table);
  auto columns = [&] {
    return std::string(kRowColumn) + ", " + treeColumn(fields, p, 0, false) + ", " + treeColumn(fields, p, 0, true) +
           ", " + treeColumn(fields, p, 1, false) + ", " + treeColumn(fields, p, 1, true);
  };
  auto values = [&](std::string_view row) {
    return edgeSql(fields, p, 0, false, row) + ", " + edgeSql(fields, p, 0, true, row) + ", " +
           edgeSql(fields, p, 1, false, row) + ", " + edgeSql(fields, p, 1, true, row);
  };
  auto trigger = [&](char kind) { return quoted(boxIndexName(table) + "$" + kind); };
  std::string watched;
  for (int pos : p) watched += (watched.empty() ? "" : ", ") + quoted(fields[static_cast<std::size_t>(pos)].name);
  return {
      // rtree_i32 keeps the 32-bit integers exactly.
      "CREATE VIRTUAL TABLE IF NOT EXISTS " + tree + " USING rtree_i32(" + columns() + ")",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('i') + " AFTER INSERT ON " + source + " BEGIN INSERT INTO " + tree +
          " VALUES (new.rowid, " + values("new.") + "); END",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('u') + " AFTER UPDATE OF " + watched + " ON " + source +
          " BEGIN INSERT OR REPLACE INTO " + tree + " VALUES (new.rowid, " + values("new.") + "); END",
      "CREATE TRIGGER IF NOT EXISTS " + trigger('d') + " AFTER DELETE ON " + source + " BEGIN DELETE FROM " + tree +
          " WHERE " + kRowColumn + " = old.rowid; END",
      "INSERT OR REPLACE INTO " + tree + " SELECT rowid, " + values("") + " FROM " + source,
  };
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
  return "SELECT " + std::string(kRowColumn) + " FROM " + quoted(index.physicalName) + " WHERE " +
         meetsSql(fields, index, box, false, params);
}

void appendBoxCondition(std::string& sql, std::vector<Value>& params, const std::vector<FieldDef>& fields,
                        const BoxIndexInfo& index, const Box& box, bool fromFields) {
  if (fromFields)
    sql += " AND " + meetsSql(fields, index, box, true, params);
  else
    sql += " AND rowid IN (" + boxTreeSql(fields, index, box, params) + ")";
}

}  // namespace db
