// A table row of a file turned into register records through the table's column map: each format
// column that a register column carries by a value rule goes, turned by that rule, into the
// record's member the register column reads. The format keeps what is its own (numbers, links,
// codes it numbers) and names no column of the map by hand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "formatbank/cad_tables.h"
#include "formatbank/fbank_typedefs.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "utils/state_val.h"

namespace mapped_record {

// A value of a reader's table callback as the map takes it: the reader's missing values (the
// missing integer and real, the null date, an unstated flag) are null; a text stays as it is.
db::Value FileValue(int value);
db::Value FileValue(std::int64_t value);
db::Value FileValue(double value);
db::Value FileValue(const std::string& value);
// A literal is a text, not the flag its pointer would convert to.
inline db::Value FileValue(const char* value) { return FileValue(std::string(value)); }
db::Value FileValue(formatbank::TDateTime value);
db::Value FileValue(bool value);
db::Value FileValue(const PartVals::StateVal<bool>& value);
// A value the format reads by a rule of its own, empty when it gives none.
db::Value FileValue(const PartVals::StateVal<int>& value);

namespace detail {

// A field over one value, for a register column's read; the data set it names is a scratch one
// that no read reaches.
class ValueField final : public db::FieldRow {
public:
  ValueField() : field_(owner_, *this, Def(), 0) {}
  const db::Field& Of(db::Value value) {
    value_ = std::move(value);
    return field_;
  }
  const db::Value& fieldValue(int) override { return value_; }
  void setFieldValue(int, const db::Value& v) override { value_ = v; }

private:
  static const db::FieldDef& Def();
  db::Value value_;
  db::Query owner_{nullptr};
  db::Field field_;
};

}  // namespace detail

// The map of the format's table `index`, its place among the format's `tables`; a map whose
// tables stand in another order is a fault of the map.
const column_maps::TableMap& TableAt(const column_maps::FormatMap& map, std::span<const formatbank::CadTableDef> tables,
                                     int index);

class FileRow {
public:
  // The row of the map's table: one value per format column, in the table's order, as the
  // reader's callback hands them over.
  template <class... T>
  explicit FileRow(const column_maps::TableMap& map, const T&... values) : map_(&map), values_{FileValue(values)...} {
    CheckCount();
  }

  // The record's members of `columns` that the map carries by a value rule, each from its format
  // column turned by the row's rule; an empty value is the one a null register column reads as.
  // Where several format columns carry one register column, the first gives it: the others are
  // the format's copies of it.
  template <class Record>
  const FileRow& Fill(const semantic::Columns<Record>& columns, std::type_identity_t<Record>& record) const {
    detail::ValueField cell;
    std::vector<std::size_t> given;
    for (const column_maps::ColumnRow& row : map_->rows) {
      if (row.field == nullptr || row.column.empty() || row.column.table() != &columns || !column_maps::ByValue(row))
        continue;
      if (std::find(given.begin(), given.end(), row.column.index()) != given.end()) continue;
      row.column.of<Record>().read(cell.Of(column_maps::FromFile(row, values_[Index(row)])), record);
      given.push_back(row.column.index());
    }
    return *this;
  }

  // The format columns the map does not carry that hold a value in the row (not blank), in map order.
  std::vector<const column_maps::ColumnRow*> HeldNotCarried() const;

  // The file's value of a format column (null for an empty one).
  const db::Value& operator[](std::string_view field) const { return values_[map_->FieldIndex(field)]; }
  const column_maps::TableMap& Map() const { return *map_; }

private:
  void CheckCount() const;
  std::size_t Index(const column_maps::ColumnRow& row) const {
    return static_cast<std::size_t>(row.field - map_->table->fields);
  }

  const column_maps::TableMap* map_;
  std::vector<db::Value> values_;
};

// Why a building's land classifications are not kept.
inline constexpr const char* kLandOnly = "картата я води само за поземлен имот";

// The values of a file that the map has no place for, counted per table and column over an import
// and said once each at its end, in the order first met: a table the map has no register for is
// said whole, with the map's reason.
class UnkeptColumns {
public:
  void Count(const FileRow& row);
  // A value of a column the map carries for other rows than this one, with why.
  void Count(const char* table, const char* column, const char* reason);
  // A row of a table the map has no register for, with the map's reason.
  void CountTable(const column_maps::TableMap& map);
  struct Line {
    std::string table, text;
  };
  // The lines the user is told, each with its table; then none is left.
  std::vector<Line> Said();

private:
  struct Unkept {
    std::string table;
    std::string name;
    const char* reason;
    int rows;
  };
  void Add(const std::string& table, const std::string& column, const char* reason);
  std::vector<Unkept> unkept_;
};

}  // namespace mapped_record
