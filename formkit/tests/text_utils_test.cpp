// Tests of the text utilities: cleaning into keys, matching, tokens, comma texts, code pages and the
// command line.
#include "formkit/text_utils.h"

#include <gtest/gtest.h>

namespace text_utils_test {

using namespace formkit;

// Compares results of the text utilities with literal expected texts, often in tables of Case
// pairs whose loops print the input when a row fails. Functions such as AClearStr take a text and
// return a new one, so their checks could stand in another order. The token walk is different:
// InitGetToken stores a text that the following GetNextToken calls use up, so the order of calls
// in that test is part of what is checked.
struct Case {
  std::string in, out;
};

TEST(TextUtils, CleaningFunctions) {
  for (const Case& c : std::vector<Case>{
           {"a-b.c", "ABC"}, {"Изглед на имоти 1", "ИЗГЛЕДНАИМОТИ1"}, {"x*y\"z!#'+,/:;?\\_", "XYZ"}, {"ё@Ab", "ё@AB"}})
    EXPECT_EQ(AClearStr(c.in), c.out) << c.in;
  // The star survives here though AClearStr drops it, and the line break goes without leaving a
  // blank.
  EXPECT_EQ(AClearStrCRLF("a*b\r\nc d"), "A*BCD");
  for (const Case& c : std::vector<Case>{{"", ""}, {"гр. София", "ГР.СОФИЯ"}, {"с. Бели-Искър", "С.БЕЛИИСКЪР"}})
    EXPECT_EQ(AClearCity(c.in), c.out) << c.in;
  // Only the capitalised "Към" is taken off: "към 1" keeps its word and comes out as "КЪМ1".
  for (const Case& c : std::vector<Case>{{"Към 12/а.б", "12-А-Б"}, {"към 1", "КЪМ1"}, {"x\\y_z 7", "X-Y-Z7"}})
    EXPECT_EQ(ANum4Search(c.in), c.out) << c.in;
}

TEST(TextUtils, QuotesAreDoubledWithoutCuttingLongTexts) {
  EXPECT_EQ(Parse_Quotes("a\"b\"\"c"), "a\"\"b\"\"\"\"c");
  const std::string tail(2000, 'x');
  EXPECT_EQ(Parse_Quotes("\"" + tail), "\"\"" + tail);
}

TEST(TextUtils, Matching) {
  EXPECT_TRUE(starting("Имот 5", "Имот"));
  EXPECT_FALSE(starting("Им", "Имот"));
  EXPECT_TRUE(AStartStr("имот 5", "ИМОТ"));
  EXPECT_FALSE(AStartStr("имот 5", "имот"));  // the prefix is not upper-cased
  EXPECT_TRUE(AContainStr("Парцел iv", "IV"));
  struct PosCase {
    std::string part, text;
    int pos;
  };
  // Positions are of the last match, from 1, in characters: "б" is found at the second "Б" of
  // "абвАБВ", the fifth letter, where a count of UTF-8 bytes would give 9.
  for (const PosCase& c : std::vector<PosCase>{{"_", "View_12_3", 8},
                                               {"q", "View_12_3", 0},
                                               {"view_12_3x", "View_12_3", 0},
                                               {"VIEW", "view", 1},
                                               {"б", "абвАБВ", 5},
                                               {"", "abc", 0}})
    EXPECT_EQ(PosRL(c.part, c.text), c.pos) << c.part << " in " << c.text;
}

TEST(TextUtils, NumberConversions) {
  EXPECT_TRUE(IsNumber(""));
  EXPECT_TRUE(IsNumber("0123"));
  EXPECT_FALSE(IsNumber("12a"));
  int n = 5;
  EXPECT_TRUE(IsIntegerValid("-42", n));
  EXPECT_EQ(n, -42);
  EXPECT_FALSE(IsIntegerValid("4x", n));
  // The earlier -42 must not survive a failed conversion.
  EXPECT_EQ(n, 0);
  // Digits alone are not enough: the value is beyond a 32-bit int, so the conversion refuses it.
  EXPECT_FALSE(IsIntegerValid("99999999999", n));
  double x = 1;
  EXPECT_TRUE(IsFloatValid("12,5", x));
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_TRUE(IsFloatValid("-0.25", x));
  EXPECT_DOUBLE_EQ(x, -0.25);
  EXPECT_FALSE(IsFloatValid("1.2.3", x));
  EXPECT_EQ(x, 0);
}

TEST(TextUtils, Tokens) {
  std::string s = "ab::cd::ef";
  EXPECT_EQ(GetBeforDelimiter("::", s), "ab");
  EXPECT_EQ(s, "cd::ef");
  std::string whole = "abc";
  EXPECT_EQ(GetBeforDelimiter(";", whole), "abc");
  EXPECT_EQ(whole, "");

  std::string token;
  EXPECT_FALSE(InitGetToken("", ';'));
  ASSERT_TRUE(InitGetToken(";;a;;bc;", ';'));
  EXPECT_TRUE(GetNextToken(token));
  EXPECT_EQ(token, "a");
  EXPECT_TRUE(GetNextToken(token));
  EXPECT_EQ(token, "bc");
  EXPECT_FALSE(GetNextToken(token));
  EXPECT_EQ(token, "");

  // A text of delimiters alone still starts a walk, since only an empty text is refused; the first
  // GetNextToken then answers false and clears the token.
  ASSERT_TRUE(InitGetToken(";;;", ';'));
  token = "x";
  EXPECT_FALSE(GetNextToken(token));
  EXPECT_EQ(token, "");
}

TEST(TextUtils, CommaTextAndLineEscapesRoundTrip) {
  EXPECT_EQ(strtoCSS("one\r\ntwo words\r\na,b\r\nq\"t"), "one,\"two words\",\"a,b\",\"q\"\"t\"");
  // Each item ends with CR LF, so the way back adds a final line break that the text given to
  // strtoCSS lacked.
  EXPECT_EQ(CSStostr("one,\"two words\",\"a,b\",\"q\"\"t\""), "one\r\ntwo words\r\na,b\r\nq\"t\r\n");
  EXPECT_EQ(CSStostr("a b"), "a\r\nb\r\n");
  const std::string text = "ред 1\r\nред 2\n";
  EXPECT_EQ(LinestoStr(text), "ред 1<#13#><#10#>ред 2<#10#>");
  EXPECT_EQ(StrtoLines(LinestoStr(text)), text);
}

TEST(TextUtils, DosCodePageShifts) {
  // MIK holds "А" at 128 where Windows-1251 has "Ђ"; "я" (255) goes to 191 ("ї").
  EXPECT_EQ(DosToWin("Ђa"), "Аa");
  EXPECT_EQ(WinToDos("Аяa"), "Ђїa");
  EXPECT_EQ(DosToWin(WinToDos("Карта 12")), "Карта 12");
  EXPECT_EQ(DosToWin("€"), "И");  // 0x88 + 64 = 0xC8
  EXPECT_EQ(WinToDos("★"), "★");  // no Windows-1251 byte: left alone
}

TEST(TextUtils, CommandLineParameter) {
  const std::vector<std::string> params = {"-map=Sofia", "/user:Иван", "-MAP=second"};
  EXPECT_EQ(AppGetParam(params, "-Map=", "none"), "Sofia");  // the first match decides
  EXPECT_EQ(AppGetParam(params, "/USER:", "none"), "Иван");
  EXPECT_EQ(AppGetParam(params, "-x", "none"), "none");
  EXPECT_EQ(AppGetParam({"-map="}, "-map=", "none"), "none");
  EXPECT_EQ(AppGetParam({"-p" + std::string(150, 'z')}, "-p", "").size(), 99u);
}

}  // namespace text_utils_test
