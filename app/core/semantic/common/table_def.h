// The definition of one table of a semantic database: every column with its type, size and
// required flag, every index, and how an older database gets what it lacks. A database creates and
// upgrades its tables from these definitions only; the helpers below spell them the same way
// wherever a database keeps its tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace semantic {

// How the upgrade adds a column that an older database lacks, where that differs from creation.
struct UpgradeRule {
  std::string field;
  int size = 0;    // 0: the size of the creation
  db::Value fill;  // the value every existing row gets; null leaves them empty
};

struct TableDef {
  std::string name;
  std::vector<db::FieldDef> fields;   // ID first
  std::vector<db::IndexDef> indexes;  // the unnamed primary index on ID first
  std::vector<UpgradeRule> upgrade;
  bool createdByUpgrade = false;  // a missing table is made by the upgrade, not refused
  // A unique index that the upgrade adds over rows an older version let repeat its key is made
  // plain instead of failing the upgrade: the rows stay as they are.
  bool repeatsKeepPlainIndex = false;
  std::string caption;  // the table in the messages of the upgrade; its name when empty
};

// The table of that name in `tables`, in any case; std::out_of_range when there is none.
const TableDef& tableNamed(const std::vector<TableDef>& tables, std::string_view name);
// The names of the tables a database holds from its creation on: all but those the upgrade makes.
std::vector<TableDef> requiredTables(const std::vector<TableDef>& tables);

namespace def {

inline db::FieldDef id() { return {"ID", db::FieldType::AutoInc}; }
inline db::FieldDef integer(std::string name, bool required = false) {
  return {std::move(name), db::FieldType::Integer, 0, required};
}
inline db::FieldDef alpha(std::string name, int size, bool required = false) {
  return {std::move(name), db::FieldType::String, size, required};
}
inline db::FieldDef date(std::string name, bool required = false) {
  return {std::move(name), db::FieldType::Date, 0, required};
}
inline db::FieldDef number(std::string name) { return {std::move(name), db::FieldType::Float}; }
inline db::FieldDef logical(std::string name) { return {std::move(name), db::FieldType::Boolean}; }

inline db::IndexDef primary() { return {"", {"ID"}, true, true, false}; }
inline db::IndexDef index(std::string name, std::string_view fields, bool unique, bool caseInsensitive = false) {
  return {std::move(name), db::splitFieldList(fields), false, unique, caseInsensitive};
}

inline TableDef table(std::string name, std::vector<db::FieldDef> fields, std::vector<db::IndexDef> indexes,
                      std::vector<UpgradeRule> upgrade = {}, bool createdByUpgrade = false) {
  return {std::move(name), std::move(fields), std::move(indexes), std::move(upgrade), createdByUpgrade, false, {}};
}

// A table that an older database may lack, made by the upgrade.
inline TableDef madeByUpgrade(TableDef table) {
  table.createdByUpgrade = true;
  return table;
}

// A table that the messages of the upgrade call by another name.
inline TableDef captioned(TableDef table, std::string caption) {
  table.caption = std::move(caption);
  return table;
}

// A dictionary whose unique (settlement, code) index an older version did not have.
inline TableDef dictionary(TableDef table) {
  table.repeatsKeepPlainIndex = true;
  return table;
}

}  // namespace def
}  // namespace semantic
