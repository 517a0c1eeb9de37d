// The CAD3 writer: a small map byte for byte against its golden file, what the reader reads back
// from it, the copy of a written file through the reader and the writer again, which must give
// the same bytes, the line forms of records and rows, the table blocks and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formatbank/cad3_writer.h"
#include "formatbank/tests/cad3_copier.h"
#include "formatbank/tests/cad3_recorder.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace cad3_writer_test {

using Lines = std::vector<std::string>;

// Drives TCAD3Writer through its Put calls and checks the result in three ways: the lines held in
// memory, the bytes of the saved file, and the events of a reader run over that file.
// WriteSmallMap supplies one map to the golden, read-back and copy tests, so a change to it
// touches all three. Where a finished file is read, the writer first lives and dies in an inner
// block, because its destructor closes an open table and saves. The remaining tests call the
// writer directly with a few records or rows.
constexpr TDateTime k5March2004{38051};

// WriteHeaderItems leaves the header open, so COORDTYPE can still be added before EndHEADER closes
// it.
void WriteHeader(TCAD3Writer& w) {
  test::WriteHeaderItems(w, 3);
  w.PutCOORDTYPE(1, "BGS2005");
  w.EndHEADER();
}

// A file whose only layer is empty: what a file of tables needs before them.
void WriteEmptyLayer(TCAD3Writer& w) {
  WriteHeader(w);
  w.StartLAYER("CADASTER");
  w.EndLAYER();
  // FileWithoutRowsHasNoTableBlock compares the file's tail with exactly this empty layer and
  // control block, so anything added here changes its expected bytes.
  w.StartControl("CADASTER");
  w.EndControl();
}

// Every kind of line of the format once, and the missing values that records must keep in place.
void WriteSmallMap(TCAD3Writer& w) {
  WriteHeader(w);
  w.StartLAYER("SHEMI");
  // Opens a floor block that lasts until PutENDET; the records between the two are read back
  // between ET and END_ET.
  w.PutETAJ("1234", 2);
  w.PutPOINT(1, 51, 45.12, 89.5, kMissingReal, 3, 4);
  // The ring closes by repeating point 1. Point 2 has a missing last value and point 3 a zero,
  // which must come back as ? and 0 and not be merged into one.
  const LinePoint ring[] = {{1, 10, 20, 1}, {2, 11, 21, kMissingInt}, {3, 12, 22, 0}, {1, 10, 20, 1}};
  w.PutLINE(0, 7, 1, 42.5, ring, 4);
  w.PutSIGN(3, 4, 100.25, 200.75, 50, 1);
  const int lines[] = {1, 2, 3, 4, 5, 6};
  w.PutCONTUR(2, "K7", 100.5, 200.25, lines, 6);
  // An empty identifier is written as a pair of quotes to hold its place. The reader returns those
  // two characters as the identifier, so the expected event shows four quotes in a row.
  w.PutCONTUR(1, "", 11, 21, nullptr, 0);
  w.PutTEXT(0, 5, 11, 21, 100, "Текст \"в кавички\"", "", "", "", "");
  w.PutTEXT(0, 6, 11, 21, kMissingReal, "", "C", "NAME", "X", "7");
  w.PutTEXT(0, 7, 11, 21, kMissingReal, "", "C", "NAME", "X", "-10");
  // The empty field before "12 м" also needs a pair of quotes as placeholder; without it the text
  // would move into the field's place.
  w.PutTEXT(kMissingInt, 8, 11, 21, -25, "", "C", "", "12 м", "7");
  // Differs from text 7 in having neither field nor bound text. In that case the identifier "-10"
  // is read back empty, whereas text 7 gets its "-10" back.
  w.PutTEXT(0, 9, 11, 21, kMissingReal, "", "C", "", "", "-10");
  w.PutTEXT(0, 10, 11, 21, kMissingReal, "", "", "", "", "");
  w.PutENDET();
  w.EndLAYER();
  w.StartControl("SHEMI");
  // The counts are given by hand and agree with the records above: one point, one line, one
  // symbol, two contours, and texts 5 to 10, which make six. Whoever adds a record must adapt its
  // count, the golden file and the row line numbers in the read-back test.
  w.PutNUMPOINTS(1);
  w.PutNUMLINES(1);
  w.PutNUMSYMBOLS(1);
  w.PutNUMCONTURS(2);
  w.PutNUMTEXTS(6);
  w.PutCONTURAREA("K7", 12.5);
  w.PutCONTURAREA("", kMissingReal);
  const std::string inner[] = {"A2", "A3"};
  w.PutCONTURNESTED("K7", inner, 2);
  w.PutCONTURSURROUND("A2", "K7");
  // The count decides, not the array's length: of A2 and A3 only A2 is written.
  w.PutCONTURNEIGHBOURS("K7", inner, 1);
  w.EndControl();
  w.PutULIC(15, "UL", "MAIN");
  // A quote inside a name has to survive the quoting of the field: the row is read back as A"B.
  w.PutULIC(16, "UL", "A\"B");
  w.PutMESTNOSTI(kMissingInt, "");
  w.PutPERSONS("7001011234", 1, "Иван Петров", 100, 123, 1000, 15, "12", "", "", "3", "7", true, "", 2, 1, "", "", 5);
  w.PutPERSONS("7001011235", 2, "Фирма", 100, kMissingInt, 1000, 15, "12", "", "", "", "", false, "", kMissingInt,
               kMissingInt, "", "", kMissingInt);
  // k5March2004 is 38051 days after 30.12.1899, the zero of TDateTime: 01.01.2004 is day 37987,
  // and 64 days later, in a leap year, comes 5 March. The null date near the end must be read back
  // as null, not as a day.
  w.PutPRAVA("68134.1.1", 98765432101, "7001011234", 5, "12", k5March2004, 1, 2.5, "", "I", "", "", kMissingInt, 500.25,
             3, kNullDate, "");
  w.PutOGRPIMO("68134.1.1", 4);
  w.PutCADRAJON(1, 1000, "Център", 7);
}

