// A row of a format table filled through the table's column map from register records: each
// format column that a register column carries by a value rule takes the record's value turned by
// that rule; the format sets its own columns (codes, links, the days it writes) by name. The row is
// written in the form the writers give each field, and what a table does not carry is counted from
// the records by the same map.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/table_fields.h"
#include "formatbank/base_cad_zem_writer.h"
#include "formatbank/cad_table_row.h"
#include "formatbank/fbank_typedefs.h"
#include "formatbank/field_fit.h"
#include "formatbank/writer_output.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "utils/state_val.h"

namespace mapped_row {

// A field's value in the type its writer takes it in: a quoted code and an EKATTE code in the
// forms the map gives their columns.
using Cell = std::variant<std::int64_t, double, std::string, formatbank::TDateTime, bool, PartVals::StateVal<bool>,
                          formatbank::cad_row::Quoted, formatbank::cad_row::Eknm>;

namespace detail {

// One value standing for a row of a register's table, for a column to write to.
class ValueCell final : public db::FieldRow {
public:
  const db::Value& fieldValue(int) override { return value; }
  void setFieldValue(int, const db::Value& v) override { value = v; }
  db::Value value;
};

inline const db::FieldDef& ScratchDef() {
  static const db::FieldDef def{"", db::FieldType::String, 0, false};
  return def;
}

}  // namespace detail

// The value a record's column holds, as the column writes it to its table. `owner` is the data set
// the record was read from.
template <class Record>
db::Value ValueOf(const semantic::Column<Record>& column, const Record& record, db::DataSet& owner) {
  detail::ValueCell cell;
  db::Field field(owner, cell, detail::ScratchDef(), 0);
  column.write(field, record);
  return cell.value;
}

class MappedRow {
public:
  explicit MappedRow(const column_maps::TableMap& map);

  // The columns the map fills from `columns` by a value rule, from the record read out of `owner`.
  template <class Record>
  MappedRow& Fill(const semantic::Columns<Record>& columns, const std::type_identity_t<Record>& record,
                  db::DataSet& owner) {
    for (const column_maps::ColumnRow& row : map_->rows) {
      if (row.field == nullptr || row.column.empty() || row.column.table() != &columns || !column_maps::ByValue(row))
        continue;
      values_[Index(row)] = column_maps::ToFile(row, ValueOf(row.column.of<Record>(), record, owner));
    }
    return *this;
  }
  // How a register's empty value is written when the values are taken as the register stores them.
  enum class Empty : std::uint8_t {
    Missing,  // the field is left empty
    Zero,     // the field's zero: 0, 0.0, false
  };
  // The same as the register stores the values: an empty column is written as `empty` says where
  // the record reads it as its zero, and a code of 0 is written as 0 (the imports read either as
  // no code).
  template <class Record>
  MappedRow& FillAsStored(const semantic::Columns<Record>& columns, const std::type_identity_t<Record>& record,
                          db::DataSet& owner, Empty empty = Empty::Missing) {
    Fill(columns, record, owner);
    for (const column_maps::ColumnRow& row : map_->rows) {
      if (row.field == nullptr || row.column.empty() || row.column.table() != &columns || !column_maps::ByValue(row))
        continue;
      db::Value& value = values_[Index(row)];
      if (row.rule == column_maps::Rule::Code) value = ValueOf(row.column.of<Record>(), record, owner);
      if (!owner.fieldByName(row.column.name()).isNull()) continue;
      // The record's zero where it has one, else the field's; a measure nobody gave (an area, a
      // length) stays empty, as 0 would claim one.
      if (empty == Empty::Missing || row.field->kind == formatbank::ValueKind::Real)
        value = db::Value();
      else if (value.isNull())
        value = ZeroOf(*row.field);
    }
    return *this;
  }
  // The columns the map fills from columns of `owner`'s table that its record does not hold.
  MappedRow& FillOutside(db::DataSet& owner);
  // A format column's own value.
  MappedRow& Set(std::string_view field, db::Value value);
  const db::Value& operator[](std::string_view field) const { return values_[map_->FieldIndex(field)]; }
  const column_maps::TableMap& Map() const { return *map_; }

  // The fields by the kinds the format declares: an empty number is the writer's missing value.
  std::vector<Cell> Cells() const;

private:
  // The zero of a field's kind; none for a text or a date, which are empty as they are.
  static db::Value ZeroOf(const formatbank::TableFieldDef& field);
  std::size_t Index(const column_maps::ColumnRow& row) const {
    return static_cast<std::size_t>(row.field - map_->table->fields);
  }

  const column_maps::TableMap* map_;
  std::vector<db::Value> values_;
};

// Appends the row line of `table` with `cells`, each field in the form of its writer; a value that
// does not fit its field is counted in `losses`.
void WriteCells(formatbank::TWriterOutput& output, formatbank::TFieldLosses& losses,
                const formatbank::CadTableDef& table, std::span<const Cell> cells);

// The register values of `record` that the map's table has no place for, counted under `table`.
// A value that is 0, empty or false is nothing lost.
template <class Record>
void CountNotCarried(table_fields::NotCarriedColumns& lost, const column_maps::TableMap& map,
                     const semantic::Columns<Record>& columns, const Record& record, db::DataSet& owner,
                     const char* table) {
  for (const column_maps::ColumnRow* row : map.NotCarriedColumns()) {
    if (row->column.table() != &columns) continue;
    const db::Value value = ValueOf(row->column.of<Record>(), record, owner);
    if (value.isNull() || value.asString().empty() || value.asString() == "0") continue;
    lost.Count(true, table, row->label ? row->label : std::string(row->column.name()).c_str(), row->reason);
  }
}

// The same for the record in `row`, read by `columns`.
template <class Record>
void CountNotCarried(table_fields::NotCarriedColumns& lost, const column_maps::TableMap& map,
                     const semantic::Columns<Record>& columns, db::DataSet& row, const char* table) {
  Record record;
  semantic::readRow(row, columns, record);
  CountNotCarried(lost, map, columns, record, row, table);
}

}  // namespace mapped_row
