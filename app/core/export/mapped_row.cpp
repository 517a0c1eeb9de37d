// The mapped row's own columns, its cells and its row line.
#include "app/core/export/mapped_row.h"

#include <stdexcept>

#include "formatbank/base_cad_zem_writer.h"
#include "formatbank/cad_table_row.h"
#include "utils/missing_values.h"

namespace mapped_row {

db::Value MappedRow::ZeroOf(const formatbank::TableFieldDef& field) {
  using formatbank::ValueKind;
  switch (field.kind) {
    case ValueKind::Integer: return db::Value(0);
    case ValueKind::Real: return db::Value(0.0);
    case ValueKind::Boolean: return db::Value(false);
    default: return {};
  }
}

MappedRow& MappedRow::FillOutside(db::DataSet& owner) {
  for (const column_maps::ColumnRow& row : map_->rows)
    if (row.field != nullptr && row.unmodelled != nullptr && column_maps::ByValue(row))
      values_[Index(row)] = column_maps::ToFile(row, owner.fieldByName(row.unmodelled).value());
  return *this;
}

MappedRow::MappedRow(const column_maps::TableMap& map) : map_(&map), values_(map.table->count) {
  for (const column_maps::ColumnRow& row : map.rows)
    if (row.filled && row.field) values_[Index(row)] = column_maps::FillerOf(row);
}

MappedRow& MappedRow::Set(std::string_view field, db::Value value) {
  values_[map_->FieldIndex(field)] = std::move(value);
  return *this;
}

std::vector<Cell> MappedRow::Cells() const {
  using formatbank::ValueKind;
  std::vector<Cell> cells;
  cells.reserve(values_.size());
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const db::Value& v = values_[i];
    if (const column_maps::Form form = map_->FormOf(i); form != column_maps::Form::Declared) {
      // A code held as text (an EKATTE) is its number; an empty one is none.
      const bool none = v.isNull() || (v.kind() == db::Value::Kind::Text && v.rawText().empty());
      const int code = none ? kMissingInt : static_cast<int>(v.asInt());
      if (form == column_maps::Form::QuotedCode)
        cells.emplace_back(formatbank::cad_row::Quoted{code});
      else
        cells.emplace_back(formatbank::cad_row::Eknm{code});
      continue;
    }
    switch (map_->table->fields[i].kind) {
      case ValueKind::Integer: cells.emplace_back(v.isNull() ? std::int64_t{kMissingInt} : v.asInt()); break;
      case ValueKind::Real: cells.emplace_back(v.isNull() ? kMissingReal : v.asDouble()); break;
      case ValueKind::Date:
      case ValueKind::DateTime: cells.emplace_back(formatbank::TDateTime{v.isNull() ? 0.0 : v.asDouble()}); break;
      case ValueKind::Boolean:
        cells.emplace_back(v.isNull() ? PartVals::StateVal<bool>() : PartVals::StateVal<bool>(v.asBool()));
        break;
      default: cells.emplace_back(v.isNull() ? std::string() : v.asString()); break;
    }
  }
  return cells;
}

void WriteCells(formatbank::TWriterOutput& output, formatbank::TFieldLosses& losses,
                const formatbank::CadTableDef& table, std::span<const Cell> cells) {
  namespace cad_row = formatbank::cad_row;
  cad_row::Entry out(output);
  out.Text("D ");
  losses.StartRow(table.name);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out.Char(',');
    std::visit([&](const auto& value) { cad_row::CountedField(out, losses, table, table.fields[i], value); }, cells[i]);
  }
  out.EndLine();
}

}  // namespace mapped_row
