// Windows-1251, the code page of every exchange, configuration and INI file of the cadastre.
// Header-only so that every library, the exchange library too, shares one exact table.
//
// Decoding is total: the one unassigned byte 0x98 decodes to U+0098, so that decoding and encoding
// again gives back the same bytes (exchange files may carry DOS Cyrillic text converted later).
// Encoding a character the code page lacks is an error, never a silent '?'.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cp1251 {

// Raised when a text cannot be written in Windows-1251; what() names the text.
class EncodeError : public std::runtime_error {
public:
  EncodeError(const std::string& message, std::string text) : std::runtime_error(message), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

private:
  std::string text_;
};

namespace detail {

// Code points of bytes 0x80..0xBF (0xC0..0xFF are U+0410..U+044F in order).
inline constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Next code point of a UTF-8 text; returns false on a malformed sequence.
inline bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = 0;
  if (b < 0x80) {
    cp = b;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F, extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F, extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07, extra = 3;
  } else {
    return false;
  }
  if (i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return true;
}

inline int encodeCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
  return -1;
}

}  // namespace detail

// The character of one byte.
inline constexpr char32_t toUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return detail::kHigh[byte - 0x80];
}

// Windows-1251 bytes to UTF-8; every byte sequence decodes.
inline std::string decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) detail::appendUtf8(out, toUnicode(b));
  return out;
}

// UTF-8 to Windows-1251 into out, whose storage is reused; throws EncodeError on a character the
// code page lacks or malformed UTF-8.
inline void encode(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!detail::nextCodePoint(utf8, i, cp))
      throw EncodeError("Текстът не е във валиден UTF-8: \"" + std::string(utf8) + "\"", std::string(utf8));
    const int byte = detail::encodeCodePoint(cp);
    if (byte < 0) {
      std::string ch;
      detail::appendUtf8(ch, cp);
      throw EncodeError(
          "Символът \"" + ch + "\" не може да се запише в кодова таблица Windows-1251: \"" + std::string(utf8) + "\"",
          std::string(utf8));
    }
    out += static_cast<char>(byte);
  }
}

// The same as a new text.
inline std::string encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  encode(utf8, out);
  return out;
}

}  // namespace cp1251
