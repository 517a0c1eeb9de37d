// The CAD1 writer: a small map byte for byte against its golden file, the copy of a written file
// through the reader and the writer again, which must give the same bytes, a contour without area
// read back, and the forms of the plan items and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "formatbank/cad1_writer.h"
#include "formatbank/tests/cad1_copier.h"
#include "formatbank/tests/cad1_recorder.h"
#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace cad1_writer_test {

using Lines = std::vector<std::string>;

// Every kind of line of the format once, with missing values and an unquoted person's number;
// the area of its contour as given.
void WriteMapWithArea(TCAD1Writer& w, double area) {
  w.StartHEADER();
  w.PutVERSION(1);
  w.PutEKNM(68134);
  test::WriteMapItems(w);
  w.PutSCALE(1000);
  w.PutPLANDATE(TDateTime{36955});  // 5.3.2001
  w.PutPLANNOMER("12-А");
  w.PutPLANSIGN("К-7");
  w.PutCOORDTYPE(1, "BGS2005");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  w.PutPOINT(1, 2, 850.2, 470.1, 7.5, 3, 4);
  const LinePoint vertices[] = {{1, 100.5, 200.5, 0}, {2, 101, 201, 1}};
  w.PutLINE(10, 20, 3, 55.5, vertices, 2);
  w.PutSIGN(5, 6, 10, 20, 100, 1);
  const int lines[] = {1, 2, 3, 4, 5, 6};
  w.PutCONTUR(2, 45, 100.5, 200.25, lines, 6);
  w.PutTEXT(1, 2, 11, 21, 100, "Текст", "", "", "", kMissingInt);
  w.PutTEXT(1, 3, 11, 21, kMissingReal, "", "C", "NAME", "X", 45);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMPOINTS(1);
  w.PutNUMCONTURS(1);
  w.PutCONTURAREA(45, area);
  const int nested[] = {46, 47};
  w.PutCONTURNESTED(45, nested, 2);
  w.PutCONTURSURROUND(46, 45);
  const int neighbours[] = {48};
  w.PutCONTURNEIGHBOURS(45, neighbours, 1);
  w.EndControl();
  w.PutIMOTI(1, 2, kMissingInt, 3, 4, "А", "");
  w.PutIMOTI(2, 2, 2100, 3, 4, "Б", "12");
  w.PutSOBSTVENOST(1, 1, "0123456789", 2, "Н-1", TDateTime{37653}, 1, kMissingInt, "т", "", "", "п");  // 1.2.2003
  w.PutSOBSTVENOST(2, 1, "", 2, "", kNullDate, 1, 1, "", "", "", "");
  w.PutPERSONS("0123456789", "Иван \"Петров\"", 1, 123, 1000, 4, "4", "", "", "", "", true);
  w.PutPERSONS("8001011234", "Фирма", kMissingInt, kMissingInt, kMissingInt, kMissingInt, "", "", "", "", "", false);
  w.PutSGRADI(1, 2, 3, TDateTime{36955}, 4, kMissingInt);
  w.PutULIC(4, "ул", "Витоша");
}

void WriteSmallMap(TCAD1Writer& w) { WriteMapWithArea(w, 12.5); }

TEST(Cad1WriterTest, SmallMapIsWrittenByteForByte) {
  EXPECT_EQ(test::WrittenBytes<TCAD1Writer>("small.cad1", WriteSmallMap),
            test::ReadBytes(test::DataPath("cad1_small.cad")));
}

TEST(Cad1WriterTest, CopyThroughTheReaderGivesTheSameBytes) {
  const std::string written = test::WrittenBytes<TCAD1Writer>("original.cad1", WriteSmallMap);
  const test::Copy copy = test::CopiedBytes<test::Cad1Copier>(test::TempPath("original.cad1"), "copy.cad1");
  EXPECT_EQ(copy.errors, Lines{});
  EXPECT_EQ(copy.bytes, written);
}

// A contour without area reads back as missing, the items after it in their places, without an
// error, and copies to the same bytes.
TEST(Cad1WriterTest, ContourWithoutAreaReadsBackAsMissing) {
  const std::string path = test::TempPath("no_area.cad1");
  const std::string written =
      test::WrittenBytes<TCAD1Writer>("no_area.cad1", [](TCAD1Writer& w) { WriteMapWithArea(w, kMissingReal); });
  const test::Cad1Run run = test::ReadCad1File(path);
  EXPECT_EQ(run.errors, Lines{});
  const auto area = std::find(run.events.begin(), run.events.end(), "CONTUR_AREA 45 ? \"CADASTER\"");
  ASSERT_NE(area, run.events.end());
  EXPECT_EQ(*std::next(area), "CONTUR_NESTED 45 [46 47] \"CADASTER\"");
  EXPECT_EQ(test::CopiedBytes<test::Cad1Copier>(path, "no_area_copy.cad1").bytes, written);
}

TEST(Cad1WriterTest, PlanItemsAndRows) {
  TCAD1Writer w(test::TempPath("forms.cad1"), nullptr, nullptr);
  // No value of a plan item is taken for missing.
  w.PutSCALE(kMissingInt);
  w.PutPLANNOMER("");
  w.PutULIC(1, "", "");
  w.PutULIC(2, "у", "\"Име\"");
  w.PutPERSONS("", "", 1, kMissingInt, 2, 3, "", "", "", "", "", false);
  EXPECT_EQ(w.Lines(), (Lines{"SCALE 1:2147483647",
                              "PLANNUMBER ",
                              "TABLE ULIC",
                              "F NULIC         L   5   0   1   ",
                              "F TYPE          C   4   0       ",
                              "F NAME          C   45  0       ",
                              "",
                              "D 1,\"\",\"\"",
                              "D 2,\"у\",\"\\\"Име\\\"\"",
                              "END_TABLE",
                              "",
                              "TABLE PERSONS",
                              "F PERSON        N   10  0   1   ",
                              "F NAME          C   45  0       ",
                              "F NSTATE        S   2   0   2   ",
                              "F ADDEKNM       L   5   0   2   ",
                              "F PCOD          L   4   0       ",
                              "F NULIC         L   5   0   3   ULIC",
                              "F ADDRNUM       C   4   0       ",
                              "F ADDRBLK       C   4   0       ",
                              "F ADDRWH        C   4   0       ",
                              "F ADDRET        C   4   0       ",
                              "F ADDRAP        C   4   0       ",
                              "F FLAG          B   1   0       ",
                              "",
                              "D ,\"\",1,,2,3,\"\",\"\",\"\",\"\",\"\",F"}));
}

}  // namespace cad1_writer_test
}  // namespace formatbank
