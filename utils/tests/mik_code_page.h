// The tests' own reading of the MIK code page, as a DOS program reads a file: a table of the
// characters of its bytes 0x80 to 0xFF, written out apart from the program's conversion, so that a
// file the exports write is judged by what MIK makes of it. Also the Windows-1251 characters
// that the tests pass through the conversions.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "utils/cp1251.h"

namespace mik_code_page {

// The characters of the MIK bytes 0xC0 to 0xFF: box drawing, shades, №, §, Greek letters and
// mathematical signs, the no-break space last (0x80 to 0xBF are А to я in order).
inline constexpr std::array<char16_t, 64> kUpper = {
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x2563, 0x2551,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2510,  // C8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2116, 0x00A7, 0x2557,  // D0
    0x255D, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// MIK bytes to UTF-8.
inline std::string Decode(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const char32_t cp = b < 0x80 ? b : b < 0xC0 ? 0x0410 + (b - 0x80) : kUpper[b - 0xC0];
    cp1251::detail::appendUtf8(out, cp);
  }
  return out;
}

// A text as a DOS program writes it in MIK, held as the UTF-8 of the Windows-1251 characters of its
// bytes; a character MIK has no byte for is written as '?'.
inline std::string Encode(std::string_view utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    const std::string_view character = utf8.substr(i, n);
    i += n;
    char byte = '?';
    for (int b = 0; b < 0x100; ++b)
      if (Decode(std::string(1, static_cast<char>(b))) == character) {
        byte = static_cast<char>(b);
        break;
      }
    bytes += byte;
  }
  return cp1251::decode(bytes);
}

// What a DOS program reads of a text the program holds as the UTF-8 of the bytes it writes.
inline std::string Read(std::string_view written) { return Decode(cp1251::encode(written)); }

// The character of a Windows-1251 byte, in UTF-8.
inline std::string WindowsChar(int byte) { return cp1251::decode(std::string(1, static_cast<char>(byte))); }

// Every Windows-1251 character of the bytes 0x80 to 0xBF, in order.
inline std::string EveryTypographic() {
  std::string text;
  for (int b = 0x80; b < 0xC0; ++b) text += WindowsChar(b);
  return text;
}

// Every Cyrillic letter, А to я.
inline std::string EveryLetter() {
  std::string text;
  for (int b = 0xC0; b < 0x100; ++b) text += WindowsChar(b);
  return text;
}

}  // namespace mik_code_page