// Returns the path only after the writer is destroyed. Nothing calls WriteFile here, so the save
// happens at the end of the inner block and the caller finds a complete file.
std::string WrittenSmallMap(const std::string& name) {
  const std::string path = test::TempPath(name);
  {
    TCAD3Writer w(path, nullptr, nullptr);
    WriteSmallMap(w);
  }
  return path;
}

TEST(Cad3WriterTest, SmallMapIsWrittenByteForByte) {
  // Whole bytes are compared, so line ends, trailing blanks and the encoding of the Cyrillic text
  // count as much as the values.
  EXPECT_EQ(test::ReadBytes(WrittenSmallMap("small.cad")), test::ReadBytes(test::DataPath("cad3_small.cad")));
}

// A missing value in a record is read back missing, and the values after it stay in their places:
// the identifier of a bound text that is "-10" or empty, an empty field, an empty contour
// identifier, a missing area; and a 64-bit right keeps its value.
TEST(Cad3WriterTest, ReaderGetsBackWhatWasWritten) {
  const test::Cad3Run run = test::ReadCad3File(WrittenSmallMap("read.cad"));
  EXPECT_EQ(run.errors, Lines{});
  // Reading back alone cannot prove the order of coordinates, since a swap made in both writer and
  // reader would cancel out. The file holds y before x; LineForms and the golden file pin that
  // down.
  EXPECT_EQ(
      test::LayerEvents(run.events),
      (Lines{"ET 2 \"1234\"", "P 1 51 45.12 89.5 ? 3 4 \"SHEMI\"",
             "L 0 7 1 42.5 [1 10 20 1; 2 11 21 ?; 3 12 22 0; 1 10 20 1] \"SHEMI\"",
             "S 3 4 100.25 200.75 50 1 \"SHEMI\"", "C 2 \"K7\" 100.5 200.25 [1 2 3 4 5 6] \"SHEMI\"",
             "C 1 \"\"\"\" 11 21 [] \"SHEMI\"", "T 0 5 11 21 100 \"Текст \"в кавички\"\" \"\" \"\" \"\" \"\" \"SHEMI\"",
             "T 0 6 11 21 2147483647 \"\" \"C\" \"NAME\" \"X\" \"7\" \"SHEMI\"",
             "T 0 7 11 21 2147483647 \"\" \"C\" \"NAME\" \"X\" \"-10\" \"SHEMI\"",
             "T ? 8 11 21 -25 \"\" \"C\" \"\"\"\" \"12 м\" \"7\" \"SHEMI\"",
             "T 0 9 11 21 2147483647 \"\" \"C\" \"\" \"\" \"\" \"SHEMI\"",
             "T 0 10 11 21 2147483647 \"\" \"\" \"\" \"\" \"\" \"SHEMI\"", "END_ET"}));
  // Comparison starts at the first CONTUR_AREA, leaving out the events before it. If that event is
  // absent, the iterator is the end, the list is empty and the comparison fails.
  const auto control = std::find(run.events.begin(), run.events.end(), "CONTUR_AREA \"K7\" 12.5 \"SHEMI\"");
  EXPECT_EQ(Lines(control, run.events.end()),
            (Lines{"CONTUR_AREA \"K7\" 12.5 \"SHEMI\"",
                   "CONTUR_AREA \"\"\"\" ? \"SHEMI\"",
                   "CONTUR_NESTED \"K7\" [A2 A3] \"SHEMI\"",
                   "CONTUR_SURROUND \"A2\" \"K7\" \"SHEMI\"",
                   "CONTUR_NEIGHBOURS \"K7\" [A2] \"SHEMI\"",
                   "PostProcessControl \"SHEMI\"",
                   "PreProcessTable \"ULIC\"",
                   "ULIC 15 \"UL\" \"MAIN\" @57",
                   "ULIC 16 \"UL\" \"A\"B\" @58",
                   "PostProcessTable \"ULIC\"",
                   "PreProcessTable \"MESTNOSTI\"",
                   "MESTNOSTI ? \"\" @65",
                   "PostProcessTable \"MESTNOSTI\"",
                   "PreProcessTable \"PERSONS\"",
                   "PERSONS \"7001011234\" 1 \"Иван Петров\" 100 123 1000 15 \"12\" \"\" \"\" \"3\" \"7\" T \"\" 2 1 "
                   "\"\" \"\" 5 @89",
                   "PERSONS \"7001011235\" 2 \"Фирма\" 100 ? 1000 15 \"12\" \"\" \"\" \"\" \"\" F \"\" ? ? \"\" \"\" ? "
                   "@90",
                   "PostProcessTable \"PERSONS\"",
                   "PreProcessTable \"PRAVA\"",
                   "PRAVA \"68134.1.1\" 98765432101 \"7001011234\" 5 \"12\" 05.03.2004 1 2.5 \"\" \"I\" \"\" \"\" ? "
                   "500.25 3 null \"\" @112",
                   "PostProcessTable \"PRAVA\"",
                   "PreProcessTable \"OGRPIMO\"",
                   "OGRPIMO \"68134.1.1\" 4 @119",
                   "PostProcessTable \"OGRPIMO\"",
                   "PreProcessTable \"CADRAJON\"",
                   "CADRAJON 1 1000 \"Център\" 7 @128",
                   "PostProcessTable \"CADRAJON\"",
                   "PostProcess"}));
}

