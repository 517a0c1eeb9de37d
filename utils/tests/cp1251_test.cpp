/*
 * Checks the CP1251 converter in both directions, with UTF-8 as the other side. Decoding is
 * compared byte by byte with the system's iconv, then all 256 bytes and a Bulgarian sentence are
 * sent there and back. Text that has no CP1251 form, or is not well-formed UTF-8, must raise
 * EncodeError.
 */
#include "utils/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace cp1251_test {

// glibc's converter is an independent table to check ours against.
std::string iconvToUtf8(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* pin = in;
  char* pout = out;
  // Eight bytes are ample, as one CP1251 character takes at most three in UTF-8.
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t rc = iconv(cd, &pin, &inLeft, &pout, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  // iconv has moved pout past the last byte written, so the range holds just the result and keeps
  // a zero byte.
  return std::string(out, pout);
}

TEST(Cp1251, EveryByteDecodesLikeTheSystemConverter) {
  for (int b = 0; b < 256; ++b) {
    const std::string ours = cp1251::decode(std::string(1, static_cast<char>(b)));
    // 0x98 has no character in CP1251; U+0098 is C2 98 in UTF-8.
    if (b == 0x98) {
      EXPECT_EQ(ours, "\xC2\x98") << "the unassigned byte keeps its own code point";
      continue;
    }
    const std::string theirs = iconvToUtf8(static_cast<unsigned char>(b));
    if (theirs.empty() && b != 0) {
      ADD_FAILURE() << "system converter has no CP1251 table for byte " << b;
      continue;
    }
    EXPECT_EQ(ours, b == 0 ? std::string(1, '\0') : theirs) << "byte " << b;
  }
}

TEST(Cp1251, AllBytesRoundTrip) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // This includes 0x98 and the zero byte, so neither may be dropped or end the text early.
  EXPECT_EQ(cp1251::encode(cp1251::decode(bytes)), bytes);
}

TEST(Cp1251, BulgarianTextRoundTrips) {
  const std::string text = "Поземлен имот № 68134.505.1 – „Овча купел“ ЁЇё";
  EXPECT_EQ(cp1251::decode(cp1251::encode(text)), text);
  EXPECT_EQ(cp1251::encode("Жк"), "\xC6\xEA");
}

TEST(Cp1251, EncodingFailsOnCharactersTheCodePageLacks) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"abc\xE2\x82\xBD", "rouble sign U+20BD"},
      {"Ω", "Greek capital omega"},
      {"\xF0\x9F\x98\x80", "emoji outside the BMP"},
      {"\xD0", "truncated two-byte sequence"},
      {"\xFF", "invalid lead byte"},
      {"\xE2\x82", "truncated three-byte sequence"},
  };
  for (const auto& c : cases) {
    try {
      cp1251::encode(c.text);
      ADD_FAILURE() << c.why << " was encoded";
    } catch (const cp1251::EncodeError& e) {
      // The error carries the whole input, not just the character that failed.
      EXPECT_EQ(e.text(), c.text) << c.why;
    }
  }
}

}  // namespace cp1251_test
