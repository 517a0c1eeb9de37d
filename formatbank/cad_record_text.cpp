// Floor lines, contour line numbers and CONTUR_ items of the CAD3 and CAD4 writers.
#include "formatbank/cad_record_text.h"

namespace formatbank::cad_text {

std::string Token(const std::string& text) { return text.empty() ? std::string("\"\"") : text; }

void LineNumbers(TWriterOutput& output, const int* numbers, int count) {
  TWriterOutput::Entry out(output);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % 5 == 0) out.Text("\r\n");
    out.Put<number_text::kIntRoom + 1>([n = numbers[i]](auto piece) { return piece.Int(n).Char(' ').End(); });
  }
  out.EndLine();
}

void Floor(TWriterOutput& out, const std::string& building, int floor) {
  out.Text("ET ");
  Token(out, building);
  out.Char(' ').Int(floor).EndLine();
}

void ConturArea(TWriterOutput& out, const std::string& id, double area) {
  out.Text("CONTUR_AREA ");
  Token(out, id);
  // A missing area is written as its marker: left out, the reader would take the next keyword for it.
  out.Text("  ").Fixed(area, 3).EndLine();
}

void IdPair(TWriterOutput& out, const char* keyword, const std::string& id, const std::string& otherId) {
  out.Text(keyword).Char(' ');
  Token(out, id);
  out.Char(' ');
  Token(out, otherId);
  out.EndLine();
}

void IdList(TWriterOutput& out, const char* keyword, const std::string& id, const std::string* ids, int count) {
  out.Text(keyword).Char(' ');
  Token(out, id);
  for (int i = 0; i < count; ++i) {
    out.Char(' ');
    Token(out, ids[i]);
  }
  out.EndLine();
}

}  // namespace formatbank::cad_text