TEST(Cad3WriterTest, CopyThroughTheReaderGivesTheSameBytes) {
  const std::string written = test::ReadBytes(WrittenSmallMap("original.cad"));
  const std::string copy = test::TempPath("copy.cad");
  {
    // The input must carry the name given to WrittenSmallMap above. The block ends the copier's
    // life before the copy is read, so that the output has been saved.
    test::Cad3Copier copier(test::TempPath("original.cad"), copy);
    copier.Execute();
    EXPECT_EQ(copier.errors, Lines{});
  }
  EXPECT_EQ(test::ReadBytes(copy), written);
}

// Checks Lines() directly, where forms that the reader would treat alike still differ. The
// expected strings keep their trailing and leading blanks on purpose.
TEST(Cad3WriterTest, LineForms) {
  struct Case {
    const char* what;
    std::function<void(TCAD3Writer&)> write;
    Lines lines;
  };
  const int numbers[] = {1, 2, 3, 4, 5, 6};
  const std::string ids[] = {"B1", "B2"};
  // Missing values are treated by place: a contour prints them as 2147483647 and 100000000.000,
  // while a text leaves a missing direction out. Both markers for a missing direction need this,
  // as the reader returns kMissingIntAsReal and a copy must not print it. A bound text is written
  // as keyword, identifier, field, text, though PutTEXT takes the identifier last.
  const Case cases[] = {
      {"five line numbers, one line",
       [&](TCAD3Writer& w) { w.PutCONTUR(1, "K", 1, 2, numbers, 5); },
       {"C 1 K 2.000 1.000 ", "1 2 3 4 5 "}},
      {"missing type and position printed",
       [&](TCAD3Writer& w) { w.PutCONTUR(kMissingInt, "K", kMissingReal, kMissingReal, numbers, 1); },
       {"C 2147483647 K 100000000.000 100000000.000 ", "1 "}},
      {"free text wins over the bound text",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 5.5, "Т", "C", "NAME", "X", "7"); },
       {"T 1 2 4.000 3.000 5.500", "\"Т\""}},
      {"the reader's missing direction",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, kMissingIntAsReal, "Т", "", "", "", ""); },
       {"T 1 2 4.000 3.000", "\"Т\""}},
      {"kind, identifier and field without text",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 0, "", "P", "NAME", "", "12"); },
       {"T 1 2 4.000 3.000 0.000", " P 12 NAME"}},
      {"empty identifier before a field",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 0, "", "P", "NAME", "", ""); },
       {"T 1 2 4.000 3.000 0.000", " P \"\" NAME"}},
      {"kind and identifier alone",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 0, "", "S", "", "", "12"); },
       {"T 1 2 4.000 3.000 0.000", " S 12"}},
      {"everything empty, identifier -10",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 0, "", "", "", "", "-10"); },
       {"T 1 2 4.000 3.000 0.000", "\"\""}},
      {"everything empty",
       [](TCAD3Writer& w) { w.PutTEXT(1, 2, 3, 4, 0, "", "", "", "", ""); },
       {"T 1 2 4.000 3.000 0.000", "\"\""}},
      {"floor with a missing number",
       [](TCAD3Writer& w) { w.PutETAJ("68134.1.2.1", kMissingInt); },
       {"ET 68134.1.2.1 2147483647"}},
      {"floor of an unnamed building", [](TCAD3Writer& w) { w.PutETAJ("", 1); }, {"ET \"\" 1"}},
      {"empty surrounding contour", [](TCAD3Writer& w) { w.PutCONTURSURROUND("K", ""); }, {"CONTUR_SURROUND K \"\""}},
      {"nested list", [&](TCAD3Writer& w) { w.PutCONTURNESTED("K", ids, 2); }, {"CONTUR_NESTED K B1 B2"}},
  };
  for (const Case& c : cases) {
    // A fresh writer for each case keeps earlier lines out of Lines(). The cases can share one
    // path because the saved file is not looked at.
    TCAD3Writer w(test::TempPath("forms.cad"), nullptr, nullptr);
    c.write(w);
    EXPECT_EQ(w.Lines(), c.lines) << c.what;
  }
}

