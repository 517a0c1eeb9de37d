// MIK against Windows-1251 on UTF-8 text, judged by the tests' own table of the MIK code page: the
// letters both ways, the signs MIK holds written where it holds them and read back, the others
// written as their nearest text and said changed, and Windows-1251 text left as it is on reading.
#include "utils/mik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "utils/tests/mik_code_page.h"

namespace mik_test {

using mik_code_page::Read;
using mik_code_page::WindowsChar;

// Whether MIK has a byte for the character of a Windows-1251 byte, by the tests' table.
bool MikHolds(int windowsByte) {
  if (windowsByte < 0x80 || windowsByte >= 0xC0) return true;
  std::string probe = WindowsChar(windowsByte);
  for (int b = 0x80; b < 0x100; ++b)
    if (mik_code_page::Decode(std::string(1, static_cast<char>(b))) == probe) return true;
  return false;
}

// Whether every character of a text is one MIK holds.
bool AllHeld(const std::string& text) {
  const std::string bytes = cp1251::encode(text);
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return MikHolds(static_cast<unsigned char>(c)); });
}

TEST(Mik, LettersGoBothWaysAsMikReadsThem) {
  const std::string letters = mik_code_page::EveryLetter();
  mik::ChangedTexts changed;
  const std::string written = WinToMik(letters);
  EXPECT_EQ(Read(written), letters);
  EXPECT_FALSE(changed.Take(written));
  std::string back = written;
  MikToWin(back);
  EXPECT_EQ(back, letters);
  EXPECT_EQ(cp1251::encode(WinToMik("Ая")), "\x80\xBF");
}

// Each typographic character in a text with a letter: what MIK holds is read as itself, and comes
// back; every other is written as a text of characters MIK holds, said changed, and comes back as
// that text.
TEST(Mik, EveryTypographicCharacterIsWrittenAsMikHoldsItOrAsItsNearest) {
  for (int b = 0x80; b < 0xC0; ++b) {
    const std::string text = "Ап. " + WindowsChar(b) + " 5";
    mik::ChangedTexts changed;
    const std::string written = WinToMik(text);
    std::string back = written;
    MikToWin(back);
    if (MikHolds(b)) {
      EXPECT_EQ(Read(written), text) << b;
      EXPECT_EQ(back, text) << b;
      EXPECT_FALSE(changed.Take(written)) << b;
    } else {
      const std::string nearest = mik::kSubstitutes[static_cast<std::size_t>(b - 0x80)].nearest;
      EXPECT_TRUE(AllHeld(nearest)) << b;
      EXPECT_EQ(Read(written), "Ап. " + nearest + " 5") << b;
      EXPECT_EQ(back, "Ап. " + nearest + " 5") << b;
      EXPECT_EQ(changed.Take(written), text) << b;
    }
  }
}

// The table knows the byte of each sign MIK holds, and claims none MIK does not.
TEST(Mik, TheSubstituteTableAgreesWithTheCodePage) {
  for (int b = 0x80; b < 0xC0; ++b) {
    const mik::Substitute& s = mik::kSubstitutes[static_cast<std::size_t>(b - 0x80)];
    EXPECT_EQ(s.mikByte != 0, MikHolds(b)) << b;
    if (s.mikByte != 0) {
      EXPECT_EQ(mik_code_page::Decode(std::string(1, static_cast<char>(s.mikByte))), WindowsChar(b));
    }
  }
}

struct Nearest {
  const char* windows;
  const char* read;  // by a DOS program
  bool changed;
};

class MikNearest : public testing::TestWithParam<Nearest> {};

// The texts of the register that MIK cannot hold as they stand, and signs without a letter beside
// them, which reading would take for Windows-1251 letters.
TEST_P(MikNearest, IsWrittenAsTheNearestTextMikHolds) {
  mik::ChangedTexts changed;
  const std::string written = WinToMik(GetParam().windows);
  EXPECT_EQ(Read(written), GetParam().read);
  const std::optional<std::string> given = changed.Take(written);
  EXPECT_EQ(given.has_value(), GetParam().changed);
  if (given) {
    EXPECT_EQ(*given, GetParam().windows);
  }
  std::string back = written;
  MikToWin(back);
  EXPECT_EQ(back, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Texts, MikNearest,
                         testing::Values(Nearest{"ЕТ „Иван Петров“", "ЕТ \"Иван Петров\"", true},
                                         Nearest{"акт № 12", "акт № 12", false},
                                         Nearest{"Ап. № 5 „Тераса“ – 12 кв.м", "Ап. № 5 \"Тераса\" - 12 кв.м", true},
                                         Nearest{"«Мир» — 3 ‰", "\"Мир\" - 3 %o", true}, Nearest{"№ 12", "N 12", true},
                                         Nearest{"§ 4, 10 °", "S. 4, 10 o", true}, Nearest{"Ёлха", "Елха", true},
                                         Nearest{"12 ± 0.5", "12 +- 0.5", true},
                                         Nearest{"plain 12", "plain 12", false}));

// A file may carry Windows-1251 text: its letters stay, also those at the bytes of MIK's signs; a
// box-drawing byte beside a MIK letter stays too.
TEST(Mik, ReadingLeavesWindowsTextAndBoxDrawing) {
  for (const std::string windows : {"Хаджи Цонев", "ш ц ъ я с", "Х 5"}) {
    std::string text = windows;
    MikToWin(text);
    EXPECT_EQ(text, windows);
  }
  std::string boxed = WindowsChar(0x80) + WindowsChar(0xC0) + WindowsChar(0xD5);  // MIK А, └, №
  MikToWin(boxed);
  EXPECT_EQ(boxed, "А" + WindowsChar(0xC0) + WindowsChar(0xD5));
  std::string sign = WindowsChar(0x80) + WindowsChar(0xD5);  // MIK А№
  MikToWin(sign);
  EXPECT_EQ(sign, "А№");
  std::string foreign = "日\xFF";  // outside the code page, and a malformed byte
  MikToWin(foreign);
  EXPECT_EQ(foreign, "日\xFF");
  EXPECT_EQ(WinToMik("日"), "日");
}

// The record being filled is the newest; each changed text is taken once, with the text as given.
TEST(Mik, ChangedTextsAreRecordedWhereTheyAreAskedFor) {
  EXPECT_FALSE(mik::TakeChanged(WinToMik("„x“")));
  mik::ChangedTexts outer;
  const std::string first = WinToMik("„x“");
  {
    mik::ChangedTexts inner;
    const std::string second = WinToMik("«y»");
    EXPECT_FALSE(outer.Take(second));
    EXPECT_EQ(mik::TakeChanged(second), "«y»");
  }
  EXPECT_EQ(mik::TakeChanged(first), "„x“");
  EXPECT_FALSE(mik::TakeChanged(first));
}

}  // namespace mik_test
