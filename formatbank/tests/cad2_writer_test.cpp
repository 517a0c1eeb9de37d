// The CAD2 writer: a small map byte for byte against its golden file, the copy of a written file
// through the reader and the writer again, which must give the same bytes, the forms of the
// records, items and rows, and the missing values that must read back in their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formatbank/cad2_writer.h"
#include "formatbank/tests/cad2_copier.h"
#include "formatbank/tests/cad2_recorder.h"
#include "formatbank/tests/cad_copier.h"
#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace cad2_writer_test {

using Lines = std::vector<std::string>;

// The header shared by the small map and the missing-value files. COORDTYPE is put after the
// shared items and before EndHEADER, because it belongs inside the header block.
void WriteHeader(TCAD2Writer& w) {
  test::WriteHeaderItems(w, 2);
  w.PutCOORDTYPE(1, "BGS2005");
  w.EndHEADER();
}

// Every kind of line of the format once, with 64-bit numbers and missing values among them.
void WriteSmallMap(TCAD2Writer& w) {
  // Two tests use this map, and one of them compares it with a stored file, so any change to a
  // value or to the order of calls here also needs a new cad2_small.cad.
  WriteHeader(w);
  w.StartLAYER("CADASTER");
  w.PutPOINT(1, 2, 850.2, 470.1, 7.5, 3, 4);
  const LinePoint vertices[] = {{1, 100.5, 200.5, 0}, {2, 101, 201, 1}};
  w.PutLINE(10, 20, 3, 55.5, vertices, 2);
  w.PutSIGN(5, 6, 10, 20, 100, 1);
  // One array serves three contours: 45 takes the first six numbers, 12345678901 only the seventh,
  // and 46 none, which covers an empty list.
  const int lines[] = {1, 2, 3, 4, 5, 6, 7};
  w.PutCONTUR(2, std::int64_t{45}, 100.5, 200.25, lines, 6);
  w.PutCONTUR(1, std::int64_t{12345678901}, 11, 21, lines + 6, 1);
  w.PutCONTUR(3, std::int64_t{46}, 11, 21, lines, 0);
  // The three texts differ in what follows the record: a quoted text that itself holds quotes, an
  // item with number and bound, and an item with neither. The missing number is kMissingInt
  // widened to 64 bits, not a marker of its own.
  w.PutTEXT(1, 2, 11, 21, 100, "Текст с \"кавички\"", "", "", "", std::int64_t{kMissingInt});
  w.PutTEXT(1, 3, 11, 21, kMissingReal, "", "C", "NAME", "X", std::int64_t{12345678901});
  w.PutTEXT(1, 4, 11, 21, 50, "", "C", "NAME", "", std::int64_t{kMissingInt});
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMPOINTS(1);
  w.PutNUMCONTURS(3);
  w.PutCONTURAREA(std::int64_t{12345678901}, 12.5);
  w.PutCONTURAREA(std::int64_t{45}, kMissingReal);
  // A nested id may be negative, and the sign has to survive the copy through the reader.
  const std::int64_t nested[] = {45, -46};
  w.PutCONTURNESTED(12345678901, nested, 2);
  w.PutCONTURSURROUND(std::int64_t{45}, std::int64_t{12345678901});
  const std::int64_t neighbours[] = {12345678901};
  w.PutCONTURNEIGHBOURS(45, neighbours, 1);
  w.EndControl();
  w.PutULIC(15, "UL", "MAIN");
  w.PutMESTNOSTI(kMissingInt, "");
  w.PutIMOTI(1, 2, 2100, 12, kMissingInt, "4А", "");
  // Dates are day numbers: 38051 below is 5.3.2004, so 36892, which is 1159 days earlier, is
  // 1.1.2001.
  w.PutSOBSTVENOST(1, 1, 3, "7001011234", 5, "Н-1", TDateTime{36892}, 1, kMissingInt, "", "", "", "", 500.5);
  w.PutPERSONS("7001011234", 1, "Иван \"Петров\"", 100, 123, 1000, 15, "4", "", "", "", "", true);
  w.PutPERSONS("8001011234", 2, "Фирма", kMissingInt, kMissingInt, kMissingInt, kMissingInt, "", "", "", "", "", false);
  w.PutSGRADI(1, 2, 3, kNullDate, 1, kMissingInt);
  w.PutCADRAJON(3, 1000, "CENTER", 17);
  w.PutREGCONTURI(12345678901, 1, 2, 3, 4, 17);
  w.PutPRIMESTA(98765432101, 12345678901, 1, 1, "З-1", TDateTime{38051}, "Община");  // 5.3.2004
  w.PutSECHENIA(12345678901, 1, 250.125);
  w.PutIMOTKATEG(1, 2, 3, 100.5);
}

// Comparing raw bytes also pins down what a comparison of lines would miss, such as line ends,
// trailing blanks and the encoding of the Cyrillic text.
TEST(Cad2WriterTest, SmallMapIsWrittenByteForByte) {
  EXPECT_EQ(test::WrittenBytes<TCAD2Writer>("small.cad2", WriteSmallMap),
            test::ReadBytes(test::DataPath("cad2_small.cad")));
}

TEST(Cad2WriterTest, CopyThroughTheReaderGivesTheSameBytes) {
  // This call also leaves original.cad2 in the temporary folder, and the copier below reads that
  // file, so it must come first and the two names must agree.
  const std::string written = test::WrittenBytes<TCAD2Writer>("original.cad2", WriteSmallMap);
  const test::Copy copy = test::CopiedBytes<test::Cad2Copier>(test::TempPath("original.cad2"), "copy.cad2");
  EXPECT_EQ(copy.errors, Lines{});
  EXPECT_EQ(copy.bytes, written);
}

