// The reader's values as the map takes them, and the field a register column reads one from.
#include "app/core/import/mapped_record.h"

#include <algorithm>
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
      if (value.isNull() || trimmed(value.asString()).empty()) continue;
      // The value a filled column holds in every row is none.
      if (row.filled && value == column_maps::FillerOf(row)) continue;
      held.push_back(&row);
    }
  return held;
}

void UnkeptColumns::Add(const std::string& table, const std::string& column, const char* reason) {
  std::string name = "Таблица " + table + (column.empty() ? "" : ", колона " + column);
  const auto at = std::find_if(unkept_.begin(), unkept_.end(), [&](const Unkept& u) { return u.name == name; });
  if (at == unkept_.end())
    unkept_.push_back({table, std::move(name), reason, 1});
  else
    ++at->rows;
}

void UnkeptColumns::Count(const FileRow& row) {
  const column_maps::TableMap& map = row.Map();
  // Each column once, though several rows of the map name it.
  std::vector<const formatbank::TableFieldDef*> lost;
  for (const column_maps::ColumnRow* held : row.HeldNotCarried())
    if (std::find(lost.begin(), lost.end(), held->field) == lost.end()) lost.push_back(held->field);
  if (lost.empty()) return;
  const std::string table = map.table->name;
  // No column of the table carried: the table is not read.
  if (std::all_of(map.rows.begin(), map.rows.end(), [](const column_maps::ColumnRow& r) {
        return r.field == nullptr || r.rule == column_maps::Rule::NotCarried;
      }))
    return Add(table, {}, map.Rows(lost.front()->name).front()->reason);
  for (const formatbank::TableFieldDef* field : lost) Add(table, field->name, map.Rows(field->name).front()->reason);
}

void UnkeptColumns::Count(const char* table, const char* column, const char* reason) { Add(table, column, reason); }

void UnkeptColumns::CountTable(const column_maps::TableMap& map) { Add(map.table->name, {}, map.rows.front().reason); }

std::vector<UnkeptColumns::Line> UnkeptColumns::Said() {
  std::vector<Line> lines;
  for (const Unkept& u : unkept_)
    lines.push_back({u.table, u.name + ": " + (u.reason ? u.reason : "картата няма място за нея") +
                                  ", не е въведена в " + std::to_string(u.rows) + (u.rows == 1 ? " ред" : " реда")});
  unkept_.clear();
  return lines;
}

void FileRow::CheckCount() const {
  if (values_.size() != map_->table->count)
    throw std::logic_error(std::string("редът на таблица ") + map_->table->name + " няма по стойност за колона");
}

}  // namespace mapped_record
