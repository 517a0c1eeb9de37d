// The shared tokenizer: classification of numbers and dates, token reading with columns, quoted
// texts, the line-bound rule, the integer conversion, the error texts and the progress calls.
#include "formatbank/base_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "formatbank/date_time.h"
#include "formatbank/reader_exceptions.h"
#include "formatbank/tests/test_files.h"
#include "formatbank/tests/zem_recorder.h"
#include "utils/cp1251.h"
#include "utils/string_tables.h"

namespace formatbank {
namespace base_reader_test {

using test::WriteBytes;
using test::WriteText;

struct ClassifyCase {
  const char* text;
  Symbol symbol;
  std::int64_t integer;
  double real;
  std::optional<std::tuple<int, int, int>> date;  // day, month, year
  int digits;
  int decimals;
};

// ctest names the case by this.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, SetsClassAndValues) {
  const ClassifyCase& c = GetParam();
  TokenValue v;
  EXPECT_EQ(TBaseReader::Classify(c.text, v), c.symbol);
  EXPECT_EQ(v.integer, c.integer);
  EXPECT_DOUBLE_EQ(v.real, c.real);
  if (c.date) {
    const auto [d, m, y] = *c.date;
    EXPECT_EQ(v.date, *EncodeDate(y, m, d));
  } else {
    EXPECT_EQ(v.date, kNullDate);
  }
  EXPECT_EQ(v.digitCount, c.digits);
  EXPECT_EQ(v.decimalCount, c.decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ClassifyTest,
    testing::Values(ClassifyCase{"", symEmpty, 0, 0, {}, 0, 0}, ClassifyCase{"  ", symEmpty, 0, 0, {}, 0, 0},
                    ClassifyCase{"42", symInteger, 42, 42, {}, 2, 0}, ClassifyCase{"-7", symInteger, -7, -7, {}, 2, 0},
                    ClassifyCase{"+3", symInteger, 3, 3, {}, 2, 0}, ClassifyCase{"-", symWord, 0, 0, {}, 0, 0},
                    ClassifyCase{"12.", symWord, 0, 0, {}, 2, 0}, ClassifyCase{".5", symReal, 0, 0.5, {}, 0, 1},
                    ClassifyCase{"-.5", symReal, 0, -0.5, {}, 1, 1},
                    ClassifyCase{"1.1234567890123", symReal, 1, 1.123456789, {}, 1, 13},
                    ClassifyCase{"4512345.125", symReal, 4512345, 4512345.125, {}, 7, 3},
                    ClassifyCase{"12a", symWord, 0, 0, {}, 2, 0}, ClassifyCase{"abc", symWord, 0, 0, {}, 0, 0},
                    ClassifyCase{
                        "9223372036854775807", symInteger, 9223372036854775807LL, 9223372036854775807.0, {}, 19, 0},
                    ClassifyCase{"-9223372036854775808", symInteger, INT64_MIN, -9223372036854775808.0, {}, 20, 0},
                    // A 64-bit number that does not fit is no integer at all, never a cut one.
                    ClassifyCase{"9223372036854775808", symWord, 0, 0, {}, 19, 0},
                    ClassifyCase{"0.0.0", symDate, 0, 0, {}, 1, 1},
                    ClassifyCase{"1.2.2003", symDate, 0, 0, std::tuple{1, 2, 2003}, 1, 1},
                    ClassifyCase{"31.2.2003", symWord, 0, 0, {}, 2, 1},
                    ClassifyCase{"1.2.12003", symDate, 0, 0, std::tuple{1, 2, 9999}, 1, 1},
                    ClassifyCase{"1.2.", symWord, 0, 0, {}, 1, 1}, ClassifyCase{"1.2.2003x", symWord, 0, 0, {}, 1, 1},
                    ClassifyCase{"1.2.2003 25:00", symWord, 0, 0, {}, 1, 1}));

TEST(ClassifyTest, DateWithTime) {
  TokenValue v;
  ASSERT_EQ(TBaseReader::Classify("5.6.2004 10:30", v), symDateTime);
  EXPECT_EQ(FormatDateTime(v.date), "05.06.2004 10:30");
  EXPECT_EQ(TBaseReader::Classify("5.6.2004 10:30x", v), symWord);
  EXPECT_EQ(v.date, kNullDate);
}

// Exposes the tokenizer of the shared reader.
class Tokenizer : public TBaseReader {
public:
  using TBaseReader::AddWord;
  using TBaseReader::column_;
  using TBaseReader::lineBound_;
  using TBaseReader::separator_;
  using TBaseReader::TBaseReader;
  // "symbol text line:column"
  std::string Next() {
    const Symbol s = GetSymbol(true);
    return std::to_string(s) + ' ' + TokenUtf8() + ' ' + std::to_string(lineIndex_) + ':' + std::to_string(column_);
  }
  std::string_view Token() const { return token_; }
};

TEST(TokenizerTest, TokensWithLinesAndColumns) {
  // Tabs count as blanks, lines end at LF with the CR dropped, empty lines are skipped.
  const std::string path = WriteBytes("tokens.txt",
                                      "header 2\r\n\r\n  P\t1  -2.5 \"a \\\"b\\\" c\" x\n"
                                      "\"\xC8\xE2\xE0\xED\",  7\r\n\"open");
  Tokenizer t(path, nullptr);
  t.AddWord("HEADER", symHEADER);
  t.AddWord("P", symP);
  EXPECT_EQ(t.Next(), "8 header 0:1");
  EXPECT_EQ(t.Next(), "1 2 0:8");
  EXPECT_EQ(t.Next(), "27 P 2:1");
  EXPECT_EQ(t.Next(), "1 1 2:3");
  EXPECT_EQ(t.Next(), "2 -2.5 2:6");
  EXPECT_EQ(t.Next(), "4 \"a \"b\" c\" 2:11");
  EXPECT_EQ(t.Next(), "7 x 2:23");
  t.separator_ = ",";
  EXPECT_EQ(t.Next(), "4 \"Иван\" 3:1");
  EXPECT_EQ(t.Next(), "1 7 3:10");
  // A quoted text that the line ends ends there.
  EXPECT_EQ(t.Next(), "4 \"open 4:1");
  EXPECT_EQ(t.Next(), "89  5:1");
  EXPECT_EQ(t.Next(), "89  5:1");
}

// One line, its tokens as "symbol text column", each on its own line of the expectation.
struct LineCase {
  const char* name;
  const char* line;
  const char* separator;
  const char* tokens;
};

// ctest names the case by this.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineTokensTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTokensTest, SymbolsTextsAndColumns) {
  const LineCase& c = GetParam();
  Tokenizer t(WriteBytes("line.txt", std::string("first\n") + c.line), nullptr);
  t.AddWord("LAYER", symLAYER);
  t.AddWord("L", symL);
  t.AddWord("P", symP);
  t.AddWord("c", symC);
  t.AddWord("C", symHEADER);  // added twice: keeps its first symbol
  t.AddWord("END_LAYER", symEND_LAYER);
  t.GetSymbol(true);
  t.separator_ = c.separator;
  std::string tokens;
  for (Symbol s; (s = t.GetSymbol(true)) != symEOF;)
    tokens += std::to_string(s) + ' ' + std::string(t.Token()) + ' ' + std::to_string(t.column_) + '\n';
  EXPECT_EQ(tokens, c.tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTokensTest,
    testing::Values(LineCase{"QuotedRuns", "\"ab cd\" \"\" x", " ", "4 \"ab cd\" 1\n4 \"\" 9\n7 x 12\n"},
                    LineCase{"EscapesTakeTheNextCharacter", "\"a\\\\b\\\"c\\d\"", " ", "4 \"a\\b\"cd\" 1\n"},
                    LineCase{"EscapeAtTheLineEnd", "\"ab\\", " ", "4 \"ab 1\n"},
                    LineCase{"TextAfterTheQuoteIsAToken", "\"a\"b", " ", "4 \"a\" 1\n7 b 4\n"},
                    LineCase{"QuotedFieldsAndTheSeparator", "\"a\" , \"b\",7", ",", "4 \"a\" 1\n4 \"b\" 7\n1 7 11\n"},
                    LineCase{"KeywordsWithoutRegardToCase", "layer l Lx end_layer END_LAYERS", " ",
                             "26 layer 1\n28 l 7\n7 Lx 9\n34 end_layer 12\n7 END_LAYERS 22\n"},
                    LineCase{"SameLengthWordsByTheirLetters", "p c P x", " ", "27 p 1\n30 c 3\n27 P 5\n7 x 7\n"},
                    // Words of one character with each separator, beside numbers and empty fields.
                    LineCase{"OneCharacterWordsBySpaces", "L  P - 7 x\t- c", " ",
                             "28 L 1\n27 P 4\n7 - 6\n1 7 8\n7 x 10\n7 - 12\n30 c 14\n"},
                    LineCase{"OneCharacterWordsByCommas", "L,P , ,,x,-,7, c", ",",
                             "28 L 1\n27 P 3\n0  7\n0  8\n7 x 9\n7 - 11\n1 7 13\n30 c 16\n"}));

TEST(DecodeTextTest, EveryByteAsTheCodecDecodesIt) {
  // Each byte alone, then all of them in one text, into a string that keeps its buffer: the
  // longer text before must leave nothing behind.
  std::string out;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    all += byte;
    TBaseReader::DecodeText(out, all);
    TBaseReader::DecodeText(out, byte);
    EXPECT_EQ(out, cp1251::decode(byte)) << "byte " << b;
  }
  TBaseReader::DecodeText(out, all);
  EXPECT_EQ(out, cp1251::decode(all));
  TBaseReader::DecodeText(out, "\xC8\xE2\xE0\xED \x80\x84\x98\xB9");
  EXPECT_EQ(out, "Иван Ђ„\u0098№");
  TBaseReader::DecodeText(out, {});
  EXPECT_EQ(out, "");
}

TEST(TokenizerTest, EmptyFileGivesEndOfFile) {
  Tokenizer t(WriteBytes("empty.txt", ""), nullptr);
  EXPECT_EQ(t.GetSymbol(true), symEOF);
}

TEST(TokenizerTest, LineBoundTokenFromNextLineRaisesAndStaysCurrent) {
  Tokenizer t(WriteText("bound.txt", "P 1\nL 2\n"), nullptr);
  t.AddWord("L", symL);
  t.GetSymbol(true);
  t.lineBound_ = true;
  EXPECT_EQ(t.GetSymbol(true), symInteger);
  EXPECT_THROW(t.GetSymbol(true), EReaderNewLine);
  EXPECT_EQ(t.Token(), "L");
}

TEST(TokenizerTest, CurrentLineRestAndItsColumn) {
  Tokenizer t(WriteText("rest.txt", "NAME  NAME of map\nX\n"), nullptr);
  t.GetSymbol(true);
  EXPECT_EQ(t.GetCurrentLine(), "NAME of map");
  // Where the rest really begins, not where its text first occurs.
  EXPECT_EQ(t.column_, 7);
  EXPECT_EQ(t.GetCurrentLine(), "");
  EXPECT_EQ(t.column_, 0);
}

TEST(TokenizerTest, NextCharAndTabs) {
  Tokenizer t(WriteBytes("chars.txt", "ab"), nullptr);
  char c = 'x';
  t.GetNextChar(c);
  EXPECT_EQ(c, 'a');
  t.GetNextChar(c);
  EXPECT_EQ(c, 'b');
  t.GetNextChar(c);
  EXPECT_EQ(c, '\0');
  std::string text = "a\tb\t";
  TBaseReader::RemoveTabs(text);
  EXPECT_EQ(text, "a b ");
}

TEST(TokenizerTest, MissingFileThrows) {
  try {
    Tokenizer t(test::TempPath("no-such-file.zem"), nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't find CAD file");
  }
}

TEST(TokenizerTest, ProgressFollowsTheLines) {
  test::ProgressLog progress;
  const std::string path = WriteBytes("progress.txt", "A\r\nBB\r\nCCC");
  Tokenizer t(path, &progress);
  EXPECT_EQ(progress.calls,
            (std::vector<std::string>{"SetInterval 0 10", "SetMessage Четене на файл " + path, "Show"}));
  while (t.GetSymbol(true) != symEOF) {
  }
  EXPECT_EQ(progress.positions, (std::vector<int>{7, 10}));
}

TEST(TokenizerTest, LinesAcrossBlocksAndLongerThanABlock) {
  // Lines of every length around the block size, CR LF split between blocks, a first line longer
  // than a block, tabs and NUL bytes that become blanks, runs of short lines.
  // Blocks are a mebibyte at most: lines of more than one and of more than two of them.
  std::vector<std::string> lines{std::string(1300000, 'f')};
  std::string bytes = lines[0] + "\r\n";
  for (int i = 0; bytes.size() < 6000000; ++i) {
    std::string line = std::to_string(i) + '\t' + std::string(static_cast<std::size_t>(i * 7919 % 5000), 'x');
    if (i % 997 == 0) line += std::string(1, '\0') + std::string(i % 2 ? 1100000 : 2300000, 'y');
    bytes += line + (i % 2 ? "\n" : "\r\n");
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::replace(line.begin(), line.end(), '\0', ' ');
    lines.push_back(line);
  }
  // Runs of short and empty lines: many line ends within a few bytes.
  for (int i = 0; i < 300; ++i) {
    const std::string line(static_cast<std::size_t>(i % 3), static_cast<char>('a' + i % 26));
    bytes += line + (i % 5 ? "\n" : "\r\n");
    lines.push_back(line);
  }
  bytes += "last";
  lines.push_back("last");
  test::ProgressLog progress;
  Tokenizer t(WriteBytes("blocks.txt", bytes), &progress);
  std::vector<std::string> read{t.GetCurrentLine()};
  while (t.GetNextLine()) read.push_back(t.GetCurrentLine());
  ASSERT_EQ(read.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(read[i], lines[i]) << "line " << i;
  EXPECT_EQ(progress.positions.back(), static_cast<int>(bytes.size()));
}

struct IntCase {
  const char* text;
  int value;
};

// ctest names the case by this.
void PrintTo(const IntCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class QStrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(QStrToIntTest, WholeTextIsOneInteger) {
  Tokenizer t(WriteBytes("int.txt", ""), nullptr);
  EXPECT_EQ(t.QStrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, QStrToIntTest,
                         testing::Values(IntCase{"12", 12}, IntCase{" -5 ", -5}, IntCase{"", kMissingInt},
                                         IntCase{"12a", kMissingInt}, IntCase{"1.5", kMissingInt},
                                         // Beyond 32 bits: missing, not the low bits.
                                         IntCase{"4294967297", kMissingInt}));

struct ErrorCase {
  int code;
  const char* text;
};

// ctest names the case by this.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "code " << c.code; }

class GetErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(GetErrorTest, TextOfCode) { EXPECT_EQ(TBaseReader::GetError(GetParam().code), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Codes, GetErrorTest,
    testing::Values(ErrorCase{100, "Липсващ заглавен блок"}, ErrorCase{103, "Невалиден формат на данните."},
                    ErrorCase{118, "Липсва PLANNOMER"},
                    ErrorCase{125, "Името на блока за контрол не съвпада с името на предишния слой"},
                    ErrorCase{139, "Прескочен ред със сериозни грешки"}, ErrorCase{143, "Липсва PAR"},
                    ErrorCase{99, ""}, ErrorCase{144, ""}, ErrorCase{200, ""}));

TEST(GetErrorTest, TextsAreInTheSharedStringTables) {
  const auto found = stringtables::Find(1142);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "Неочакван край на блока");
  EXPECT_EQ(found->moduleName, "Formatbank");
}

}  // namespace base_reader_test
}  // namespace formatbank
