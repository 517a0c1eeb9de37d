// The row line of a table as the CAD writers write it: "D ", then the fields joined by commas with
// no blanks around them, each in the form of its argument's type (a date-time for a field of type
// T). Forms that a type alone does not give: an optional boolean, nothing when it is empty, an
// EKNM code, a blank and five digits, and a text written as it stands, without quotes. The row
// writer of the CAD writers' base is defined here, with the form it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "formatbank/base_cad_zem_writer.h"
#include "formatbank/cad_tables.h"

namespace formatbank::cad_row {

struct Eknm {
  int code;
};
struct Raw {
  const std::string& text;
};

inline void Field(TWriterOutput& out, const TableFieldDef&, int value) {
  TBaseCadZemWriter::TableWriteInt(out, value, false);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, std::int64_t value) {
  TBaseCadZemWriter::TableWriteInt(out, value, false);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, double value) {
  TBaseCadZemWriter::TableWriteDouble(out, value);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, const std::string& value) {
  TBaseCadZemWriter::TableWriteString(out, value);
}
inline void Field(TWriterOutput& out, const TableFieldDef& f, TDateTime value) {
  if (f.type == 'T')
    TBaseCadZemWriter::TableWriteDateTime(out, value);
  else
    TBaseCadZemWriter::TableWriteDate(out, value);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, bool value) {
  TBaseCadZemWriter::TableWriteBool(out, value);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, std::optional<bool> value) {
  if (value) TBaseCadZemWriter::TableWriteBool(out, *value);
}
inline void Field(TWriterOutput& out, const TableFieldDef&, Eknm value) {
  TBaseCadZemWriter::WriteEKNM(out, value.code);
}

inline void Field(TWriterOutput& out, const TableFieldDef&, Raw value) { out.Text(value.text); }

template <class... Values>
void Row(TWriterOutput& out, const CadTableDef& table, const Values&... values) {
  out.Text("D ");
  std::size_t i = 0;
  ((i ? out.Char(',') : out, Field(out, table.fields[i], values), ++i), ...);
  out.EndLine();
}

}  // namespace formatbank::cad_row

namespace formatbank {

template <class... Values>
void TBaseCadZemWriter::WriteRow(int table, const Values&... values) {
  const CadTableDef& def = cadTables_[static_cast<std::size_t>(table)];
  OpenTable(def.name);
  cad_row::Row(lines_, def, values...);
}

}  // namespace formatbank
