// Lexicographic key comparisons in SQL with nulls ordered first.
#include "platform/db/key_condition.h"

#include <algorithm>

namespace db {

namespace {

bool greater(KeyCompare op) { return op == KeyCompare::Greater || op == KeyCompare::GreaterEqual; }
bool inclusive(KeyCompare op) { return op == KeyCompare::LessEqual || op == KeyCompare::GreaterEqual; }

// "column before/after value" strictly, nulls first.
void appendStrict(std::string& sql, std::vector<Value>& params, const KeyColumn& c, const Value& v, bool after) {
  // Nulls sort first, so everything after a null is simply every non-null value, and no parameter
  // is needed.
  if (after) {
    if (v.isNull()) {
      sql += c.expr + " IS NOT NULL";
    } else {
      sql += c.expr + " > ?";
      params.push_back(v);
    }
  } else if (v.isNull()) {
    // Nothing sorts before a null, so the condition is constantly false.
    sql += "0";
  } else {
    // Rows with a null come before any value, but "< ?" alone would be unknown for them and drop
    // them.
    sql += c.notNull ? c.expr + " < ?" : "(" + c.expr + " < ? OR " + c.expr + " IS NULL)";
    params.push_back(v);
  }
}

// "= ?" with a null bound would match no row, hence IS NULL and no parameter.
void appendEqual(std::string& sql, std::vector<Value>& params, const KeyColumn& c, const Value& v) {
  if (v.isNull()) {
    sql += c.expr + " IS NULL";
  } else {
    sql += c.expr + " = ?";
    params.push_back(v);
  }
}

// Each level says: this column is strictly past its value, or it is equal and the remaining
// columns decide. For (a, b) > (1, 2) the result is (a > ? OR (a = ? AND (b > ? OR (b = ? AND
// 0)))) with the parameters 1, 1, 2, 2.
void appendLexicographic(std::string& sql, std::vector<Value>& params, std::span<const KeyColumn> columns,
                         std::span<const Value> values, std::size_t i, KeyCompare op) {
  const bool after = greater(op);
  const bool last = i + 1 == values.size();
  sql += '(';
  appendStrict(sql, params, columns[i], values[i], after);
  sql += " OR (";
  appendEqual(sql, params, columns[i], values[i]);
  if (last) {
    // With all columns equal, only the inclusive operators accept the row; "AND 0" turns the
    // equality off for the strict ones.
    sql += inclusive(op) ? ")" : " AND 0)";
  } else {
    sql += " AND ";
    appendLexicographic(sql, params, columns, values, i + 1, op);
    sql += ')';
  }
  sql += ')';
}

}  // namespace

void appendKeyCompare(std::string& sql, std::vector<Value>& params, std::span<const KeyColumn> columns,
                      std::span<const Value> values, KeyCompare op) {
  if (values.empty()) return;
  // Fewer values than columns compare a key prefix; values beyond the columns are ignored.
  const std::size_t n = std::min(values.size(), columns.size());
  const std::span<const Value> used = values.first(n);
  const bool anyNull = std::any_of(used.begin(), used.end(), [](const Value& v) { return v.isNull(); });
  const bool columnsNotNull = std::all_of(columns.begin(), columns.begin() + static_cast<long>(n),
                                          [](const KeyColumn& c) { return c.notNull; });
  const char* symbol = op == KeyCompare::Less        ? "<"
                       : op == KeyCompare::LessEqual ? "<="
                       : op == KeyCompare::Greater   ? ">"
                                                     : ">=";
  sql += " AND ";
  // A null column compares unknown in SQL; against non-null values that only excludes rows, which is
  // right for "after" (null comes first) and for columns that hold no nulls.
  if (!anyNull && (greater(op) || columnsNotNull)) {
    if (n == 1) {
      sql += columns[0].expr + " " + symbol + " ?";
    } else {
      sql += '(';
      for (std::size_t i = 0; i < n; ++i) sql += (i ? ", " : "") + columns[i].expr;
      sql += ") ";
      sql += symbol;
      sql += " (";
      for (std::size_t i = 0; i < n; ++i) sql += i ? ", ?" : "?";
      sql += ')';
    }
    // Each value is bound once here, in column order, unlike the nested form, which binds a
    // non-null value twice.
    params.insert(params.end(), used.begin(), used.end());
    return;
  }
  // A plain bound on the first column lets SQLite seek the index.
  if (!used[0].isNull() && (greater(op) || columns[0].notNull)) {
    // The bound includes equality even for strict operators, since a row equal in the first column
    // may still qualify by a later one. It is left out for "before" on a nullable column, where it
    // would lose the null rows that belong to the result.
    sql += columns[0].expr + (greater(op) ? " >= ?" : " <= ?") + " AND ";
    params.push_back(used[0]);
  }
  appendLexicographic(sql, params, columns, used, 0, op);
}

void appendKeyEquals(std::string& sql, std::vector<Value>& params, std::span<const KeyColumn> columns,
                     std::span<const Value> values) {
  const std::size_t n = std::min(values.size(), columns.size());
  for (std::size_t i = 0; i < n; ++i) {
    sql += " AND ";
    appendEqual(sql, params, columns[i], values[i]);
  }
}

}  // namespace db
