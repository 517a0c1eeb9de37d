// Decoding of DXF texts.
#include "drawlink/dxf_text_codec.h"

#include <array>
#include <charconv>

#include "utils/cp1251.h"

namespace drawlink {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kFirstHighByte = 0x80;
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned bytes keep their code.
constexpr std::array<char16_t, 32> kWestern80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// "\U+XXXX": four hexadecimal digits after the marker.
constexpr std::string_view kUnicodeEscape = "\\U+";
constexpr std::size_t kEscapeDigits = 4;
constexpr int kHexBase = 16;

char32_t western(unsigned char byte) {
  if (byte >= kFirstHighByte && byte < kFirstHighByte + kWestern80.size()) return kWestern80[byte - kFirstHighByte];
  return byte;
}

// The escape at i, when there is one.
bool unicode_escape(std::string_view bytes, std::size_t i, char32_t& cp) {
  if (bytes.substr(i, kUnicodeEscape.size()) != kUnicodeEscape) return false;
  const std::size_t digits = i + kUnicodeEscape.size();
  if (bytes.size() < digits + kEscapeDigits) return false;
  unsigned value = 0;
  const char* first = bytes.data() + digits;
  const auto [end, ec] = std::from_chars(first, first + kEscapeDigits, value, kHexBase);
  if (ec != std::errc() || end != first + kEscapeDigits) return false;
  cp = value;
  return true;
}

// Also the characters past the first 65536, which take four bytes; a lone surrogate is U+FFFD.
void append_utf8(std::string& out, char32_t cp) {
  if (cp >= 0xD800 && cp < 0xE000) cp = kReplacement;
  if (cp < 0x10000) return cp1251::detail::appendUtf8(out, cp);
  out += static_cast<char>(0xF0 | (cp >> 18));
  out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

// Some programs (GDAL among them) write UTF-8 under a header that names a code page: a text that
// is well-formed UTF-8 with characters beyond ASCII is one of theirs. Cyrillic in Windows-1251
// hardly ever forms such sequences.
bool written_in_utf8(std::string_view bytes) {
  bool beyond_ascii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    if (!cp1251::detail::nextCodePoint(bytes, i, cp)) return false;
    beyond_ascii = beyond_ascii || cp >= kFirstHighByte;
  }
  return beyond_ascii;
}

// The letters without their accents of U+00C0..U+017F, one for each; blanks have their own entry
// below or none.
constexpr std::string_view kLatinBase =
    "AAAAAA CEEEEIIII"
    "DNOOOOO OUUUUY  "
    "aaaaaa ceeeeiiii"
    "dnooooo ouuuuy y"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
constexpr char32_t kFirstLatin = 0xC0;

struct Substitute {
  char32_t cp;
  std::string_view text;
};
constexpr Substitute kSubstitutes[] = {
    {0x00C6, "AE"},  {0x00E6, "ae"},  {0x00DE, "Th"}, {0x00FE, "th"},  {0x00DF, "ss"},  {0x00D7, "x"},   {0x00F7, ":"},
    {0x00B9, "1"},   {0x00B2, "2"},   {0x00B3, "3"},  {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x00AA, "a"},
    {0x00BA, "o"},   {0x00A2, "c"},   {0x00A3, "L"},  {0x00A5, "Y"},   {0x00BF, "?"},   {0x00A1, "!"},   {0x00A8, "\""},
    {0x00B4, "'"},   {0x00B8, ","},   {0x00AF, "-"},  {0x0152, "OE"},  {0x0153, "oe"},  {0x2205, "O"},   {0x2300, "O"},
    {0x2070, "0"},   {0x2074, "4"},   {0x2075, "5"},  {0x2076, "6"},   {0x2077, "7"},   {0x2078, "8"},   {0x2079, "9"},
    {0x2212, "-"},   {0x2032, "'"},   {0x2033, "\""}, {0x2248, "~"},   {0x2260, "<>"},  {0x2264, "<="},  {0x2265, ">="},
    {0x00B7, "."},   {0x2219, "."},   {0x22C5, "."},  {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2015, "-"},
    {0x2044, "/"},   {0x2215, "/"},   {0x221A, "V"},  {0x03B1, "a"},   {0x03B2, "b"},   {0x03BC, "u"},   {0x03C0, "pi"},
    {0x2126, "Ohm"}, {0x03A9, "Ohm"}, {0x2103, "C"}};

// What stands for a character Windows-1251 lacks.
std::string_view substitute_of(char32_t cp) {
  for (const Substitute& s : kSubstitutes)
    if (s.cp == cp) return s.text;
  if (cp >= kFirstLatin && cp < kFirstLatin + kLatinBase.size() && kLatinBase[cp - kFirstLatin] != ' ')
    return kLatinBase.substr(cp - kFirstLatin, 1);
  return "?";
}

}  // namespace

