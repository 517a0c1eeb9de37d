// The row line of a table block of a CAD file, appended to the output: "D ", then the fields
// joined by commas, each in the form its argument's type gives. A field whose form its type does
// not tell comes in one of the wrappers below.
#pragma once

#include <cstdint>
#include <string>

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank::row_text {

// A land unit of an address: a blank and five digits, nothing when missing.
struct Eknm {
  int value;
};
// A text written as it stands, without quotes.
struct Raw {
  const std::string& text;
};

using W = TBaseCadZemWriter;

inline void Field(TWriterOutput& out, int value) { W::TableWriteInt(out, value, false); }
inline void Field(TWriterOutput& out, std::int64_t value) { W::TableWriteInt(out, value, false); }
inline void Field(TWriterOutput& out, double value) { W::TableWriteDouble(out, value); }
inline void Field(TWriterOutput& out, const std::string& value) { W::TableWriteString(out, value); }
inline void Field(TWriterOutput& out, TDateTime value) { W::TableWriteDate(out, value); }
inline void Field(TWriterOutput& out, bool value) { W::TableWriteBool(out, value); }
inline void Field(TWriterOutput& out, Eknm value) { W::WriteEKNM(out, value.value); }
inline void Field(TWriterOutput& out, Raw value) { out.Text(value.text); }

template <class First, class... Rest>
void Row(TWriterOutput& out, const First& first, const Rest&... rest) {
  out.Text("D ");
  Field(out, first);
  ((out.Char(','), Field(out, rest)), ...);
  out.EndLine();
}

}  // namespace formatbank::row_text
