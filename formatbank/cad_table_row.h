// The row line of a table as the CAD and ZEM writers write it: "D ", then the fields joined by
// commas with no blanks around them, each in the form of its argument's type (a date-time for a
// field of type T). Forms that a type alone does not give: an optional boolean, nothing when it is
// empty, an EKNM code, a blank and five digits, nothing when it is missing, an integer code of a
// text field, in quotes, and a text written as it stands, without quotes. The row writer of the
// writers' base is defined here, with the form it writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formatbank/cad_tables.h"
#include "formatbank/field_fit.h"
#include "formatbank/table_field_text.h"
#include "formatbank/writer_output.h"
#include "utils/mik.h"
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

// Each field is written as its declaration holds it: a number wider than the field is written
// empty, a real with the field's decimals, a text cut to the field's characters; what did not fit
// is answered, for the writer to count.
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, std::int64_t value) {
  if (value == kMissingInt || field_fit::IntFits(value, f.length)) {
    table_field::Int(out, value, false);
    return Unfit::None;
  }
  out.Char(' ');
  return Unfit::TooWide;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, int value) {
  return Field(out, f, std::int64_t{value});
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, double value) {
  if (value == kMissingReal) {
    out.Char(' ');
    return Unfit::None;
  }
  // The readers count the point also where the field has no decimals.
  const int decimals = f.decimals;
  const std::size_t room = static_cast<std::size_t>(f.length > 0 ? f.length - (decimals == 0 ? 1 : 0) : 0);
  if (!out.FixedWithin(field_fit::RoundedHalfAway(value, decimals), decimals, room)) {
    out.Char(' ');
    return Unfit::TooWide;
  }
  return field_fit::NeedsRounding(value, decimals) ? Unfit::Rounded : Unfit::None;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, std::string_view value, bool quoted) {
  Unfit fit = Unfit::None;
  const auto length = static_cast<std::size_t>(f.length);
  // Most texts are shorter in bytes already.
  if (value.size() > length && field_fit::Characters(value) > length) {
    value = field_fit::FirstCharacters(value, length);
    fit = Unfit::Cut;
  }
  if (quoted)
    table_field::Text(out, value);
  else
    out.Text(value);
  return fit;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, const std::string& value) {
  return Field(out, f, std::string_view(value), true);
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, TDateTime value) {
  if (f.type == 'T')
    table_field::DateTime(out, value);
  else
    table_field::Date(out, value);
  return Unfit::None;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef&, bool value) {
  table_field::Bool(out, value);
  return Unfit::None;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef&, const PartVals::StateVal<bool>& value) {
  if (!value.IsEmpty()) table_field::Bool(out, value.Value());
  return Unfit::None;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, Eknm value) {
  if (value.code == kMissingInt) return Unfit::None;
  if (!field_fit::IntFits(value.code, f.length)) {
    out.Char(' ');
    return Unfit::TooWide;
  }
  // Five digits at least where the field has room for them beside the sign.
  if ((value.code < 0 ? 1 : 0) + 5 <= f.length)
    table_field::Eknm(out, value.code);
  else
    out.Char(' ').Int(value.code);
  return Unfit::None;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, Quoted value) {
  // The quotes are no characters of the value.
  if (value.code == kMissingInt || field_fit::IntFits(value.code, f.length)) {
    table_field::Int(out, value.code, true);
    return Unfit::None;
  }
  out.Char(' ');
  return Unfit::TooWide;
}
[[gnu::always_inline]] inline Unfit Field(Entry& out, const TableFieldDef& f, Raw value) {
  return Field(out, f, std::string_view(value.text), false);
}

// The text as given of a value that its conversion to MIK changed, none for any other value; the
// record of it is taken.
template <class Value>
[[gnu::always_inline]] inline std::optional<std::string> Replaced(const Value&) {
  return std::nullopt;
}
[[gnu::always_inline]] inline std::optional<std::string> Replaced(const std::string& value) {
  return mik::TakeChanged(value);
}
[[gnu::always_inline]] inline std::optional<std::string> Replaced(Raw value) { return mik::TakeChanged(value.text); }

// Writes one field of the row being written (TFieldLosses::StartRow) and notes in `losses` what
// did not fit it and a text the code page changed.
template <class Value>
[[gnu::always_inline]] inline void CountedField(Entry& out, TFieldLosses& losses, const CadTableDef& table,
                                                const TableFieldDef& f, const Value& value) {
  if (const Unfit fit = Field(out, f, value); fit != Unfit::None) [[unlikely]]
    losses.Add(table.name, f, fit);
  if (std::optional<std::string> given = Replaced(value)) [[unlikely]]
    losses.AddReplaced(table.name, f, std::move(*given));
}

template <class... Values>
void Row(TWriterOutput& output, TFieldLosses& losses, const CadTableDef& table, const Values&... values) {
  Entry out(output);
  out.Text("D ");
  losses.StartRow(table.name);
  std::size_t i = 0;
  const auto put = [&](const auto& value) {
    if (i) out.Char(',');
    CountedField(out, losses, table, table.fields[i], value);
    ++i;
  };
  (put(values), ...);
  out.EndLine();
}

}  // namespace formatbank::cad_row

namespace formatbank {

template <class... Values>
void TBaseCadZemWriter::WriteRow(int table, const Values&... values) {
  const CadTableDef& def = tables_[static_cast<std::size_t>(table)];
  OpenTable(def.name);
  cad_row::Row(lines_, losses_, def, values...);
}

}  // namespace formatbank