// Each change of table closes the open block; rows of one table given in two runs make two blocks.
TEST(Cad3WriterTest, TablesShareABlockUntilAnotherTableComes) {
  TCAD3Writer w(test::TempPath("blocks.cad"), nullptr, nullptr);
  w.PutIZDATELI(1, "A");
  w.PutIZDATELI(2, "B");
  w.PutZAPODOBR(3, "З-1", k5March2004, 1);
  w.PutIZDATELI(4, "C");
  // Four rows give three blocks. The last has no END_TABLE yet, because only another table or the
  // destructor closes it.
  EXPECT_EQ(w.Lines(), (Lines{"TABLE IZDATELI",
                              "F DOCIZD        S   4   0   1   ",
                              "F IME           C   30  0       ",
                              "",
                              "D 1,\"A\"",
                              "D 2,\"B\"",
                              "END_TABLE",
                              "",
                              "TABLE ZAPODOBR",
                              "F CODZAP        S   4   0   1   ",
                              "F NOMZAP        C   15  0       ",
                              "F DATAZAP       D   10  0       ",
                              "F IZDATEL       S   4   0   3   IZDATELI",
                              "",
                              "D 3,\"З-1\",05.03.2004,1",
                              "END_TABLE",
                              "",
                              "TABLE IZDATELI",
                              "F DOCIZD        S   4   0   1   ",
                              "F IME           C   30  0       ",
                              "",
                              "D 4,\"C\""}));
}

