// The column maps' lookups and the rules by which a value passes between a register and a file.
#include "app/core/exchange/column_maps.h"

#include <cmath>

#include "app/core/base/helpers/roman_numerals.h"
#include "utils/calendar.h"
#include "utils/mik.h"

namespace column_maps {

std::size_t TableMap::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < table->count; ++i)
    if (table->fields[i].name == name) return i;
  throw std::logic_error("таблица " + std::string(table->name) + " няма колона " + std::string(name));
}

std::vector<const ColumnRow*> TableMap::Rows(std::string_view field) const {
  std::vector<const ColumnRow*> found;
  for (const ColumnRow& row : rows)
    if (row.field != nullptr && row.field->name == field) found.push_back(&row);
  return found;
}

std::vector<const ColumnRow*> TableMap::NotCarriedColumns() const {
  std::vector<const ColumnRow*> lost;
  for (const ColumnRow& row : rows)
    if (row.field == nullptr && row.rule == Rule::NotCarried) lost.push_back(&row);
  return lost;
}

Form TableMap::FormOf(std::size_t field) const {
  for (const ColumnRow& row : rows)
    if (row.field == &table->fields[field] && row.form != Form::Declared) return row.form;
  return Form::Declared;
}

const TableMap& FormatMap::Table(std::string_view table) const {
  for (const TableMap& t : tables)
    if (t.table->name == table) return t;
  throw std::logic_error(std::string(name) + " няма таблица " + std::string(table));
}

namespace {

// A classifier's code: none is 0 in the register and empty in the file.
db::Value CodeOrEmpty(const db::Value& value) {
  return value.isNull() || value.asInt() == 0 ? db::Value() : db::Value(value.asInt());
}

}  // namespace

bool ByValue(const ColumnRow& row) {
  switch (row.rule) {
    case Rule::Same:
    case Rule::Code:
    case Rule::YearOfDate:
    case Rule::MikText:
    case Rule::RomanNumeral:
    case Rule::Decares: return true;
    default: return false;
  }
}

db::Value FillerOf(const ColumnRow& row) {
  if (!row.filled || row.field == nullptr) return {};
  if (row.form == Form::QuotedCode) return db::Value(0);
  switch (row.field->kind) {
    case formatbank::ValueKind::Integer: return db::Value(0);
    case formatbank::ValueKind::Real: return db::Value(0.0);
    case formatbank::ValueKind::Text: return db::Value(std::string(" "));
    default: return {};
  }
}

db::Value ToFile(const ColumnRow& row, const db::Value& value) {
  switch (row.rule) {
    case Rule::NotCarried: return {};
    case Rule::Code: return CodeOrEmpty(value);
    case Rule::YearOfDate: {
      if (value.isNull() || value.asDouble() == 0) return {};
      return db::Value(calendar::DateOfDay(static_cast<std::int64_t>(std::floor(value.asDouble()))).year);
    }
    case Rule::MikText: return value.isNull() ? db::Value() : db::Value(WinToMik(value.asString()));
    case Rule::RomanNumeral:
      return value.isNull() || value.asInt() == 0 ? db::Value()
                                                  : db::Value(IntToRoman(static_cast<int>(value.asInt())));
    case Rule::Decares: return value.isNull() ? db::Value() : db::Value(value.asDouble() / 1000.0);
    default: return value;
  }
}

db::Value FromFile(const ColumnRow& row, const db::Value& value) {
  switch (row.rule) {
    case Rule::NotCarried: return {};
    case Rule::Code: return CodeOrEmpty(value);
    case Rule::YearOfDate: {
      // No year (0) or none a date can have is an empty one.
      constexpr std::int64_t kLastYear = 9999;
      if (value.isNull() || value.asInt() < 1 || value.asInt() > kLastYear) return {};
      const int year = static_cast<int>(value.asInt());
      return db::Value(static_cast<double>(calendar::DayOfDate({year, 1, 1})));
    }
    case Rule::MikText: {
      if (value.isNull()) return {};
      std::string text = value.asString();
      MikToWin(text);
      return db::Value(std::move(text));
    }
    case Rule::RomanNumeral: {
      if (value.isNull() || value.asString().empty()) return {};
      const int number = RomanToInt(value.asString());
      return number == 0 ? db::Value() : db::Value(number);
    }
    case Rule::Decares: return value.isNull() ? db::Value() : db::Value(value.asDouble() * 1000.0);
    default: return value;
  }
}

}  // namespace column_maps