TEST(Cad2WriterTest, LineForms) {
  // No header or layer is started, so Lines holds nothing but the forms under test. The writer is
  // still open when it is asked, which is why the last table has no END_TABLE, while CADRAJON was
  // closed by the first row of another table.
  TCAD2Writer w(test::TempPath("forms.cad2"), nullptr, nullptr);
  const int five[] = {1, 2, 3, 4, 5};
  // The writer puts y before x: 100.5 and 200.25 come out as 200.250 100.500.
  w.PutCONTUR(2, std::int64_t{45}, 100.5, 200.25, five, 5);
  w.PutTEXT(1, 2, 3, 4, kMissingReal, "", "C", "", "", std::int64_t{kMissingInt});
  // A missing angle is dropped from the end of the T line, but with no text and no item the second
  // line still has to hold something, so a pair of quotes is written.
  w.PutTEXT(1, 2, 3, 4, kMissingReal, "", "", "", "", std::int64_t{kMissingInt});
  // An array cannot have zero elements in C++, so it holds one that the count of 0 keeps out of
  // the line.
  const std::int64_t none[] = {0};
  w.PutCONTURNESTED(7, none, 0);
  w.PutCADRAJON(3, 1000, "CENTER", 17);
  // 1 << 36 is 68719476736, whose 11 digits fill the PIDENT column exactly. The missing OTR
  // becomes a blank between commas, while 0 and -1 are ordinary values and are written out.
  w.PutREGCONTURI(std::int64_t{1} << 36, kMissingInt, 0, -1, 2, 3);
  EXPECT_EQ(w.Lines(),
            (Lines{"C  2   45   200.250   100.500 ", "1 2 3 4 5 ", "T 1 2 4.000 3.000", " C", "T 1 2 4.000 3.000",
                   // An empty text line would be skipped on reading.
                   "\"\"", "CONTUR_NESTED 7 ", "TABLE CADRAJON", "F NOMRAJON      S   3   0   1   ",
                   "F SCALE         N   5   0       ", "F IMERAJON      C   20  0       ",
                   "F CODZAP        S   4   0   3   ZAPOVEDI", "", "D 3,1000,\"CENTER\",17", "END_TABLE", "",
                   "TABLE REGCONTURI", "F PIDENT        N   11  0   1   ", "F OTR           S   2   0   2   ",
                   "F NZASTR        S   2   0   2   ", "F HZASTR        S   2   0   2   ",
                   "F IDCODMER      S   4   0   3   CODMER", "F CODZAP        S   4   0   3   ZAPOVEDI", "",
                   "D 68719476736, ,0,-1,2,3"}));
}

// A missing value in any place of a record or item reads back as missing, and the values after
// it in their own places, without an error.
TEST(Cad2WriterTest, MissingValuesReadBackInTheirPlaces) {
  // Typed as a 64-bit value so that the calls below pass the number of a contour or text in its
  // own type.
  const std::int64_t missing = kMissingInt;
  const struct {
    const char* name;
    std::function<void(TCAD2Writer&)> write;
    const char* event;
  } cases[] = {
      {"contour type", [&](TCAD2Writer& w) { w.PutCONTUR(kMissingInt, std::int64_t{45}, 1, 2, nullptr, 0); },
       "C ? 45 1 2 [] \"CADASTER\""},
      {"contour number", [&](TCAD2Writer& w) { w.PutCONTUR(2, missing, 1, 2, nullptr, 0); },
       "C 2 ? 1 2 [] \"CADASTER\""},
      {"contour y", [&](TCAD2Writer& w) { w.PutCONTUR(2, std::int64_t{45}, 1, kMissingReal, nullptr, 0); },
       "C 2 45 1 ? [] \"CADASTER\""},
      {"text number before a word", [&](TCAD2Writer& w) { w.PutTEXT(1, 2, 3, 4, 5, "", "C", "NAME", "X", missing); },
       "T 1 2 3 4 5 \"\" \"C\" \"NAME\" \"X\" ? \"CADASTER\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test::TempPath("missing.cad2");
    {
      // The writer lives in a block of its own so that it is destroyed, and the file finished,
      // before the reader opens it.
      TCAD2Writer w(path, nullptr, nullptr);
      WriteHeader(w);
      w.StartLAYER("CADASTER");
      c.write(w);
      w.EndLAYER();
      w.StartControl("CADASTER");
      // Goes into every case to check a missing value at the end of a control item as well; the
      // search below looks for its event.
      w.PutCONTURAREA(std::int64_t{45}, kMissingReal);
      w.EndControl();
      w.PutMESTNOSTI(1, "");
    }
    const test::Cad2Run run = test::ReadCad2File(path);
    // Leaves only the events of the layer, so each case is compared with its single record and not
    // with the header or the table row.
    const Lines layer = test::LayerEvents(run.events);
    EXPECT_EQ(layer, Lines{c.event});
    EXPECT_NE(std::find(run.events.begin(), run.events.end(), "CONTUR_AREA 45 ? \"CADASTER\""), run.events.end());
    EXPECT_EQ(run.errors, Lines{});
  }
}

// Neither a header nor a control block is started here, and the writer adds none: what remains is
// the layer, a blank line and no TABLE.
TEST(Cad2WriterTest, FileWithoutRowsHasNoTableBlock) {
  const std::string path = test::TempPath("no_tables.cad2");
  {
    TCAD2Writer w(path, nullptr, nullptr);
    w.StartLAYER("CADASTER");
    w.EndLAYER();
  }
  EXPECT_EQ(test::ReadBytes(path), "LAYER CADASTER\r\nEND_LAYER\r\n\r\n");
}

}  // namespace cad2_writer_test
}  // namespace formatbank
