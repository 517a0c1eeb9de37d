// The row line of a table as the CAD writers write it: "D ", then the fields joined by commas with
// no blanks around them, each in the form of its argument's type. A field whose form its table
// sets apart from its type (an EKNM code, an optional boolean) comes already formatted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formatbank/base_cad_zem_writer.h"
#include "formatbank/cad_tables.h"

namespace formatbank::cad_row {

// A field already in its form, written as it stands.
struct FieldText {
  std::string text;
};

inline std::string Field(const TableFieldDef&, int value) { return TBaseCadZemWriter::TableWriteInt(value, false); }
inline std::string Field(const TableFieldDef&, std::int64_t value) {
  return TBaseCadZemWriter::TableWriteInt(value, false);
}
inline std::string Field(const TableFieldDef&, double value) { return TBaseCadZemWriter::TableWriteDouble(value); }
inline std::string Field(const TableFieldDef&, const std::string& value) {
  return TBaseCadZemWriter::TableWriteString(value);
}
inline std::string Field(const TableFieldDef& f, TDateTime value) {
  return f.type == 'T' ? TBaseCadZemWriter::TableWriteDateTime(value) : TBaseCadZemWriter::TableWriteDate(value);
}
inline std::string Field(const TableFieldDef&, bool value) { return TBaseCadZemWriter::TableWriteBool(value); }
inline std::string Field(const TableFieldDef&, const FieldText& value) { return value.text; }

template <class... Values>
std::string Row(const CadTableDef& table, const Values&... values) {
  std::string row = "D ";
  std::size_t i = 0;
  ((row += (i ? "," : ""), row += Field(table.fields[i], values), ++i), ...);
  return row;
}

}  // namespace formatbank::cad_row
