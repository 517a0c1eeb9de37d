// The lines that the CAD3 and CAD4 writers write alike: floor lines, the boundary line numbers of
// a contour and the CONTUR_ items on text identifiers. Records and items are read by position,
// so nothing is left out: an empty identifier is written as two quotes and a missing area as its
// marker, and the values after them keep their places when the file is read back.
#pragma once

#include <string>

#include "formatbank/writer_output.h"

namespace formatbank::cad_text {

// An identifier or name of a record: two quotes when empty; appended, or as a text.
template <class Output>
void Token(Output& out, const std::string& text) {
  if (text.empty())
    out.Text("\"\"");
  else
    out.Text(text);
}
std::string Token(const std::string& text);
// True for a text of blanks only (the empty one too).
inline bool Blank(const std::string& text) {
  for (const char c : text)
    if (c != ' ') return false;
  return true;
}

// Whole entries.
// Each number followed by a blank, five on a line.
void LineNumbers(TWriterOutput& out, const int* numbers, int count);
void Floor(TWriterOutput& out, const std::string& building, int floor);
void ConturArea(TWriterOutput& out, const std::string& id, double area);
// The keyword and the identifiers, separated by single blanks.
void IdPair(TWriterOutput& out, const char* keyword, const std::string& id, const std::string& otherId);
void IdList(TWriterOutput& out, const char* keyword, const std::string& id, const std::string* ids, int count);

}  // namespace formatbank::cad_text