// One row of every table, read back: the template holds the structures the reader expects.
TEST(Cad3WriterTest, EveryTableIsReadBackWithItsValues) {
  const std::string path = test::TempPath("tables.cad");
  {
    TCAD3Writer w(path, nullptr, nullptr);
    // The layer and its control block have to come before the rows, or the reader would report
    // errors of its own and the empty error list below would not hold.
    WriteEmptyLayer(w);
    w.PutPOZEMLIMOTI("68134.1.1", 1, 2100, 12, 15, "3", "12", 7, 1);
    w.PutPRAVA("68134.1.1", 1, "P", 5, "N", kNullDate, kMissingInt, kMissingReal, "П", "T", "R", "D", 4, 10.25, 2,
               k5March2004, "DI");
    w.PutPERSONS("P", 1, "N", 100, 68134, 1000, 15, "1", "2", "3", "4", "5", false, "S", 4, 1, "FP", "FT", 9);
    w.PutSGRADI("68134.1.1.1", 1, 2, k5March2004, 3, 1, 5, 15, "1", "A", 0, "LD", 4, 7);
    w.PutULIC(15, "UL", "Улица");
    w.PutMESTNOSTI(12, "Ливада");
    w.PutZAPODOBR(7, "З", k5March2004, 4);
    w.PutIZDATELI(4, "И");
    w.PutOGRPIMO("68134.1.1", 3);
    w.PutSERVITUTI("68134.1.1", "68134.1.2", 1, 12.5, 3.25, "ND", k5March2004, 4);
    w.PutCADRAJON(1, 1000, "Р", 7);
    w.PutAPARTS("68134.1.1.1.1", 1, 15, "1", "A", "2", "3", "4", 75.5, 2, "DOPS", 7);
  }
  const test::Cad3Run run = test::ReadCad3File(path);
  EXPECT_EQ(run.errors, Lines{});
  Lines rows;
  // Rows are the events with " @". Cutting at the last one drops only the line number, even if a
  // text column held the same characters, and leaves the test independent of the number of F
  // lines.
  for (const std::string& e : run.events)
    if (e.find(" @") != std::string::npos) rows.push_back(e.substr(0, e.rfind(" @")));
  // Rows come back in the order written, even where they use a code before its own row: CODZAP 7
  // stands in the first row and is defined in the seventh, DOCIZD 4 in the second and the eighth,
  // and no error is expected.
  EXPECT_EQ(
      rows,
      (Lines{"POZEML_IMOTI \"68134.1.1\" 1 2100 12 15 \"3\" \"12\" 7 1",
             "PRAVA \"68134.1.1\" 1 \"P\" 5 \"N\" null ? ? \"П\" \"T\" \"R\" \"D\" 4 10.25 2 05.03.2004 \"DI\"",
             "PERSONS \"P\" 1 \"N\" 100 68134 1000 15 \"1\" \"2\" \"3\" \"4\" \"5\" F \"S\" 4 1 \"FP\" \"FT\" 9",
             "SGRADI \"68134.1.1.1\" 1 2 05.03.2004 3 1 5 15 \"1\" \"A\" 0 \"LD\" 4 7", "ULIC 15 \"UL\" \"Улица\"",
             "MESTNOSTI 12 \"Ливада\"", "ZAPODOBR 7 \"З\" 05.03.2004 4", "IZDATELI 4 \"И\"", "OGRPIMO \"68134.1.1\" 3",
             "SERVITUTI \"68134.1.1\" \"68134.1.2\" 1 12.5 3.25 \"ND\" 05.03.2004 4", "CADRAJON 1 1000 \"Р\" 7",
             "APARTS \"68134.1.1.1.1\" 1 15 \"1\" \"A\" \"2\" \"3\" \"4\" 75.5 2 \"DOPS\" 7"}));
}

