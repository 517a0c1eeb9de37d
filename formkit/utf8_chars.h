// UTF-8 text as a sequence of characters, for the text utilities that count, compare and replace
// characters as the single-byte code page did (one character, one position).
#pragma once

#include <string>
#include <string_view>

#include "utils/cp1251.h"

namespace formkit {

// Malformed bytes are taken one by one as Latin-1 characters, so that no input is lost.
inline std::u32string toChars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (cp1251::detail::nextCodePoint(utf8, i, cp)) {
      out += cp;
    } else {
      out += static_cast<unsigned char>(utf8[i]);
      ++i;
    }
  }
  return out;
}

inline std::string fromChars(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size() * 2);
  for (char32_t cp : chars) {
    if (cp < 0x10000) {
      cp1251::detail::appendUtf8(out, cp);
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The capital of a Latin letter a-z or a Cyrillic letter а-я (codes 224-255 of Windows-1251); other
// characters as they are.
inline char32_t upperBasic(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0x0430 && c <= 0x044F)) return c - 32;
  return c;
}

}  // namespace formkit