bool substitute_for_cp1251(std::string_view utf8, std::string& kept) {
  kept.clear();
  bool replaced = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    char32_t cp = 0;
    if (!cp1251::detail::nextCodePoint(utf8, i, cp)) {
      i = at + 1;
      kept += '?';
      replaced = true;
      continue;
    }
    if (cp1251::detail::encodeCodePoint(cp) >= 0) {
      kept.append(utf8.substr(at, i - at));
      continue;
    }
    kept += substitute_of(cp);
    replaced = true;
  }
  return replaced;
}

DXF_TextEncoding encoding_of_codepage(std::string_view codepage) {
  return codepage == "ANSI_1252" ? DXF_TextEncoding::Windows1252 : DXF_TextEncoding::Windows1251;
}

std::string decode_dxf_text(std::string_view bytes, DXF_TextEncoding encoding, std::size_t max_chars) {
  if (encoding != DXF_TextEncoding::Utf8 && written_in_utf8(bytes)) encoding = DXF_TextEncoding::Utf8;
  std::string out;
  out.reserve(bytes.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size() && chars < max_chars; ++chars) {
    char32_t cp = 0;
    if (unicode_escape(bytes, i, cp)) {
      i += kUnicodeEscape.size() + kEscapeDigits;
      // A character past the first 65536 is escaped as its two surrogates.
      char32_t low = 0;
      if (cp >= 0xD800 && cp < 0xDC00 && unicode_escape(bytes, i, low) && low >= 0xDC00 && low < 0xE000) {
        i += kUnicodeEscape.size() + kEscapeDigits;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
    } else if (encoding == DXF_TextEncoding::Utf8) {
      const std::size_t at = i;
      if (!cp1251::detail::nextCodePoint(bytes, i, cp)) {
        cp = kReplacement;
        i = at + 1;
      }
    } else {
      const auto byte = static_cast<unsigned char>(bytes[i++]);
      cp = encoding == DXF_TextEncoding::Windows1252 ? western(byte) : cp1251::toUnicode(byte);
    }
    append_utf8(out, cp);
  }
  return out;
}

std::string mtext_plain_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '}') continue;
    // Caret codes: ^J a line break, ^I a tab, "^ " the caret itself.
    if (c == '^' && i + 1 < text.size()) {
      const char code = text[i + 1];
      if (code == 'J' || code == 'I' || code == ' ') {
        out += code == 'J' ? '\n' : code == 'I' ? '\t' : '^';
        ++i;
        continue;
      }
    }
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char code = text[++i];
    switch (code) {
      case 'P':
      case 'X':
      case '~': out += ' '; break;
      case '\\':
      case '{':
      case '}': out += code; break;
      // Switches without an argument: underline, overline, strike-through.
      case 'L':
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k': break;
      case 'S': {
        // A stacked fraction up to ';', its parts split by '^', '/' or '#'.
        const std::size_t end = text.find(';', i);
        std::string_view stack =
            text.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
        for (const char s : stack) out += (s == '^' || s == '#') ? '/' : s;
        i = end == std::string_view::npos ? text.size() : end;
        break;
      }
      default: {
        // A switch with an argument ends at ';'.
        const std::size_t end = text.find(';', i);
        i = end == std::string_view::npos ? text.size() : end;
      }
    }
  }
  return out;
}

}  // namespace drawlink
