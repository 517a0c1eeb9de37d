// Tests of the scrambler: its two directions are each other's inverse, its fixed length and cut.
#include "formkit/string_scrambler.h"

#include <gtest/gtest.h>

#include "utils/cp1251.h"

namespace string_scrambler_test {

using namespace formkit;

TEST(StringScrambler, CodeAndDecodeAreInverse) {
  for (const std::string& text :
       std::vector<std::string>{"a", "ab", "Парола 12", std::string(34, 'z'), std::string("\x01\x7f", 2)}) {
    const std::string coded = fCodeStr(text);
    EXPECT_EQ(coded.size(), 72u) << text;
    EXPECT_EQ(coded.find(text), std::string::npos) << text;
    EXPECT_EQ(fDecodeStr(coded), text) << text;
  }
  std::string inPlace = "Иван";
  CodeStr(inPlace);
  DecodeStr(inPlace);
  EXPECT_EQ(inPlace, "Иван");
}

TEST(StringScrambler, EdgeTexts) {
  EXPECT_EQ(fCodeStr(""), "");
  EXPECT_EQ(fDecodeStr("AB"), "");
  EXPECT_EQ(fDecodeStr(fCodeStr(std::string(50, 'q'))), std::string(34, 'q'));  // longer texts are cut
  EXPECT_THROW(fCodeStr("★"), cp1251::EncodeError);
}

TEST(StringScrambler, KeyedPairs) {
  EXPECT_EQ(ADecodeStr("", "xxABCD"), "");
  EXPECT_EQ(ADecodeStr("k", ""), "");
  // A pair holds a byte as its low half plus 16 times its high half, both over 'A', combined with
  // the key: with a one-letter key every byte is combined with that letter.
  const char key = 'K';
  std::string pairs = "--";
  for (unsigned char b : cp1251::encode("Карта")) {
    const unsigned char v = b ^ key;
    pairs += static_cast<char>('A' + (v & 0x0F));
    pairs += static_cast<char>('A' + (v >> 4));
  }
  EXPECT_EQ(ADecodeStr(std::string(1, key), pairs), "Карта");
}

}  // namespace string_scrambler_test
