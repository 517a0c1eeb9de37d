// Schema helpers of the semantic databases: field definitions of a table about to be made, and a
// column added to an existing table when an older map lacks it. Names travel as names to the
// table layer, never pasted into SQL text.
#pragma once

#include <string>
#include <vector>

#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace db {
class Table;
}

// Appends a field definition; a size of 0 leaves the type's own.
void AddFieldDef(std::vector<db::FieldDef>& fields, const std::string& name, db::FieldType type, int size,
                 bool required);

// Adds the column when the table lacks it and gives every row the default (none when the default
// is null or an empty text). Only text, integer, boolean, float and date fields are added; for other
// types nothing happens. An open table is open again afterwards. True when the column was added; a
// failure raises Exception naming the table and the field.
bool EnsureTableField(db::Table& table, const std::string& name, db::FieldType type, int size, bool notNull,
                      const db::Value& defaultValue);
