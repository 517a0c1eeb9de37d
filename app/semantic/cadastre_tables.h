// The fifteen tables of a cadastre semantic database: every column with its type, size and required
// flag, and every index, in creation order. Creation and the upgrade of an older database read
// their structure from here only.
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
};

// IMOTI, DOCS, Izdateli, Mestnosti, Ulici, OGR, SERVITUTI, Persons, PRAVA, HISTORY, GORIMOTI,
// IMOTKATEG, GEOSETS, Floors, Zapovedi.
const std::vector<TableDef>& cadastreTables();
const TableDef& cadastreTable(std::string_view name);  // by name, any case; std::out_of_range

}  // namespace semantic
