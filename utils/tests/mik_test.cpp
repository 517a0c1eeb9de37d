// MIK against Windows-1251 on UTF-8 text: the byte rules for every byte, and the characters that
// pass unchanged.
#include "utils/mik.h"

#include <gtest/gtest.h>

#include <string>

namespace mik_test {

std::string Char(int byte) { return cp1251::decode(std::string(1, static_cast<char>(byte))); }

TEST(Mik, EveryByteFollowsTheRuleOfItsBlock) {
  for (int b = 0; b < 256; ++b) {
    std::string text = Char(b);
    MikToWin(text);
    EXPECT_EQ(text, Char(b >= 0x80 && b <= 0xBF ? b + 0x40 : b)) << b;
    EXPECT_EQ(WinToMik(Char(b)), Char(b >= 0xC0 ? b - 0x40 : b)) << b;
  }
}

TEST(Mik, LettersGoBothWaysAndTheRestStays) {
  std::string text = Char(0x80) + Char(0xBF) + Char(0xC0) + "x";  // MIK А, я and a box-drawing byte
  MikToWin(text);
  EXPECT_EQ(text, "Ая" + Char(0xC0) + "x");
  EXPECT_EQ(WinToMik("Ая"), Char(0x80) + Char(0xBF));
  EXPECT_EQ(WinToMik("Ё№"), "Ё№");
  std::string foreign = "日\xFF";  // outside the code page, and a malformed byte
  MikToWin(foreign);
  EXPECT_EQ(foreign, "日\xFF");
  std::string round = "Съдебна палата";
  const std::string mik = WinToMik(round);
  MikToWin(round = mik);
  EXPECT_EQ(round, "Съдебна палата");
}

}  // namespace mik_test
