// The text utilities of text_utils.h.
#include "formkit/text_utils.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "formkit/utf8_chars.h"

namespace formkit {

namespace {

// Turns texts into search keys, matches them, reads numbers, splits tokens and converts line lists
// and code pages. Where characters matter, as in cleaned, the text is decoded with toChars,
// handled by code point and encoded again with fromChars; searches for ASCII marks work on the
// bytes, since such bytes do not occur inside a longer UTF-8 character. The tokenizer is the one
// state kept between calls: InitGetToken has to come before GetNextToken, and a new start replaces
// the walk in progress.
std::string cleaned(const std::string& s, std::u32string_view removed) {
  std::u32string out;
  for (char32_t c : toChars(s))
    if (removed.find(c) == std::u32string_view::npos) out += upperBasic(c);
  return fromChars(out);
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text, so a quote doubled by Parse_Quotes is not found
  // again. from must not be empty.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Lines split at CR LF, LF or CR, as a string list takes a text; a final line break ends the last line.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += s[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct Tokenizer {
  std::string text;
  char delimiter = ' ';
  std::size_t position = 0;

  void skipDelimiters() {
    while (position < text.size() && text[position] == delimiter) ++position;
  }
};

Tokenizer& tokenizer() {
  static Tokenizer instance;
  return instance;
}

}  // namespace

std::string AClearStr(const std::string& s) { return cleaned(s, U" !\"#'*+,-./:;?\\_"); }

std::string AClearStrCRLF(const std::string& s) { return cleaned(s, U" !\"#'+,-./:;?\\_\r\n"); }

std::string UpperCase(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

std::string AClearCity(const std::string& s) {
  if (s.empty()) return {};
  // The full stop is not in this set, so "гр. София" becomes "ГР.СОФИЯ".
  static constexpr std::u32string_view removed = U" !\"#'*+,-/:;?\\_";
  std::u32string out;
  for (char32_t c : toChars(UpperCase(s)))
    if (removed.find(c) == std::u32string_view::npos) out += c;
  return fromChars(out);
}

std::string ANum4Search(const std::string& s) {
  std::u32string chars = toChars(s);
  // Compared as typed, before any upper-casing; the blank after the word falls out in the loop.
  if (chars.starts_with(U"Към")) chars.erase(0, 3);
  std::u32string out;
  for (char32_t c : chars) {
    if (c == U' ') continue;
    if (c == U'.' || c == U'/' || c == U'\\' || c == U'_') c = U'-';
    out += upperBasic(c);
  }
  return fromChars(out);
}

std::string Parse_Quotes(const std::string& s) { return replaceAll(s, "\"", "\"\""); }

bool starting(const std::string& s, const std::string& prefix) { return s.starts_with(prefix); }

// Only s is upper-cased, so the prefix has to come in capitals to match its letters.
bool AStartStr(const std::string& s, const std::string& prefix) { return UpperCase(s).starts_with(prefix); }

bool AContainStr(const std::string& s, const std::string& part) { return UpperCase(s).find(part) != std::string::npos; }

int PosRL(const std::string& part, const std::string& s) {
  const QString hay = QString::fromStdString(s).toUpper();
  const QString needle = QString::fromStdString(part).toUpper();
  if (needle.isEmpty() || needle.size() > hay.size()) return 0;
  // Both sides are upper-cased and the last match counts: "_" in "View_12_3" is at index 7, so the
  // answer is 8, and 0 stays free for no match.
  const qsizetype at = hay.lastIndexOf(needle);
  if (at < 0) return 0;
  // Characters, not UTF-16 units, before the match.
  return static_cast<int>(hay.left(at).toUcs4().size()) + 1;
}

bool IsNumber(const std::string& s) {
  // An empty text passes, as no character fails the test; signs and blanks do not.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// The whole text, blanks around it and a plus sign allowed, as one number of the type.
template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number has to reach the end of the text: "4x" stops at the x and is refused. out is left
  // alone on failure, so the callers set it to zero first.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

bool IsIntegerValid(const std::string& s, int& n) {
  n = 0;
  return parseNumber(s, n);
}

// Locale-free: "." is the decimal separator whatever the process's setting.
bool IsFloatValid(const std::string& s, double& x) {
  x = 0;
  return parseNumber(replaceAll(s, ",", "."), x);
}

std::string GetBeforDelimiter(const std::string& delimiter, std::string& s) {
  const std::size_t at = delimiter.empty() ? std::string::npos : s.find(delimiter);
  // With no delimiter the whole text is handed over and s is left empty, so a loop that runs until
  // s is empty comes to an end.
  if (at == std::string::npos) return std::exchange(s, std::string());
  std::string before = s.substr(0, at);
  s.erase(0, at + delimiter.size());
  return before;
}

bool InitGetToken(const std::string& s, char delimiter) {
  if (s.empty()) return false;
  Tokenizer& t = tokenizer();
  t.text = s;
  t.delimiter = delimiter;
  t.position = 0;
  // Leaves the position on a token or at the end, so runs of delimiters give no empty tokens: in
  // ";;a;;bc;" it stands at 2, then 5, then 8.
  t.skipDelimiters();
  return true;
}

bool GetNextToken(std::string& token) {
  Tokenizer& t = tokenizer();
  std::size_t end = t.text.find(t.delimiter, t.position);
  if (end == std::string::npos) end = t.text.size();
  token = t.text.substr(t.position, end - t.position);
  t.position = end;
  t.skipDelimiters();
  return !token.empty();
}

// A string list's comma text: an item holding a blank, a comma, a quote or a control character is
// quoted with its quotes doubled; an empty list gives an empty text.
std::string strtoCSS(const std::string& s) {
  std::string out;
  for (const std::string& line : splitLines(s)) {
    // An empty line is written as two quotes, so a list of one empty line differs from an empty
    // list. The cast keeps the bytes of Cyrillic letters, negative where char is signed, from
    // counting as control characters.
    const bool quote = line.empty() || std::any_of(line.begin(), line.end(), [](char c) {
                         return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
                       });
    if (!out.empty()) out += ',';
    out += quote ? "\"" + Parse_Quotes(line) + "\"" : line;
  }
  return out;
}

// The reverse of strtoCSS: items separated by commas or, outside quotes, by blanks.
std::string CSStostr(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < s.size()) {
    std::string item;
    if (s[i] == '"') {
      for (++i; i < s.size(); ++i) {
        if (s[i] == '"') {
          // Inside quotes two quotes stand for one and a single one ends the item: "q""t" gives
          // q"t.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            item += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          item += s[i];
        }
      }
    } else {
      while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > ' ') item += s[i++];
    }
    out += item + "\r\n";
    skipBlanks();
    // The comma is optional, as blanks alone also separate items; in "a,,b" the next pass meets
    // the second comma at once and adds an empty line.
    if (i < s.size() && s[i] == ',') {
      ++i;
      skipBlanks();
      if (i == s.size()) out += "\r\n";  // a final comma leaves one more, empty item
    }
  }
  return out;
}

std::string LinestoStr(const std::string& s) { return replaceAll(replaceAll(s, "\r", "<#13#>"), "\n", "<#10#>"); }

std::string StrtoLines(const std::string& s) { return replaceAll(replaceAll(s, "<#13#>", "\r"), "<#10#>", "\n"); }

namespace {

std::string shiftCodePage(const std::string& s, int from, int to, int shift) {
  std::u32string chars = toChars(s);
  for (char32_t& c : chars) {
    const int byte = cp1251::detail::encodeCodePoint(c);
    if (byte >= from && byte <= to) c = cp1251::toUnicode(static_cast<unsigned char>(byte + shift));
  }
  return fromChars(chars);
}

}  // namespace

std::string DosToWin(const std::string& s) { return shiftCodePage(s, 128, 191, 64); }

// Undoes DosToWin for the letters at 192-255: "я" is 255 and goes to 191. Characters at 128-191
// are not moved, so the round trip holds for texts without them.
std::string WinToDos(const std::string& s) { return shiftCodePage(s, 192, 255, -64); }

std::string AppGetParam(const std::vector<std::string>& params, const std::string& name, const std::string& def) {
  const std::string key = UpperCase(name);
  for (const std::string& param : params) {
    const std::string upper = UpperCase(param);
    const std::size_t at = upper.find(key);
    if (at == std::string::npos) continue;
    // Upper-casing keeps the length of the letters in use, so the position holds in the typed text.
    std::u32string rest = toChars(param.substr(std::min(param.size(), at + key.size())));
    // Cut in characters after decoding, so that a Cyrillic letter of two bytes is not halved.
    if (rest.size() > 99) rest.resize(99);
    return rest.empty() ? def : fromChars(rest);
  }
  return def;
}

std::string AppGetParam(const std::string& name, const std::string& def) {
  std::vector<std::string> params;
  const QStringList args = QCoreApplication::arguments();
  // Argument 0 is the program itself.
  for (qsizetype i = 1; i < args.size(); ++i) params.push_back(args[i].toStdString());
  return AppGetParam(params, name, def);
}

}  // namespace formkit
