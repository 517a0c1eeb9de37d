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

}  // namespace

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
    cp1251::detail::appendUtf8(out, cp);
  }
  return out;
}

std::string mtext_plain_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '}') continue;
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
