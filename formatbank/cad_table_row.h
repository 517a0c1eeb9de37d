// The row line of a table as the CAD and ZEM writers write it: "D ", then the fields joined by
// commas with no blanks around them, each in the form of its argument's type (a date-time for a
// field of type T). Forms that a type alone does not give: an optional boolean, nothing when it is
// empty, an EKNM code, a blank and five digits, nothing when it is missing, an integer code of a
// text field, in quotes, and a text written as it stands, without quotes. The row writer of the
// writers' base is defined here, with the form it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formatbank/cad_tables.h"
#include "formatbank/table_field_text.h"
#include "formatbank/writer_output.h"
#include "utils/state_val.h"

namespace formatbank::cad_row {

struct Eknm {
  int code;
};
struct Quoted {
  int code;
};
struct Raw {
  const std::string& text;
};

using Entry = TWriterOutput::Entry;

[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, int value) {
  table_field::Int(out, value, false);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, std::int64_t value) {
  table_field::Int(out, value, false);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, double value) {
  table_field::Real(out, value);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, const std::string& value) {
  table_field::Text(out, value);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef& f, TDateTime value) {
  if (f.type == 'T')
    table_field::DateTime(out, value);
  else
    table_field::Date(out, value);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, bool value) {
  table_field::Bool(out, value);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, const PartVals::StateVal<bool>& value) {
  if (!value.IsEmpty()) table_field::Bool(out, value.Value());
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, Eknm value) {
  if (value.code != kMissingInt) table_field::Eknm(out, value.code);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, Quoted value) {
  table_field::Int(out, value.code, true);
}
[[gnu::always_inline]] inline void Field(Entry& out, const TableFieldDef&, Raw value) { out.Text(value.text); }

template <class... Values>
void Row(TWriterOutput& output, const CadTableDef& table, const Values&... values) {
  Entry out(output);
  out.Text("D ");
  std::size_t i = 0;
  ((i ? out.Char(',') : out, Field(out, table.fields[i], values), ++i), ...);
  out.EndLine();
}

}  // namespace formatbank::cad_row

namespace formatbank {

template <class... Values>
void TBaseCadZemWriter::WriteRow(int table, const Values&... values) {
  const CadTableDef& def = tables_[static_cast<std::size_t>(table)];
  OpenTable(def.name);
  cad_row::Row(lines_, def, values...);
}

}  // namespace formatbank
