// Line model of an INI file: parsing, look-up and the edits that touch as few lines as possible.
#include "platform/ini/ini_text.h"

#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/trimmed.h"

namespace ini {
namespace {

// Lower case of Latin and Cyrillic letters, enough for the names the system writes.
std::string Fold(std::string_view s) {
  // Both the stored names and the names asked for pass through here, so a look-up is a plain
  // comparison of folded strings.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t start = i;
    if (!cp1251::detail::nextCodePoint(s, i, cp)) {  // keep malformed bytes as they are
      out += s[start];
      // Stepping from start, not from where the decoder left i, moves the loop on by exactly one
      // byte, so it ends on malformed input too.
      i = start + 1;
      continue;
    }
    // The ranges are separate because the distance to the small letter differs: U+0428 (Ш) plus
    // 0x20 is U+0448 (ш), while U+0401 (Ё) plus 0x50 is U+0451 (ё).
    if (cp >= U'A' && cp <= U'Z')
      cp += 0x20;
    else if (cp >= 0x0410 && cp <= 0x042F)
      cp += 0x20;
    else if (cp >= 0x0400 && cp <= 0x040F)
      cp += 0x50;
    else if (cp == 0x0490)
      cp = 0x0491;
    cp1251::detail::appendUtf8(out, cp);
  }
  return out;
}

}  // namespace

// The first non-blank character decides the kind. The text itself is stored untouched, blanks
// included, and only the name is trimmed and folded. The view is taken of line.text because the
// parameter has been moved from by then.
IniText::Line IniText::Parse(std::string text, std::string end) {
  Line line{std::move(text), std::move(end), Kind::Other, {}};
  const std::string_view body = trimmed(line.text);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    const auto close = body.find(']');
    line.kind = Kind::Section;
    // For "[LINES]" the bracket closes at 6, so 5 characters from 1 are the name. Without a
    // closing bracket the rest of the line is the name, and anything after the bracket is ignored.
    line.name = Fold(trimmed(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    return line;
  }
  const auto eq = body.find('=');
  // A line without "=" or with nothing before it stays Other: look-ups pass over it, yet Text()
  // still writes it back.
  if (eq == std::string_view::npos) return line;
  const std::string_view key = trimmed(body.substr(0, eq));
  if (key.empty()) return line;
  line.kind = Kind::Key;
  line.name = Fold(key);
  return line;
}

// Text that ends with a line end gives no extra empty line, as the loop stops at the end of the
// text.
IniText::IniText(std::string_view text) {
  // A line ends at CR LF, LF or a bare CR, as the files of the desktop world are written.
  bool endSeen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto brk = text.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos) {
      lines_.push_back(Parse(std::string(text.substr(pos)), ""));
      break;
    }
    // Only a CR directly followed by LF counts as one end. In "a=1\r\r\n" the first CR ends the
    // key's line and the CR LF ends an empty line.
    const bool crlf = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n';
    std::string end(text.substr(brk, crlf ? 2 : 1));
    // The first end met is the one added lines take, even in a mixed file; a text with no line end
    // keeps the default CR LF. The copy must come before end is moved into the line below.
    if (!endSeen) newline_ = end, endSeen = true;
    lines_.push_back(Parse(std::string(text.substr(pos, brk - pos)), std::move(end)));
    pos = brk + (crlf ? 2 : 1);
  }
}

std::string IniText::Text() const {
  std::string out;
  for (const Line& line : lines_) out += line.text, out += line.end;
  return out;
}

// Stops at the first header with the name, so later sections of the same name are not seen by
// reads or by SetValue. A header with nothing under it gives an empty range, not nullopt.
std::optional<std::pair<std::size_t, std::size_t>> IniText::Body(std::string_view section) const {
  const std::string name = Fold(trimmed(section));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || lines_[i].name != name) continue;
    std::size_t last = i + 1;
    while (last < lines_.size() && lines_[last].kind != Kind::Section) ++last;
    return std::make_pair(i + 1, last);
  }
  return std::nullopt;
}

