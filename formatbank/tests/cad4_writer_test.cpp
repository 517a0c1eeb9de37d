// The CAD4 writer: a small map byte for byte against its golden file, the line forms of the
// records and rows, the table blocks, the save, and the copy of a written file through the reader
// and the writer again, which must give the same bytes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formatbank/cad4_reader.h"
#include "formatbank/cad4_writer.h"
#include "formatbank/tests/cad4_copier.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"

namespace formatbank {
namespace cad4_writer_test {

using Lines = std::vector<std::string>;

// The header with every item that the reader asks for.
void WriteHeader(TCAD4Writer& w, const std::string& comment) {
  test::WriteHeaderItems(w, 4);
  w.PutCOORDTYPE(1, "BGS2005", "K3");
  w.PutCONTENTS("ALLK");
  w.PutCOMMENT(comment);
  w.EndHEADER();
}

// Every kind of line of the format once: header, records in a floor block, relations, tables.
void WriteSmallMap(TCAD4Writer& w) {
  WriteHeader(w, "с \"кавички\" и \\");
  w.StartLAYER("SHEMI");
  w.PutETAJ("А1", 2);
  w.PutPOINT(12, 51, 45.12, 89.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", kNullDate, kNullDate);
  w.PutPOINT(1, kMissingInt, 1.5, 2.5, kMissingReal, 3, 4.25, 5, 6, 7, 8, 9, 10, 11, "т\\", TDateTime{36892},
             kNullDate);
  const CAD4LinePoint ring[] = {{1, 10, 20, 0, 0, 0}, {2, 11, 21, 1, 2, 3}, {3, 12, 22, 0, 0, 0}, {1, 10, 20, 0, 0, 0}};
  w.PutLINE(0, 7, 1, TDateTime{36892}, kNullDate, 42.5, ring, 4);
  w.PutLINE(0, 8, 1, kNullDate, kNullDate, kMissingReal, nullptr, 0);
  w.PutSIGN(3, 4, 100.25, 200.75, 50, 1.5f, kNullDate, kNullDate);
  const int lines[] = {7, 8, 9, 10, 11, 12};
  w.PutCONTUR(1, "68134.1.1", 11, 21, TDateTime{36892}, kNullDate, lines, 6);
  w.PutCONTUR(2, "", 11, 21, kNullDate, kNullDate, lines, 1);
  w.PutTEXT(0, 5, 11, 21, 2.5f, kNullDate, kNullDate, 100, "LB", "Текст", "", "", "", "");
  w.PutTEXT(0, 6, 11, 21, 2.5f, kNullDate, kNullDate, 100, "LB", "", "C", "-10", "A1", "12");
  w.PutENDET();
  w.EndLAYER();
  w.StartControl("SHEMI");
  w.PutNUMPOINTS(2);
  w.PutNUMLINES(2);
  w.PutCONTURAREA("68134.1.1", 12.5);
  const std::string inner[] = {"A2", "A3"};
  w.PutCONTURNESTED("68134.1.1", inner, 2);
  w.PutCONTURSURROUND("A2", "68134.1.1");
  w.PutCONTURNEIGHBOURS("68134.1.1", inner, 2);
  w.PutCONTURCONFLICT("A2", "A3");
  w.EndControl();
  w.PutPOZEMLIMOTI("68134.1.1", 1, 1, 10, 2100, 2100, 12, "", kMissingInt, "12", "", "", 2005, 2006, 3, 1, 3, 1, true,
                   TDateTime{36892}, kNullDate);
  w.PutPRAVA("68134.1.1", 1, "7001011234", 5, 1, 1, 500.5, 2, 3, kNullDate, "", true, TDateTime{36892}, kNullDate,
             TDateTime{36892.5});
  w.PutPOZEMLIMOTI("68134.1.2", 1, 1, 10, 2100, 2100, 12, "", 4, "13", "", "", 2005, 2006, 3, 1, 3, 1, false,
                   TDateTime{36892}, kNullDate);
  w.PutPODOTDELI("68134.1.1", "А", 1, "б", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12.5, kNullDate, kNullDate);
  w.PutPRIMESTA(98765432101, "П1", "68134.1.1", 1, 2, kNullDate, kNullDate);
  w.PutIMOTKATEG("68134.1.1", 1, 2, 100.5, kNullDate, kNullDate);
}

std::string WrittenSmallMap(const std::string& name) {
  const std::string path = test::TempPath(name);
  {
    TCAD4Writer w(path, nullptr, nullptr);
    WriteSmallMap(w);
  }
  return test::ReadBytes(path);
}

TEST(Cad4WriterTest, SmallMapIsWrittenByteForByte) {
  EXPECT_EQ(WrittenSmallMap("small.cad"), test::ReadBytes(test::DataPath("cad4_small.cad")));
}

TEST(Cad4WriterTest, CopyThroughTheReaderGivesTheSameBytes) {
  const std::string written = WrittenSmallMap("original.cad");
  const std::string copy = test::TempPath("copy.cad");
  {
    test::Cad4Copier copier(test::TempPath("original.cad"), copy);
    copier.Execute();
    // A written file draws no warning, IMOTKATEG's key that names its table included.
    EXPECT_EQ(copier.errors, Lines{});
  }
  EXPECT_EQ(test::ReadBytes(copy), written);
}

TEST(Cad4WriterTest, LineForms) {
  TCAD4Writer w(test::TempPath("forms.cad"), nullptr, nullptr);
  w.PutPOINT(12, 51, 45.12, 89.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", kNullDate, kNullDate);
  w.PutCOMMENT("");
  w.PutCONTUR(1, "", 1, 2, kNullDate, kNullDate, nullptr, 0);
  w.PutTEXT(1, 2, 3, 4, 5, kNullDate, kNullDate, 6, "LB", "", "", "", "", "");
  w.PutSIGN(kMissingInt, 2, 3, 4, kMissingReal, 1, kNullDate, TDateTime{36892});
  // Empty identifiers and a missing area keep the places of what follows them.
  w.PutETAJ("", 1);
  w.PutCONTURAREA("", kMissingReal);
  w.PutCONTURSURROUND("A2", "");
  EXPECT_EQ(w.Lines(),
            (Lines{"P  12  51  89.500  45.120  0.000  0  0.000  0.000  0  0.000  0  0  0  0 \"\" 0 0", "COMMENT ",
                   "C  1 \"\"  2.000  1.000 0 0", "", "T  1  2  4.000  3.000  5.000 0 0  6.000 LB", "\"\"",
                   "S  2147483647  2  4.000  3.000  100000000.000  1.000 0 01.01.2001", "ET \"\" 1",
                   "CONTUR_AREA \"\"  100000000.000", "CONTUR_SURROUND A2 \"\""}));
}

// Vertices and their bytes: each number after a blank in the form of a record's numbers, y before x,
// reals as "%.3f" (ties to even, a carry into the whole part), a missing number as its marker.
struct VertexCase {
  CAD4LinePoint point;
  const char* text;
};
const VertexCase kVertexCases[] = {
    {{1, 10, 20, 0, 0, 0}, " 1  20.000  10.000  0  0  0; "},
    {{-5, -0.5, -1234.5678, 1, 2, 3}, " -5  -1234.568  -0.500  1  2  3; "},
    {{123456789, 8512345.678, 12345678901.5, 10, 0, 123}, " 123456789  12345678901.500  8512345.678  10  0  123; "},
    {{6, 1e15, -8512345.6785, -1, 20, -300}, " 6  -8512345.679  1000000000000000.000  -1  20  -300; "},
    {{0, 0, -0.0004, 0, 0, 0}, " 0  -0.000  0.000  0  0  0; "},
    {{2, 0.0005, 1.0005, 9, 9, 9}, " 2  1.000  0.001  9  9  9; "},
    {{3, 0.1875, 2.0625, 0, 0, 0}, " 3  2.062  0.188  0  0  0; "},
    {{4, 999.9995, 4500000.0015, 0, 0, 0}, " 4  4500000.002  1000.000  0  0  0; "},
    {{kMissingInt, 1.5, 2.5, kMissingInt, 0, 0}, " 2147483647  2.500  1.500  2147483647  0  0; "},
};

TEST(Cad4WriterTest, VertexBytes) {
  TCAD4Writer w(test::TempPath("vertices.cad"), nullptr, nullptr);
  Lines expected;
  for (const VertexCase& c : kVertexCases) {
    w.PutLINE(0, 1, 1, kNullDate, kNullDate, 80, &c.point, 1);
    expected.push_back("L 0  1  1 0 0  80.000");
    expected.push_back(c.text);
  }
  EXPECT_EQ(w.Lines(), expected);
}

// The reader gives back the values that the written bytes say.
TEST(Cad4WriterTest, VerticesReadBackAsWritten) {
  class VertexReader : public TCAD4Reader {
  public:
    using TCAD4Reader::TCAD4Reader;
    std::vector<CAD4LinePoint> points;

  protected:
    void PutLINE(int, int, int, TDateTime, TDateTime, double, const CAD4LinePoint* p, int count,
                 const std::string&) override {
      points.insert(points.end(), p, p + count);
    }
  };
  const std::string path = test::TempPath("vertices_back.cad");
  std::vector<CAD4LinePoint> written;
  for (const VertexCase& c : kVertexCases) written.push_back(c.point);
  {
    TCAD4Writer w(path, nullptr, nullptr);
    // A whole file, so that the reader has nothing to report.
    WriteHeader(w, "");
    w.StartLAYER("CADASTER");
    w.PutLINE(0, 1, 1, kNullDate, kNullDate, 80, written.data(), static_cast<int>(written.size()));
    w.EndLAYER();
    w.StartControl("CADASTER");
    w.PutNUMLINES(1);
    w.EndControl();
    w.PutMESTNOSTI(1, "A", kNullDate, kNullDate);
  }
  test::ErrorList errors;
  VertexReader reader(path, nullptr, &errors);
  reader.Execute();
  EXPECT_EQ(errors.items, Lines{});
  ASSERT_EQ(reader.points.size(), std::size(kVertexCases));
  for (std::size_t i = 0; i < reader.points.size(); ++i) {
    const CAD4LinePoint& p = reader.points[i];
    std::istringstream text(kVertexCases[i].text);
    int number, a, b, c;
    double y, x;
    text >> number >> y >> x >> a >> b >> c;
    SCOPED_TRACE(kVertexCases[i].text);
    EXPECT_EQ(p.Number, number);
    EXPECT_EQ(p.Y, y);
    EXPECT_EQ(p.X, x);
    EXPECT_EQ((std::array{p.Attr1, p.Attr2, p.Attr3}), (std::array{a, b, c}));
  }
}

// Single-digit attributes of a vertex take a shorter way than the others; both give the same form.
TEST(Cad4WriterTest, VertexAttributesOfEveryKind) {
  const int attributes[][3] = {{0, 0, 0},  {9, 9, 9},  {1, 2, 3},           {10, 0, 0},     {0, 0, 10},
                               {-1, 2, 3}, {0, -5, 0}, {kMissingInt, 0, 0}, {123456, 7, 99}};
  TCAD4Writer w(test::TempPath("attributes.cad"), nullptr, nullptr);
  Lines expected;
  for (const auto& a : attributes) {
    const CAD4LinePoint points[] = {{7, 1.5, -2.25, a[0], a[1], a[2]}};
    w.PutLINE(0, 1, 1, kNullDate, kNullDate, 80, points, 1);
    expected.push_back("L 0  1  1 0 0  80.000");
    expected.push_back(" 7  -2.250  1.500  " + std::to_string(a[0]) + "  " + std::to_string(a[1]) + "  " +
                       std::to_string(a[2]) + "; ");
  }
  EXPECT_EQ(w.Lines(), expected);
}

TEST(Cad4WriterTest, TablesShareABlockUntilAnotherTableComes) {
  const std::string path = test::TempPath("blocks.cad");
  {
    TCAD4Writer w(path, nullptr, nullptr);
    w.PutMESTNOSTI(1, "A", kNullDate, kNullDate);
    w.PutMESTNOSTI(2, "", kNullDate, kNullDate);
    w.PutIZDATELI(kMissingInt, "B", TDateTime{36892}, kNullDate);
    w.PutMESTNOSTI(3, "C", kNullDate, kNullDate);
  }
  // An empty optional boolean leaves its field empty.
  EXPECT_EQ(TCAD4Writer::TableWriteStateBool({}), "");
  const std::string expected =
      "TABLE MESTNOSTI\r\n"
      "F MESTNOST      S   4   0   1   \r\nF NAME          C   20  0       \r\n"
      "F BEG_DATE      D   10  0       \r\nF END_DATE      D   10  0       \r\n\r\n"
      "D 1,\"A\", , \r\nD 2,\"\", , \r\nEND_TABLE\r\n\r\n"
      "TABLE IZDATELI\r\n"
      "F DOCIZD        S   4   0   1   \r\nF IME           C   30  0       \r\n"
      "F BEG_DATE      D   10  0       \r\nF END_DATE      D   10  0       \r\n\r\n"
      "D  ,\"B\",01.01.2001, \r\nEND_TABLE\r\n\r\n"
      "TABLE MESTNOSTI\r\n"
      "F MESTNOST      S   4   0   1   \r\nF NAME          C   20  0       \r\n"
      "F BEG_DATE      D   10  0       \r\nF END_DATE      D   10  0       \r\n\r\n"
      "D 3,\"C\", , \r\nEND_TABLE\r\n";
  EXPECT_EQ(test::ReadBytes(path), expected);
}

TEST(Cad4WriterTest, DestructorReportsAFailedSave) {
  test::ErrorList errors;
  const std::string path = test::TempPath("no/such/folder/map.cad");
  {
    TCAD4Writer w(path, nullptr, &errors);
    w.PutCONTENTS("ALLK");
  }
  ASSERT_EQ(errors.files.size(), 1u);
  EXPECT_NE(errors.files[0].find(path), std::string::npos);
  // An explicit save reports by throwing.
  TCAD4Writer w(path, nullptr, &errors);
  EXPECT_THROW(w.WriteFile(), Exception);
}

TEST(Cad4WriterTest, LinesAfterASaveAreSavedByTheDestructor) {
  const std::string path = test::TempPath("late.cad");
  {
    TCAD4Writer w(path, nullptr, nullptr);
    w.PutCONTENTS("ALLK");
    w.WriteFile();
    w.PutCONTENTS("PART");
  }
  EXPECT_EQ(test::ReadBytes(path), "CONTENTS ALLK\r\nCONTENTS PART\r\n");
}

TEST(Cad4WriterTest, ADiscardedFileLeavesTheTargetAsItWasAndNothingBesideIt) {
  // A small text stays in memory; a large one has spilled into the file beside the target.
  for (const int records : {1, 100000}) {
    SCOPED_TRACE(records);
    const std::string path = test::WriteBytes("kept.cad", "OLD\r\n");
    {
      TCAD4Writer w(path, nullptr, nullptr);
      for (int i = 0; i < records; ++i) w.PutMESTNOSTI(i, "Местност", kNullDate, kNullDate);
      w.Discard();
      EXPECT_TRUE(w.Discarded());
      w.PutCONTENTS("PART");
      w.WriteFile();
    }
    EXPECT_EQ(test::ReadBytes(path), "OLD\r\n");
    EXPECT_TRUE(atomic_save::TempsOf(path).empty());
  }
}

}  // namespace cad4_writer_test
}  // namespace formatbank
