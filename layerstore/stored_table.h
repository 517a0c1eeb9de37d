// The tables of the layer store are read by field positions: each is checked against the fields it
// was made with, so that a table file that is missing, a missing table, or one that lost, renamed,
// retyped or moved a field, is refused naming the file, the table and the field, before a row is
// read wrong.
#pragma once

#include <vector>

#include "platform/db/field_def.h"

namespace db {
class Table;
}  // namespace db

namespace stored_table {

// The table need not be open.
void Check(db::Table& table, const std::vector<db::FieldDef>& fields);
// Check, then open.
void OpenChecked(db::Table& table, const std::vector<db::FieldDef>& fields);

}  // namespace stored_table
