// Reading and writing the structured text grammar. Bytes outside items are skipped, a "}" at the
// top level is ignored and sections left open at the end are closed, as the program always read
// its files; an item cut off by the end of the data is the one damage that is reported.
#include "app/core/base/structured_text/si_text_parser.h"

#include <vector>

namespace {

constexpr std::string_view kEscaped = "();=\\{}";
constexpr std::string_view kLineEnd = "\r\n";

// Line of a byte position, counted from 1; CR LF, LF and a bare CR each end a line.
int LineAt(std::string_view text, std::size_t pos) {
  int line = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Reads an escaped text up to the first unescaped stop byte, unescaping it on the way; false when
// the data ends first.
bool ReadText(std::string_view text, std::size_t& pos, char stop, std::string& out) {
  out.clear();
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == stop) return true;
    if (c == '\\') {
      if (pos >= text.size()) return false;
      out += text[pos++];
    } else {
      out += c;
    }
  }
  return false;
}

}  // namespace

std::string CSITextParser::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (kEscaped.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string CSITextParser::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && ++i >= text.size()) break;
    out += text[i];
  }
  return out;
}

bool CSITextParser::Parse(std::string_view text, CSISection& section) {
  std::vector<CSISection*> open;
  CSISection* current = &section;
  std::string name, value;
  std::size_t pos = 0, token = 0;
  for (;;) {
    token = text.find_first_of("({}", pos);
    // The token byte needs one byte behind it (the blank after "(" and "{", the CR after "}"),
    // which is consumed whatever it is.
    if (token == std::string_view::npos || token + 1 >= text.size()) return true;
    pos = token + 2;
    const char kind = text[token];
    if (kind == '}') {
      if (!open.empty()) current = open.back(), open.pop_back();
      continue;
    }
    if (kind == '(') {
      if (!ReadText(text, pos, '=', name) || !ReadText(text, pos, ';', value)) break;
      current->SetRecord(name, value);  // an empty name is dropped
      continue;
    }
    if (!ReadText(text, pos, ';', name)) break;
    if (name.empty()) continue;  // opens nothing: its items land in the enclosing section
    open.push_back(current);
    current = &current->AddSection(name);
  }
  const int line = LineAt(text, token);
  Fail(TSIError::kCutOff, line, "записът от ред " + std::to_string(line) + " е прекъснат от края на файла.");
  return false;
}

std::string CSITextParser::Write(const CSISection& section) {
  std::string out;
  WriteSection(section, out);
  return out;
}

void CSITextParser::WriteSection(const CSISection& section, std::string& out) {
  for (const auto& child : section.Children()) {
    if (child->IsRecord()) {
      out += "( ", out += Escape(child->Name()), out += '=';
      out += Escape(static_cast<const CSIRecord&>(*child).GetValue()), out += ';', out += kLineEnd;
      continue;
    }
    out += "{ ", out += Escape(child->Name()), out += ';', out += kLineEnd;
    WriteSection(static_cast<const CSISection&>(*child), out);
    out += kLineEnd, out += '}', out += kLineEnd;
  }
}
