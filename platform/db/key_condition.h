// SQL conditions over keys in index order, with nulls first as in the desktop engine: exact and
// prefix equality, and whole- or prefix-key comparisons. Written so that SQLite can still use the
// index (a plain bound on the first column, row values where nulls cannot interfere).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace db {

struct KeyColumn {
  std::string expr;      // the column as it is ordered, e.g. "\"Name\" COLLATE TRV_NOCASE"
  bool notNull = false;  // a required field or the row id: nulls need no care
};

enum class KeyCompare { Less, LessEqual, Greater, GreaterEqual };

// Appends " AND (...)" comparing the first values.size() columns with the values.
void appendKeyCompare(std::string& sql, std::vector<Value>& params, std::span<const KeyColumn> columns,
                      std::span<const Value> values, KeyCompare op);
// Appends " AND col = ?" (or IS NULL) for each value.
void appendKeyEquals(std::string& sql, std::vector<Value>& params, std::span<const KeyColumn> columns,
                     std::span<const Value> values);

}  // namespace db
