// The MIK conversions: the Cyrillic letters move between the two code pages, every other byte stays.
#include "utils/mik.h"

#include <gtest/gtest.h>

namespace {

TEST(Mik, LettersMoveAndOtherBytesStay) {
  struct Case {
    unsigned char mik, win;
  };
  // А and я at the ends of the range; a box-drawing byte of MIK (0xC0) and Ё (0xA8) are no
  // letter moved by either side.
  for (const Case c : {Case{0x80, 0xC0}, Case{0xBF, 0xFF}, Case{0x41, 0x41}}) {
    std::string text(1, static_cast<char>(c.mik));
    MikToWin(text);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), c.win);
    EXPECT_EQ(static_cast<unsigned char>(WinToMik(text)[0]), c.mik);
  }
  std::string box("\xC0");
  MikToWin(box);
  EXPECT_EQ(box, "\xC0");
  EXPECT_EQ(WinToMik("\xA8\xB9"), "\xA8\xB9");
}

TEST(Mik, WordRoundTripsAndWindowsTextPassesUnchanged) {
  const std::string win = "\xF2\xF2\x31\x32 \xCF\xD2";  // "тт12 ПТ" in Windows-1251
  std::string text = WinToMik(win);
  EXPECT_EQ(text, "\xB2\xB2\x31\x32 \x8F\x92");
  MikToWin(text);
  EXPECT_EQ(text, win);
  MikToWin(text);
  EXPECT_EQ(text, win);
}

}  // namespace
