// A format row read back into a register record through its table's column map: each register
// column the map carries by a value rule takes the file's value turned back by that rule.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "app/core/exchange/column_maps.h"
#include "formatbank/fbank_typedefs.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "utils/missing_values.h"

namespace column_maps {

// A value as the reader gives it: its missing number or day is none.
inline db::Value FileValue(int value) { return value == kMissingInt ? db::Value() : db::Value(value); }
inline db::Value FileValue(std::int64_t value) { return value >= kMissingInt ? db::Value() : db::Value(value); }
inline db::Value FileValue(double value) { return value == kMissingReal ? db::Value() : db::Value(value); }
inline db::Value FileValue(formatbank::TDateTime value) {
  return value == formatbank::kNullDate ? db::Value() : db::Value(value.value);
}
inline db::Value FileValue(const std::string& value) { return db::Value(value); }

namespace detail {

// One value standing for a row of a register's table, for a column to read.
class FileCell final : public db::FieldRow {
public:
  explicit FileCell(db::Value v) : value(std::move(v)) {}
  const db::Value& fieldValue(int) override { return value; }
  void setFieldValue(int, const db::Value& v) override { value = v; }
  db::Value value;
};

}  // namespace detail

// The columns of `columns` that `map` carries by a value rule, from `values` (one a format column,
// in the table's order) into `record`. `owner` is a data set of the register's table; the columns
// the map does not carry so are left as they stand.
template <class Record>
void ReadFileRow(const TableMap& map, std::span<const db::Value> values, const semantic::Columns<Record>& columns,
                 std::type_identity_t<Record>& record, db::DataSet& owner) {
  if (values.size() != map.table->count)
    throw std::logic_error(std::string("таблица ") + map.table->name + ": друг брой колони");
  static const db::FieldDef def{"", db::FieldType::String, 0, false};
  for (const ColumnRow& row : map.rows) {
    if (row.field == nullptr || row.column.empty() || row.column.table() != &columns || !ByValue(row)) continue;
    detail::FileCell cell(FromFile(row, values[static_cast<std::size_t>(row.field - map.table->fields)]));
    const db::Field field(owner, cell, def, 0);
    row.column.of<Record>().read(field, record);
  }
}

}  // namespace column_maps
