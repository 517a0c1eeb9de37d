// The point names of the point formats: type codes in Latin and Cyrillic look-alikes, in
// Windows-1251 and in MIK, and the number after them; the codes the RGO writer writes.
#include <gtest/gtest.h>

#include "formatbank/point_name.h"
#include "utils/cp1251.h"
#include "utils/mik.h"

namespace formatbank {
namespace point_name_test {

struct NameCase {
  const char* utf8;
  int type;
  int number;
  bool typed, numbered;
};

TEST(PointNameTest, CodesAndNumbers) {
  const NameCase cases[] = {
      {"TT1234", 2, 1234, true, true},   // Latin
      {"тт1234", 2, 1234, true, true},   // Cyrillic small
      {"ТТ1234", 23, 1234, true, true},  // Cyrillic capitals: not in the table
      {"GP5", 2, 5, true, true},
      {"ПП7", 9, 7, true, true},
      {"pp7", 9, 7, true, true},
      {"ПП-7", 9, 7, true, true},
      {"ПТ-17", 12, 17, true, true},
      {"PT3", 12, 3, true, true},
      {"пт3", 10, 3, true, true},  // small пт is a type of its own
      {"OT1", 15, 1, true, true},
      {"ОТ1", 15, 1, true, true},
      {"LT2", 21, 2, true, true},
      {"ЛТ2", 21, 2, true, true},
      {"GZ9", 24, 9, true, true},
      {"ГЗ9", 24, 9, true, true},
      {"CC4", 10, 4, true, true},
      {"СС4", 10, 4, true, true},
      {"HP8", 25, 8, true, true},
      {"НР8", 25, 8, true, true},
      {"Tt8", 23, 8, true, true},  // cases are compared exactly
      {"XX12", 23, 12, true, true},
      {"T1234", 23, 1234, false, true},
      {"1234", 23, 1234, false, true},
      {"TT", 23, kMissingInt, false, false},
      {"TTx", 2, kMissingInt, true, false},
      {"TT12a", 2, kMissingInt, true, false},
      {"TT99999999999", 2, kMissingInt, true, false},  // no 32-bit number
      {"", 23, kMissingInt, false, false},
  };
  for (const NameCase& c : cases) {
    const PointName name = ParsePointName(cp1251::encode(c.utf8));
    EXPECT_EQ(name.type, c.type) << c.utf8;
    EXPECT_EQ(name.number, c.number) << c.utf8;
    EXPECT_EQ(name.typed, c.typed) << c.utf8;
    EXPECT_EQ(name.numbered, c.numbered) << c.utf8;
  }
}

TEST(PointNameTest, MikCodesReadAsTheirWindowsLetters) {
  for (const char* code : {"тт", "ПП", "ПТ", "ОТ", "ЛТ", "ГЗ", "СС", "пт", "НР"}) {
    const std::string win = cp1251::encode(code);
    EXPECT_EQ(StringToType(cp1251::encode(WinToMik(code))), StringToType(win)) << code;
    EXPECT_NE(StringToType(win), kUnknownPointType) << code;
  }
  // тт1234 written in MIK.
  const PointName name = ParsePointName(
      "\xB2\xB2"
      "1234");
  EXPECT_EQ(name.type, 2);
  EXPECT_EQ(name.number, 1234);
}

TEST(PointNameTest, EveryTypeTheWriterNamesReadsBackAsItself) {
  // The codes in MIK, as the file holds them.
  const std::pair<int, const char*> cases[] = {{2, "\xB2\xB2"},  {9, "\x8F\x8F"},  {10, "\x91\x91"}, {12, "\x8F\x92"},
                                               {15, "\x8E\x92"}, {21, "\x8B\x92"}, {24, "\x83\x87"}, {25, "\x8D\x90"}};
  for (const auto& [type, mik] : cases) {
    EXPECT_EQ(TypeToString(type), mik) << type;
    EXPECT_EQ(StringToType(TypeToString(type)), type) << type;
    const PointName name = ParsePointName(TypeToString(type) + "17");
    EXPECT_EQ(name.type, type);
    EXPECT_EQ(name.number, 17);
  }
  for (const int bare : {23, 1, 0}) EXPECT_EQ(TypeToString(bare), "") << bare;
}

}  // namespace point_name_test
}  // namespace formatbank
