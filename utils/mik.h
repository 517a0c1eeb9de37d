// The Bulgarian DOS code page MIK beside Windows-1251: exchange files written by DOS programs carry
// their Cyrillic letters in it. In MIK the letters А to я are the bytes 0x80 to 0xBF, in
// Windows-1251 0xC0 to 0xFF; the conversions move those letters and keep every other byte, so a
// text already in Windows-1251 passes MikToWin unchanged.
#pragma once

#include <string>
#include <string_view>

// Converts a MIK text in place: every byte 0x80 to 0xBF gains 0x40.
inline void MikToWin(std::string& text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0xBF) c = static_cast<char>(b + 0x40);
  }
}

// A MIK copy of a Windows-1251 text: every byte 0xC0 to 0xFF loses 0x40.
inline std::string WinToMik(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xC0) c = static_cast<char>(b - 0x40);
  }
  return out;
}