TEST(Cad3WriterTest, FileWithoutRowsHasNoTableBlock) {
  const std::string path = test::TempPath("no_tables.cad");
  {
    TCAD3Writer w(path, nullptr, nullptr);
    WriteEmptyLayer(w);
  }
  const std::string bytes = test::ReadBytes(path);
  EXPECT_EQ(bytes.find("TABLE"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("END_LAYER\r\n\r\nCONTROL CADASTER\r\nEND_CONTROL\r\n\r\n"));
  const test::Cad3Run run = test::ReadCad3File(path);
  // ASSERT stops the test here if the count is wrong, since the next line reads errors[0]. Only
  // the code 131, for the absent tables, is compared and not its position.
  ASSERT_EQ(run.errors.size(), 1u);
  EXPECT_EQ(run.errors[0].substr(0, 4), "131 ");
}

TEST(Cad3WriterTest, SavesOnDestructionWhatIsNotSaved) {
  const std::string path = test::TempPath("save.cad");
  {
    TCAD3Writer w(path, nullptr, nullptr);
    w.PutMESTNOSTI(1, "A");
    w.WriteFile();
    // Saved with the block open: the destructor closes it and saves again.
    EXPECT_EQ(test::ReadBytes(path).find("END_TABLE"), std::string::npos);
  }
  EXPECT_TRUE(test::ReadBytes(path).ends_with("\r\n\r\nD 1,\"A\"\r\nEND_TABLE\r\n"));
  {
    // Uses the same path again: the result must be the header alone, so a save replaces the old
    // file. EndHEADER after WriteFile checks that a later change is saved even when there is no
    // open table to close.
    TCAD3Writer w(path, nullptr, nullptr);
    w.StartHEADER();
    w.WriteFile();
    w.EndHEADER();  // after the save, with no table open
  }
  EXPECT_EQ(test::ReadBytes(path), "HEADER\r\nEND_HEADER\r\n\r\n");
  // Declared outside the block because the failed save happens in the writer's destructor, which
  // still has to report to this list. The folder does not exist, and exactly one file error is
  // expected.
  test::ErrorList errors;
  {
    TCAD3Writer w(test::TempPath("no/such/folder/map.cad"), nullptr, &errors);
    w.PutULIC(1, "UL", "A");
  }
  EXPECT_EQ(errors.files.size(), 1u);
}

}  // namespace cad3_writer_test
}  // namespace formatbank
