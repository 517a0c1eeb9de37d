// The reader's values as the map takes them, and the field a register column reads one from.
#include "app/core/import/mapped_record.h"

#include <stdexcept>

#include "utils/missing_values.h"
#include "utils/trimmed.h"

namespace mapped_record {

db::Value FileValue(int value) { return value == kMissingInt ? db::Value() : db::Value(value); }
db::Value FileValue(std::int64_t value) { return value == kMissingInt ? db::Value() : db::Value(value); }
db::Value FileValue(double value) { return value == kMissingReal ? db::Value() : db::Value(value); }
db::Value FileValue(const std::string& value) { return db::Value(value); }
db::Value FileValue(formatbank::TDateTime value) {
  return value == formatbank::kNullDate ? db::Value() : db::Value(value.value);
}
db::Value FileValue(bool value) { return db::Value(value); }
db::Value FileValue(const PartVals::StateVal<bool>& value) {
  return value.IsEmpty() ? db::Value() : db::Value(value.Value());
}
db::Value FileValue(const PartVals::StateVal<int>& value) {
  return value.IsEmpty() ? db::Value() : db::Value(value.Value());
}

namespace detail {

const db::FieldDef& ValueField::Def() {
  static const db::FieldDef def{"", db::FieldType::String, 0, false};
  return def;
}

}  // namespace detail

const column_maps::TableMap& TableAt(const column_maps::FormatMap& map, std::span<const formatbank::CadTableDef> tables,
                                     int index) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= map.tables.size() || at >= tables.size() || map.tables[at].table != &tables[at])
    throw std::logic_error(std::string("картата на ") + map.name + " няма таблица " + std::to_string(index));
  return map.tables[at];
}

std::vector<const column_maps::ColumnRow*> FileRow::HeldNotCarried() const {
  std::vector<const column_maps::ColumnRow*> held;
  for (const column_maps::ColumnRow& row : map_->rows)
    if (row.field != nullptr && row.rule == column_maps::Rule::NotCarried) {
      const db::Value& value = values_[Index(row)];
      if (!value.isNull() && !trimmed(value.asString()).empty()) held.push_back(&row);
    }
  return held;
}

void FileRow::CheckCount() const {
  if (values_.size() != map_->table->count)
    throw std::logic_error(std::string("редът на таблица ") + map_->table->name + " няма по стойност за колона");
}

}  // namespace mapped_record