// Keys above the first header belong to no section and are not found. Of a key repeated in the
// section, the first counts.
std::optional<std::size_t> IniText::FindKey(std::string_view section, std::string_view key) const {
  const auto body = Body(section);
  if (!body) return std::nullopt;
  const std::string name = Fold(trimmed(key));
  for (std::size_t i = body->first; i < body->second; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].name == name) return i;
  return std::nullopt;
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
  const auto at = FindKey(section, key);
  if (!at) return std::nullopt;
  const std::string& text = lines_[*at].text;
  // A Key line has an "=" by Parse's rule, so find succeeds. The first one splits the line:
  // "a=b=c" has the value "b=c".
  return std::string(trimmed(std::string_view(text).substr(text.find('=') + 1)));
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> names;
  std::vector<std::string> folded;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    bool seen = false;
    // Compares folded names but returns the spelling of the first header, so [LINES] and [lines]
    // are listed once, as LINES.
    for (const auto& f : folded) seen = seen || f == line.name;
    if (seen) continue;
    folded.push_back(line.name);
    const std::string_view body = trimmed(line.text);
    const auto close = body.find(']');
    names.emplace_back(trimmed(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  }
  return names;
}

// Gives the names as spelled in the file; a key repeated in the section is listed each time.
std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto body = Body(section);
  if (!body) return keys;
  for (std::size_t i = body->first; i < body->second; ++i) {
    if (lines_[i].kind != Kind::Key) continue;
    const std::string_view text = lines_[i].text;
    keys.emplace_back(trimmed(text.substr(0, text.find('='))));
  }
  return keys;
}

bool IniText::HasSection(std::string_view section) const { return Body(section).has_value(); }

void IniText::Insert(std::size_t at, std::string text) {
  // The line before the new one may be the last line of the file, without a line end.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Parse(std::move(text), newline_));
}

bool IniText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  if (const auto at = FindKey(section, key)) {
    // An equal value leaves the line's bytes alone: "x = 1" set to "1" stays as it is, and the
    // caller learns that nothing changed.
    if (Value(section, key) == trimmed(value)) return false;
    Line& line = lines_[*at];
    const std::string_view text = line.text;
    // Keeps the key's spelling and the line end but drops the blanks around "=": "x = 1" set to
    // "5" becomes "x=5". The stored kind and folded name stay right because the key is the same.
    line.text = std::string(trimmed(text.substr(0, text.find('=')))) + "=" + std::string(value);
    return true;
  }
  const std::string entry = std::string(trimmed(key)) + "=" + std::string(value);
  if (const auto body = Body(section)) {
    // After the last key of the section, so that blank lines and comments before the next
    // section stay where they are.
    std::size_t at = body->first;
    for (std::size_t i = body->first; i < body->second; ++i)
      if (lines_[i].kind == Kind::Key) at = i + 1;
    Insert(at, entry);
    return true;
  }
  // The header goes in before the entry, and size() is taken anew for each, so both land at the
  // end in that order.
  Insert(lines_.size(), "[" + std::string(trimmed(section)) + "]");
  Insert(lines_.size(), entry);
  return true;
}

bool IniText::EraseSection(std::string_view section) {
  bool erased = false;
  // Every section of the name goes, as the profile functions erase them all.
  while (const auto body = Body(section)) {
    // The range starts one line before the body, at the header, and runs to the next header, so
    // comments and blank lines in between go too. Each pass removes a header, which ends the loop.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(body->first - 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(body->second));
    erased = true;
  }
  return erased;
}

// Removes only the first line with the key; a second one in the same section becomes the one found
// afterwards.
bool IniText::DeleteKey(std::string_view section, std::string_view key) {
  const auto at = FindKey(section, key);
  if (!at) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

namespace {

// A line break inside a name or value would be parsed as several lines when the file is read
// again.
void CheckLine(std::string_view text, std::string_view what) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    throw Exception(std::string(what) + " \"" + std::string(text) + "\" съдържа знак за нов ред.");
}

}  // namespace

void CheckSectionName(std::string_view section) {
  CheckLine(section, "Името на раздела");
  // Parse ends the name at the first "]", so "A]B" would come back as "A".
  if (trimmed(section).empty() || section.find(']') != std::string_view::npos)
    throw Exception("Невалидно име на раздел: \"" + std::string(section) + "\".");
}

void CheckKeyName(std::string_view key) {
  CheckLine(key, "Името на ключа");
  const std::string_view name = trimmed(key);
  // The empty test comes first because front() needs a character. A leading "[" or ";" would turn
  // the line into a header or a comment, and an "=" would cut the key short.
  if (name.empty() || key.find('=') != std::string_view::npos || name.front() == '[' || name.front() == ';')
    throw Exception("Невалидно име на ключ: \"" + std::string(key) + "\".");
}

// Only line breaks are refused: the value is all that follows the first "=", so "b; [c]" reads
// back whole.
void CheckValue(std::string_view value) { CheckLine(value, "Стойността"); }

}  // namespace ini
