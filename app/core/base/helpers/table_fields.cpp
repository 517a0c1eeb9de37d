// Field definitions and added columns through the table layer's schema operations.
#include "app/core/base/helpers/table_fields.h"

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/exception.h"

void AddFieldDef(std::vector<db::FieldDef>& fields, const std::string& name, db::FieldType type, int size,
                 bool required) {
  db::FieldDef def{name, type, 0, required};
  if (size != 0) def.size = size;
  fields.push_back(std::move(def));
}

bool EnsureTableField(db::Table& table, const std::string& name, db::FieldType type, int size, bool notNull,
                      const db::Value& defaultValue) {
  // A column added to rows that exist cannot be required: the rows get the default instead.
  (void)notNull;
  switch (type) {
    case db::FieldType::String:
    case db::FieldType::Integer:
    case db::FieldType::Boolean:
    case db::FieldType::Float:
    case db::FieldType::Date: break;
    default: return false;
  }
  const bool wasOpen = table.isOpen();
  if (wasOpen && table.findField(name) != nullptr) return false;
  const bool emptyDefault =
      defaultValue.isNull() || (defaultValue.kind() == db::Value::Kind::Text && defaultValue.rawText().empty());
  bool added = false;
  try {
    if (wasOpen) table.close();
    added = table.database().addField(table.tableName(), db::FieldDef{name, type, size, false},
                                      emptyDefault ? db::Value() : defaultValue);
    if (wasOpen) table.open();
  } catch (const Exception& e) {
    try {
      if (wasOpen && !table.isOpen()) table.open();
    } catch (const Exception&) {
      // The first failure is the one reported.
    }
    throw Exception("Полето '" + name + "' не може да бъде добавено в таблица '" + table.tableName() +
                    "': " + e.Message());
  }
  return added;
}
