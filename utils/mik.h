// The Bulgarian DOS code page (MIK) against Windows-1251, on UTF-8 text: exchange files may carry
// DOS text that the importers convert after reading and the exporters before writing. MIK keeps
// the letters А to я at bytes 0x80 to 0xBF, Windows-1251 at 0xC0 to 0xFF; other characters above
// 0x7F (Ё, ё, №, the box-drawing bytes of MIK) pass unchanged both ways.
#pragma once

#include <string>
#include <string_view>

#include "utils/cp1251.h"

namespace cp1251::detail {

// Each character whose Windows-1251 byte lies in [from, from + 64) becomes the character of the
// byte + shift; characters outside the code page and malformed bytes stay as they are.
inline std::string ShiftBlock(std::string_view text, int from, int shift) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    char32_t cp = 0;
    if (!nextCodePoint(text, i, cp)) {
      out += text[start];
      i = start + 1;
      continue;
    }
    const int byte = encodeCodePoint(cp);
    if (byte >= from && byte < from + 64) {
      appendUtf8(out, toUnicode(static_cast<unsigned char>(byte + shift)));
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace cp1251::detail

// In place: every character of byte 0x80 to 0xBF gets 0x40 added.
inline void MikToWin(std::string& text) { text = cp1251::detail::ShiftBlock(text, 0x80, 0x40); }

// A copy in which every character of byte 0xC0 to 0xFF gets 0x40 subtracted.
inline std::string WinToMik(std::string_view text) { return cp1251::detail::ShiftBlock(text, 0xC0, -0x40); }
