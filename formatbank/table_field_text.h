// The forms of the fields of a table row, written through an output entry: a missing number or an
// empty date as a blank, texts quoted, booleans as T and F, an EKNM code as a blank and five
// digits. Inline, so that a whole row is written with its position in a register.
#pragma once

#include <cstdint>
#include <string_view>

#include "formatbank/date_time.h"
#include "formatbank/fbank_typedefs.h"
#include "formatbank/writer_output.h"

namespace formatbank::table_field {

using Entry = TWriterOutput::Entry;

[[gnu::always_inline]] inline void Int(Entry& out, std::int64_t value, bool quoted) {
  if (value == kMissingInt) {
    out.Char(' ');
  } else if (quoted) {
    out.Char('"').Int(value).Char('"');
  } else {
    out.Int(value);
  }
}

[[gnu::always_inline]] inline void Real(Entry& out, double value) {
  if (value == kMissingReal)
    out.Char(' ');
  else
    out.Fixed(value, 3);
}

[[gnu::always_inline]] inline void Text(Entry& out, std::string_view text) { out.Quoted(text); }

[[gnu::always_inline]] inline void Date(Entry& out, TDateTime date) {
  if (date == kNullDate)
    out.Char(' ');
  else
    out.Date(date);
}

[[gnu::always_inline]] inline void DateTime(Entry& out, TDateTime date) {
  if (date == kNullDate)
    out.Char(' ');
  else
    out.Text(FormatDateTime(date));
}

[[gnu::always_inline]] inline void Bool(Entry& out, bool value) { out.Char(value ? 'T' : 'F'); }

// " %.5d": a blank and at least five digits.
[[gnu::always_inline]] inline void Eknm(Entry& out, int value) {
  out.Char(' ');
  if (value < 0) out.Char('-');
  const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  for (std::int64_t limit = 10000; limit > 1 && magnitude < limit; limit /= 10) out.Char('0');
  out.Int(magnitude);
}

}  // namespace formatbank::table_field
