// The shared block writer and the ZEM writer: field formatters, the line of every block and record
// operation, table blocks and rows, the file on disk and the golden files.
#include "formatbank/zem_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "formatbank/date_time.h"
#include "formatbank/tests/test_files.h"
#include "utils/exception.h"

namespace formatbank {
namespace zem_writer_test {

using Lines = std::vector<std::string>;
using W = TBaseCadZemWriter;

// Takes the day first, as the files print dates, while EncodeDate takes the year first: Date(1, 2,
// 2003) is 1 February. The result is dereferenced unchecked, so pass only dates that exist.
TDateTime Date(int d, int m, int y) { return *EncodeDate(y, m, d); }

struct FormatCase {
  const char* name;
  // Already the formatter's result: the call is made while the case is built, so the test body has
  // nothing left to do but compare.
  std::string text;
  const char* expected;
};

// ctest names the case by this.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatterTest : public testing::TestWithParam<FormatCase> {};

// One side is a std::string, so the comparison is by content and not by pointer.
TEST_P(FormatterTest, Formats) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// Two families with different rules for a missing value. The TableWrite ones give one blank, which
// keeps the column's place between commas. The Write ones give nothing, and their numbers bring
// their own leading space (7 becomes " 7"), so a record line can be joined without separators.
INSTANTIATE_TEST_SUITE_P(
    Fields, FormatterTest,
    testing::Values(
        FormatCase{"Int", W::TableWriteInt(5, false), "5"},
        FormatCase{"IntQuoted", W::TableWriteInt(-5, true), "\"-5\""},
        FormatCase{"IntMissing", W::TableWriteInt(kMissingInt, true), " "},
        FormatCase{"Int64", W::TableWriteInt(9876543210LL, false), "9876543210"},
        FormatCase{"String", W::TableWriteString("ул. \"Роза\""), "\"ул. \\\"Роза\\\"\""},
        FormatCase{"StringEmpty", W::TableWriteString(""), "\"\""},
        // The backslash is escaped too, so that the reader gives it back.
        FormatCase{"StringBackslash", W::TableWriteString("a\\b"), "\"a\\\\b\""},
        FormatCase{"Date", W::TableWriteDate(Date(1, 2, 2003)), "01.02.2003"},
        FormatCase{"DateNull", W::TableWriteDate(kNullDate), " "},
        FormatCase{"DateTime", W::TableWriteDateTime(*EncodeDateTime(2004, 6, 5, 10, 30)), "05.06.2004 10:30"},
        FormatCase{"DateTimeNull", W::TableWriteDateTime(kNullDate), " "},
        FormatCase{"True", W::TableWriteBool(true), "T"}, FormatCase{"False", W::TableWriteBool(false), "F"},
        FormatCase{"Double", W::TableWriteDouble(1500.5), "1500.500"},
        FormatCase{"DoubleMissing", W::TableWriteDouble(kMissingReal), " "},
        FormatCase{"RecordInt", W::WriteInt(7), " 7"}, FormatCase{"RecordIntMissing", W::WriteInt(kMissingInt), ""},
        FormatCase{"RecordDouble", W::WriteDouble(-2.5), " -2.500"},
        FormatCase{"RecordDoubleMissing", W::WriteDouble(kMissingReal), ""},
        FormatCase{"RecordString", W::WriteString("x"), "\"x\""},
        FormatCase{"RecordStringEmpty", W::WriteString(""), ""}, FormatCase{"Eknm", W::WriteEKNM(123), " 00123"},
        FormatCase{"EknmMissing", W::WriteEKNM(kMissingInt), ""}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// One or more operations on a fresh writer, with everything the writer must hold afterwards, not
// just the last line.
struct LinesCase {
  const char* name;
  std::function<void(TZemWriter&)> write;
  Lines lines;
};

// ctest names the case by this.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class WriterLinesTest : public testing::TestWithParam<LinesCase> {};

// The writer is still alive when its lines are compared, so a table left open shows no END_TABLE
// in the expected lines. Its destructor then saves the file and throws on failure, so the texts of
// each case must exist in Windows-1251.
TEST_P(WriterLinesTest, AppendsItsLines) {
  TZemWriter w(test::TempPath("lines.zem"), nullptr, nullptr);
  GetParam().write(w);
  EXPECT_EQ(w.Lines(), GetParam().lines);
}

// The second and third numbers come out swapped: {1, 10, 20, 1} is written "1 20.000 10.000 1".
// Vertices go three to a line, so seven give lines of three, three and one. The last has a missing
// final value, which leaves nothing before its semicolon.
const LinePoint kSeven[] = {{1, 10, 20, 1}, {2, 11, 21, 2}, {3, 12, 22, 3},          {4, 13, 23, 4},
                            {5, 14, 24, 5}, {6, 15, 25, 6}, {7, 16, 26, kMissingInt}};
// Contour identifiers go five to a line, so twelve give lines of five, five and two. Other cases
// pass a smaller count and use just the first elements.
const int kTwelve[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The table line and eleven field lines, one field for each argument of PutIMOTI and in the same
// order. The template test below counts these twelve lines too.
const std::string kImotiHeader[] = {"TABLE IMOTI",          "F IDENT N 8 0 1", "F IDENTM N 4 0 1", "F IDENTI N 4 0 1",
                                    "F IDENTN N 2 0 1",     "F VIDT S 1 0 2",  "F NTP S 4 0 2",    "F VIDS S 2 0 2",
                                    "F NULIC L 5 0 3 ULIC", "F ADDRNUM C 4 0", "F NOMER1 C 10 0",  "F DOCAREA N 8 3"};

// What the writer holds while the IMOTI table is still open: the header, an empty line and the
// rows, with no END_TABLE.
Lines ImotiBlock(Lines rows) {
  Lines l(std::begin(kImotiHeader), std::end(kImotiHeader));
  // The empty line that parts the field list from the rows.
  l.emplace_back();
  l.insert(l.end(), rows.begin(), rows.end());
  return l;
}

// An ordinary int, so it passes through the same parameters as real codes. Where an operation has
// no form for a missing value, it shows up in the line as 2147483647.
const int M = kMissingInt;

// Besides the layout, these cases fix how each operation treats a missing value, which differs:
// VERSION and EKATTE drop it, EKNM writes it as a number, and table columns leave a blank.
// Coordinates are passed x first and written y first.
INSTANTIATE_TEST_SUITE_P(
    Operations, WriterLinesTest,
    testing::Values(
        LinesCase{"EmptyName", [](TZemWriter& w) { w.PutNAME(""); }, {"NAME "}},
        LinesCase{"Version",
                  [](TZemWriter& w) { w.PutVERSION(4.0), w.PutVERSION(kMissingReal); },
                  {"VERSION 4.00", "VERSION"}},
        LinesCase{"Ekatte", [](TZemWriter& w) { w.PutEKATTE(68134), w.PutEKATTE(M); }, {"EKATTE 68134", "EKATTE"}},
        LinesCase{"EknmMissingIsANumber",
                  [](TZemWriter& w) { w.PutEKNM(42), w.PutEKNM(M); },
                  {"EKNM 00042", "EKNM 2147483647"}},
        LinesCase{"CoordinatesYFirst",
                  [](TZemWriter& w) { w.PutREFERENCE(1, 2), w.PutWINDOW(1, 2, 3, 4); },
                  {"REFERENCE 2.000 1.000", "WINDOW 2.000 1.000 4.000 3.000"}},
        LinesCase{"HeaderItems",
                  [](TZemWriter& w) {
                    // A null plan date is written as a date, 30.12.1899, unlike a null date in a
                    // table column, which becomes a blank.
                    w.PutDATE(Date(3, 4, 2005)), w.PutCOORDTYPE(1, "БГС"), w.PutSCALE(5000), w.PutPLANDATE(kNullDate);
                    // Ending the header adds an empty line after END_HEADER, as ending a control
                    // block does after END_CONTROL.
                    w.PutPLANNOMER("12/3"), w.PutPLANSIGN("А-1"), w.EndHEADER();
                  },
                  {"DATE 03.04.2005", "COORDTYPE 1, БГС", "SCALE 1:5000", "PLANDATA 30.12.1899", "PLANNUMBER 12/3",
                   "PLANSIGN А-1", "END_HEADER", ""}},
        LinesCase{"PointAndSign",
                  [](TZemWriter& w) { w.PutPOINT(1, 2, 3, 4, 5, 6, M), w.PutSIGN(1, 2, 3, 4, 5, 6); },
                  {"P 1 2 4.000 3.000 5.000 6 2147483647", "S 1 2 4.000 3.000 5.000 6"}},
        LinesCase{"SevenVertices",
                  [](TZemWriter& w) { w.PutLINE(1, 2, 3, 4.5, kSeven, 7); },
                  {"L 1 2 3  4.500", "1 20.000 10.000 1; 2 21.000 11.000 2; 3 22.000 12.000 3; ",
                   "4 23.000 13.000 4; 5 24.000 14.000 5; 6 25.000 15.000 6; ", "7 26.000 16.000; "}},
        LinesCase{"LineWithoutValueOrVertices",
                  [](TZemWriter& w) { w.PutLINE(1, 2, 3, kMissingReal, nullptr, 0); },
                  {"L 1 2 3 ", ""}},
        LinesCase{"TwelveIdentifiers",
                  [](TZemWriter& w) { w.PutCONTUR(1, 2, 3.5, 4.5, kTwelve, 12); },
                  {"C  1   2   4.500   3.500 ", "1 2 3 4 5 ", "6 7 8 9 10 ", "11 12 "}},
        // Written as nothing, a missing value would let the reader take the next one in its place.
        LinesCase{"ContourMissingValuesAsNumbers",
                  [](TZemWriter& w) { w.PutCONTUR(M, 2, kMissingReal, 4, kTwelve, 1); },
                  {"C  2147483647   2   4.000   100000000.000 ", "1 "}},
        LinesCase{"TextWithText",
                  [](TZemWriter& w) { w.PutTEXT(1, 2, 3, 4, kMissingReal, "a \"b\"", "C", "w", "t", 5); },
                  {"T 1 2 4.000 3.000", "\"a \\\"b\\\"\""}},
        LinesCase{"TextWithKeyword",
                  [](TZemWriter& w) { w.PutTEXT(1, 2, 3, 4, 5, "", "C", "A", "x", 12); },
                  {"T 1 2 4.000 3.000 5.000", " C 12 A \"x\""}},
        // An empty text line would be skipped on reading and the next record taken in its place.
        LinesCase{"TextWithoutNumber",
                  [](TZemWriter& w) { w.PutTEXT(1, 2, 3, 4, 5, "", "C", "A", "", M); },
                  {"T 1 2 4.000 3.000 5.000", " C 2147483647 A"}},
        LinesCase{"TextAllEmpty",
                  [](TZemWriter& w) { w.PutTEXT(1, 2, 3, 4, 5, "", "", "", "", M); },
                  {"T 1 2 4.000 3.000 5.000", "\"\""}},
        LinesCase{"ControlItems",
                  [](TZemWriter& w) {
                    w.StartControl("LESO"), w.PutNUMPOINTS(3), w.PutNUMLINES(4), w.PutNUMSYMBOLS(5), w.PutNUMCONTURS(6);
                    // A missing area is written as its number, 100000000.000, so the item keeps
                    // its value on the line.
                    w.PutNUMTEXTS(7), w.PutCONTURAREA(5, kMissingReal), w.PutCONTURAREA(5, 2.25);
                    // With a count of 0 the null array is not needed, and the line ends in the
                    // space after the contour number. With 3, the first three identifiers follow
                    // on that same line.
                    w.PutCONTURNESTED(5, nullptr, 0), w.PutCONTURNESTED(5, kTwelve, 3), w.PutCONTURSURROUND(5, 9);
                    w.EndControl();
                  },
                  {"CONTROL LESO", "NUMBER_POINTS 3", "NUMBER_LINES 4", "NUMBER_SYMBOLS 5", "NUMBER_CONTURS 6",
                   "NUMBER_TEXTS 7", "CONTUR_AREA 5  100000000.000", "CONTUR_AREA 5  2.250", "CONTUR_NESTED 5 ",
                   "CONTUR_NESTED 5 1 2 3", "CONTUR_SURROUND 5 9", "END_CONTROL", ""}},
        LinesCase{"ImotiRowAllMissing", [](TZemWriter& w) { w.PutIMOTI(M, M, M, M, M, M, M, M, "", "", kMissingReal); },
                  ImotiBlock({"D  , , , , , , , ,\"\",\"\", "})},
        LinesCase{"RowsOfOneTableShareABlock",
                  [](TZemWriter& w) {
                    // The first row opens the block, writing the table line, the fields and the
                    // empty line. The second finds the same table open and adds just its own D
                    // line.
                    w.PutIMOTI(1, 2, 3, 4, 5, 6, 7, 8, "9", "10", 11.5);
                    // Zero is a value and not a missing one: the area is written 0.000, where
                    // kMissingReal would give a blank.
                    w.PutIMOTI(2, 2, 3, 4, 5, 6, 7, 8, "", "", 0);
                  },
                  ImotiBlock({"D 1,2,3,4,5,6,7,8,\"9\",\"10\",11.500", "D 2,2,3,4,5,6,7,8,\"\",\"\",0.000"})},
        LinesCase{"PersonsEknmAndQuotedCode",
                  [](TZemWriter& w) {
                    // ADDEKNM takes the record form of the number, so 123 becomes " 00123" with
                    // its leading space even after a comma. SUBTYPE is a text column, so its
                    // integer 4 is quoted.
                    w.PutPERSONS("P1", "Име", 1, 123, 2, 3, "", "", "", "", "", true, 4, "", "");
                    // The missing ADDEKNM leaves nothing between its commas, while the missing
                    // integers around it leave a blank, hence ", ,, , ,". A missing SUBTYPE is a
                    // blank without quotes.
                    w.PutPERSONS("P2", "", M, M, M, M, "", "", "", "", "", false, M, "", "");
                  },
                  {"TABLE PERSONS", "F PERSON C 10 0 1", "F NAME C 35 0", "F NSTATE S 2 0 2", "F ADDEKNM L 5 0 2",
                   "F PCOD L 4 0", "F NULIC L 5 0 3 ULIC", "F ADDRNUM C 4 0", "F ADDRBLK C 4 0", "F ADDRWH C 4 0",
                   "F ADDRET C 4 0", "F ADDRAP C 4 0", "F FLAG B 1 0", "F SUBTYPE C 1 0 2", "F WNOMER C 6 0",
                   "F ADDR C 40 0", "", "D \"P1\",\"Име\",1, 00123,2,3,\"\",\"\",\"\",\"\",\"\",T,\"4\",\"\",\"\"",
                   "D \"P2\",\"\", ,, , ,\"\",\"\",\"\",\"\",\"\",F, ,\"\",\"\""}},
        LinesCase{"SwitchingTablesClosesTheBlock",
                  [](TZemWriter& w) {
                    w.PutULIC(1, "ул", "Витоша");
                    // Another table's row first closes the open block with END_TABLE and an empty
                    // line.
                    w.PutMESTNOSTI("0001", "Лозята");
                    // The earlier ULIC block is closed, so going back to that table starts a new
                    // block with its whole header again.
                    w.PutULIC(2, "бул", "");
                  },
                  {"TABLE ULIC",
                   "F NULIC L 5 0 1",
                   "F TYPE C 4 0",
                   "F NAME C 45 0",
                   "",
                   "D 1,\"ул\",\"Витоша\"",
                   "END_TABLE",
                   "",
                   "TABLE MESTNOSTI",
                   "F MESTNOST C 4 0 1",
                   "F IME C 20 0",
                   "",
                   "D \"0001\",\"Лозята\"",
                   "END_TABLE",
                   "",
                   "TABLE ULIC",
                   "F NULIC L 5 0 1",
                   "F TYPE C 4 0",
                   "F NAME C 45 0",
                   "",
                   "D 2,\"бул\",\"\""}},
        LinesCase{"ZemimotiCodesQuotedAndDatesInOrder",
                  [](TZemWriter& w) {
                    // The two 3s differ by column type: IDENTN is numeric and gets 3, KAT is text
                    // and gets "3". The registration date comes before the end date, whose null is
                    // a blank. STOJNOST has two decimals, so 1.5 is written 1.50.
                    w.PutZEMIMOTI(1, 2, 3, 3, M, "0001", "", true, Date(1, 1, 2000), kNullDate, 1.5, kMissingReal, "",
                                  "", 7, "");
                  },
                  {"TABLE ZEMIMOTI", "F IDENTM N 4 0 1", "F IDENTI N 4 0 1", "F IDENTN N 2 0 1", "F KAT C 2 0",
                   "F WTYPE C 1 0 2", "F MESTNOST C 4 0 3 MESTNOSTI", "F DATATYPE C 3 0 2", "F VAVOD B 1 0",
                   "F REGDATE D 10 0", "F ENDDATE D 10 0", "F STOJNOST N 9 2", "F DANOCENKA N 9 2", "F PREMAH C 1 0 2",
                   "F PROM C 10 0", "F TYPRAZP C 2 0 2", "F ZAKON C 1 0", "",
                   "D 1,2,3,\"3\", ,\"0001\",\"\",T,01.01.2000, ,1.50, ,\"\",\"\",\"7\",\"\""}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(ZemWriterFileTest, DestructorCompletesAndSavesTheFile) {
  const std::string path = test::TempPath("destroyed.zem");
  // A file left by an earlier run would fail the check below that nothing is on disk yet.
  std::filesystem::remove(path);
  {
    TZemWriter w(path, nullptr, nullptr);
    w.PutULIC(1, "", "");
    // Rows stay in memory until the file is saved.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The destructor closes the open table before saving. Lines end in CR LF, and no empty line
  // follows the last END_TABLE, unlike when another table comes after it.
  EXPECT_EQ(test::ReadBytes(path),
            "TABLE ULIC\r\nF NULIC L 5 0 1\r\nF TYPE C 4 0\r\nF NAME C 45 0\r\n\r\nD 1,\"\",\"\"\r\nEND_TABLE\r\n");
}

TEST(ZemWriterFileTest, WriteFileThenDestroyWritesOnce) {
  const std::string path = test::TempPath("saved.zem");
  {
    TZemWriter w(path, nullptr, nullptr);
    w.StartHEADER();
    w.WriteFile();
    // Removed while the writer still lives: a second save by the destructor would bring the file
    // back and fail the check below.
    std::filesystem::remove(path);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ZemWriterFileTest, TextsAreWrittenInWindows1251) {
  const std::string path = test::TempPath("cp1251.zem");
  {
    TZemWriter w(path, nullptr, nullptr);
    w.PutNAME("Ямбол");
  }
  // One byte for each of the five letters, although the text is passed in as UTF-8.
  EXPECT_EQ(test::ReadBytes(path), "NAME \xDF\xEC\xE1\xEE\xEB\r\n");
}

TEST(ZemWriterFileTest, CharacterOutsideTheCodePageIsAnErrorNamingTheFile) {
  const std::string path = test::TempPath("greek.zem");
  // Still unsaved, the destructor reports the failure as well instead of dropping the file silently.
  EXPECT_THROW(
      {
        TZemWriter w(path, nullptr, nullptr);
        w.PutNAME("λ");
        try {
          // The exception must be caught inside the block. If it left the block, the destructor
          // would throw during unwinding and end the program.
          w.WriteFile();
          ADD_FAILURE();
        } catch (const Exception& e) {
          EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
          // The message quotes the offending line as well as the path, so the bad text can be
          // found.
          EXPECT_NE(std::string(e.what()).find("NAME λ"), std::string::npos);
        }
      },
      Exception);
}

// The folder does not exist and the writer does not create it. The inner check covers the explicit
// save, the outer one the destructor, which tries again because the file is still unsaved.
TEST(ZemWriterFileTest, UnwritableFileIsReported) {
  EXPECT_THROW(
      {
        TZemWriter w(test::TempPath("no-such-folder/x.zem"), nullptr, nullptr);
        w.StartHEADER();
        EXPECT_THROW(w.WriteFile(), Exception);
      },
      Exception);
}

TEST(ZemWriterFileTest, TableWithoutTemplateIsAnError) {
  TZemWriter w(test::TempPath("template.zem"), nullptr, nullptr);
  // The refused table leaves no line behind, since the first line below belongs to the next table.
  EXPECT_THROW(w.StartTable("NOSUCH"), Exception);
  w.StartTable("imoti");  // the template is found without regard to case
  // The name is written as the caller spelt it, not as the template has it.
  EXPECT_EQ(w.Lines().front(), "TABLE imoti");
  // One table line and eleven fields. The empty line before the rows is not there yet, as no row
  // has been put.
  EXPECT_EQ(w.Lines().size(), 12u);
  // Once saved, the destructor has nothing left to write.
  w.WriteFile();
}

// DOCIZD of DOCS and IZDATELI is an integer for the writer and a text for the reader: a text that
// holds one integer is written as that code, an empty one as missing, and any other is refused
// naming the table and the column, with nothing of the row written.
TEST(ZemWriterTextCodes, TextsThatAreNoIntegerAreRefusedNamingTableAndColumn) {
  struct Case {
    const char* text;
    // The whole D line of DOCS; the IZDATELI row is not compared, just required to be accepted.
    const char* docs;  // the row written, or null for a refusal
  };
  const Case cases[] = {
      {"8", "D 22,\"b\",\"c\", ,\"e\",\"f\",\"g\",\"8\", "},
      {"-3", "D 22,\"b\",\"c\", ,\"e\",\"f\",\"g\",\"-3\", "},
      {"", "D 22,\"b\",\"c\", ,\"e\",\"f\",\"g\", , "},
      {"h", nullptr},
      {"12x", nullptr},
      {" 7", nullptr},
      {"7.5", nullptr},
      {"2147483647", nullptr},  // the missing value's number
      {"99999999999", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TZemWriter w(test::TempPath("codes.zem"), nullptr, nullptr);
    // Gives the message of the refusal, or an empty string when the row was accepted. An exception
    // of another type passes through and fails the test.
    auto refusal = [&](const std::function<void()>& put) -> std::string {
      try {
        put();
      } catch (const Exception& e) {
        return e.what();
      }
      return "";
    };
    // Both tables go to one writer, and the second call is made even if the first was refused, so
    // each must refuse by itself.
    const std::string docs = refusal([&] { w.PutDOCS(22, "b", "c", kNullDate, "e", "f", "g", c.text, kNullDate); });
    const std::string izdateli = refusal([&] { w.PutIZDATELI(c.text, "Нотариус"); });
    if (c.docs) {
      EXPECT_EQ(docs, "");
      EXPECT_EQ(izdateli, "");
      // Kept in a local so that begin and end below belong to the same container.
      const Lines lines = w.Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.docs), lines.end());
    } else {
      const std::string value = std::string(": стойността \"") + c.text + "\" не е цяло число";
      // rfind from position 0 can match only at the start, so this asks whether the message begins
      // with the table, the column and the quoted value. The file's name may come later.
      EXPECT_EQ(docs.rfind("Таблица DOCS, поле DOCIZD" + value, 0), 0u) << docs;
      EXPECT_EQ(izdateli.rfind("Таблица IZDATELI, поле DOCIZD" + value, 0), 0u) << izdateli;
      EXPECT_NE(docs.find("codes.zem"), std::string::npos) << docs;
      // Header lines may remain after a refusal, so the check is that no line begins as a row
      // does.
      for (const std::string& line : w.Lines()) EXPECT_NE(line.rfind("D ", 0), 0u) << line;
    }
  }
}

}  // namespace zem_writer_test
}  // namespace formatbank
