// The exchange formats' tables as data: for each column of a format table the register column it
// carries and the rule by which a value passes between the two, and for each register column a
// format has no place for, what the user is told. The translations of the formats read these maps;
// the formats keep only what is their own (block order, numbering, header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/core/semantic/common/register_columns.h"
#include "formatbank/cad_tables.h"
#include "platform/db/value.h"

namespace column_maps {

enum class Rule : std::uint8_t {
  Same,          // the value as it stands
  Code,          // a classifier code; the register's 0 is the file's empty code
  YearOfDate,    // the register holds the first day of the file's year
  MikText,       // a text in the file's code page (MIK) against the register's (Windows-1251)
  RomanNumeral,  // the register's number is the file's Roman numeral
  Decares,       // the file's decares against the register's square metres
  Own,           // the format's own value: a code it numbers, an identifier it forms, the day it writes
  Link,          // the file's code of the row the register column names
  Layer,         // the layer's own: its EKATTE or postcode, given by the file's header or the map
  NotCarried,    // no place on the other side: `reason` is what the user is told
};

// The classifier a code column holds.
enum class Classifier : std::uint8_t { None, Ordinance5, Ordinance14 };

// How a format column's value is written where its declaration alone does not say it.
enum class Form : std::uint8_t {
  Declared,    // as the column's kind holds it
  QuotedCode,  // an integer code of a text column, in quotes; a blank for none
  Eknm,        // an EKATTE code: a blank and five digits at least; nothing for none
};

// A column of a register's column table, by address, with the record type it reads.
class RegisterColumn {
public:
  RegisterColumn() = default;
  // The column `name` of `table`; a name the table lacks is a fault of the map.
  template <class Record>
  RegisterColumn(const semantic::Columns<Record>& table, std::string_view name)
      : table_(&table), record_(&typeid(Record)) {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].name == name) index_ = i, name_ = table[i].name;
    if (index_ == kNone) throw std::logic_error("колона " + std::string(name) + " липсва в регистъра");
  }

  bool empty() const { return table_ == nullptr; }
  const void* table() const { return table_; }
  std::size_t index() const { return index_; }
  std::string_view name() const { return name_; }
  template <class Record>
  bool holds() const {
    return record_ != nullptr && *record_ == typeid(Record);
  }
  template <class Record>
  const semantic::Column<Record>& of() const {
    if (record_ == nullptr || *record_ != typeid(Record)) throw std::logic_error("колона на друг регистър");
    return (*static_cast<const semantic::Columns<Record>*>(table_))[index_];
  }
  friend bool operator==(const RegisterColumn& a, const RegisterColumn& b) {
    return a.table_ == b.table_ && a.index_ == b.index_;
  }

private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const void* table_ = nullptr;
  const std::type_info* record_ = nullptr;
  std::size_t index_ = kNone;
  std::string_view name_;
};

// A register column table the format exchanges, named as the user is told of its columns.
struct RegisterTable {
  const char* name;
  const void* table;
  std::vector<std::string_view> columns;
  template <class Record>
  RegisterTable(const char* registerName, const semantic::Columns<Record>& of) : name(registerName), table(&of) {
    for (const semantic::Column<Record>& c : of) columns.push_back(c.name);
  }
};

struct ColumnRow {
  // The format column; null for a register column the format has no place for.
  const formatbank::TableFieldDef* field = nullptr;
  // The register column; empty for a format column that holds no register value.
  RegisterColumn column;
  Rule rule = Rule::Same;
  Classifier classifier = Classifier::None;
  // For a column not carried: what the user is told; null for the side's own words ("форматът
  // няма място за нея" when exporting, "картата няма място за нея" when importing).
  const char* reason = nullptr;
  // The register table's name as the user is told of it.
  const char* registerTable = nullptr;
  // A column of the register's table that its record does not hold, read by its name.
  const char* unmodelled = nullptr;
  // The register column as the user is told of it; its name when null.
  const char* label = nullptr;
  Form form = Form::Declared;
  // A format column not carried that the format fills all the same: with its kind's empty value.
  bool filled = false;
};

// The map of one format table.
struct TableMap {
  const formatbank::CadTableDef* table = nullptr;
  std::vector<ColumnRow> rows;
  // The index of a format column; a name the table lacks is a fault of the caller.
  std::size_t FieldIndex(std::string_view name) const;
  // The rows of a format column, in map order.
  std::vector<const ColumnRow*> Rows(std::string_view field) const;
  // The register columns the format has no place for, in map order.
  std::vector<const ColumnRow*> NotCarriedColumns() const;
  // The form the format column at `field` is written in.
  Form FormOf(std::size_t field) const;
};

// The map of a format: one table map per format table, in the format's table order, and the
// register tables it exchanges.
struct FormatMap {
  const char* name;
  std::vector<TableMap> tables;
  std::vector<RegisterTable> exchanged;
  const TableMap& Table(std::string_view name) const;
};

const FormatMap& Cad4Map();
// Whether CAD4 holds a land property of these kinds (by Ordinance 14 and by Ordinance 5) as not
// restored farm land: urbanised territory and forest, whose category, way of restoring and entry
// the file leaves empty.
bool Cad4UnrestoredLand(std::int32_t vidtN14, std::int32_t vidt);
const FormatMap& Cad3Map();
const FormatMap& Cad2Map();
const FormatMap& ZemMap();
const FormatMap& Cad1Map();
const FormatMap& Pad4Map();
// The point files have no tables: their records that carry register rows, as the readers hand
// them over, and the maps of those records.
std::span<const formatbank::CadTableDef> KorRecords();
std::span<const formatbank::CadTableDef> KptRecords();
std::span<const formatbank::CadTableDef> Q97Records();
const FormatMap& KorMap();
const FormatMap& KptMap();
const FormatMap& Q97Map();

// Whether the row carries a value by its rule alone (the same value, a code, a year, a MIK text, a
// Roman numeral, decares), not by the format's own numbering or links.
bool ByValue(const ColumnRow& row);

// The value a filled column not carried holds in every row: 0 for a number or a quoted code, a
// blank for a text; null for another column.
db::Value FillerOf(const ColumnRow& row);

// A value from the register into the file and back, by a row's rule; a null value is an empty one
// on either side. Dates are day numbers.
db::Value ToFile(const ColumnRow& row, const db::Value& value);
db::Value FromFile(const ColumnRow& row, const db::Value& value);
}  // namespace column_maps
