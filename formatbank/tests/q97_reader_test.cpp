// The Q97 reader: the header by keyword and by number, every record with its layout, the faults
// of a record and where they are reported, the vertex and visible-point lines, the dates that
// stand for none, and the header keyword among the records.
#include <gtest/gtest.h>

#include "formatbank/base_q97_reader.h"
#include "formatbank/date_time.h"
#include "formatbank/tests/event_text.h"
#include "formatbank/tests/general_path.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace q97_reader_test {

using Lines = std::vector<std::string>;
using test::Event;

// Records what the Q97 reader delivers as one text line per callback, and compares those lines and
// the reported faults with expected ones. ReadQ97 writes a case's text to a file, runs a recorder
// over it and hands back events, errors and the reference point. The table cases go through it
// twice, with the plain recorder and with the one wrapped in GeneralPath, and both runs must give
// the same result. Records strips the hook events for these cases, while the header and stop tests
// compare the full sequence with its hooks.
class Q97Recorder : public test::Recording<TBaseQ97Reader> {
public:
  using Recording::Recording;

protected:
  // The six hooks are noted by name, so a test can check their order around the records. Each name
  // contains "Process", which is what Records looks for to drop them.
  void PreProcess() override { Record("PreProcess"); }
  void PostProcess() override { Record("PostProcess"); }
  void PreProcessHeader() override { Record("PreProcessHeader"); }
  void PostProcessHeader() override { Record("PostProcessHeader"); }
  void PreProcessLayer() override { Record("PreProcessLayer"); }
  void PostProcessLayer() override { Record("PostProcessLayer"); }
  void PutLINE(int number, int code, int lineClass, int value4, double real1, double real2, TDateTime birth,
               TDateTime death, int db, int count, const Q97Point* points) override {
    // The vertices are turned into text during the call, so the event keeps no pointer into the
    // reader's points.
    std::string s = Event("L", number, code, lineClass, value4, real1, real2, birth, death, db) + " [";
    // x comes first here although the file gives y first: the vertex line "100 200" is expected as
    // "200 100". With "x 2" the unreadable first value is y, hence "2 ?".
    for (int i = 0; i < count; ++i) s += (i ? "; " : "") + test::Text(points[i].x) + ' ' + test::Text(points[i].y);
    events.push_back(s + ']');
  }
  // The quotes around the text in an event come from the recording, not from the file: the
  // unquoted words of TextUnquotedWords are expected in quotes too, with their double blank
  // reduced to one.
  void PutTEXT(int number, double x, double y, int textType, int value5, int value6, double real7, double real8,
               double real9, double angle, int value11, int value12, int value13, TDateTime birth, TDateTime death,
               int db, const std::string& text) override {
    Record("I", number, x, y, textType, value5, value6, real7, real8, real9, angle, value11, value12, value13, birth,
           death, db, text);
  }
  void PutSIGN(int number, int code, double x, double y, double angle, TDateTime birth, TDateTime death,
               int db) override {
    Record("S", number, code, x, y, angle, birth, death, db);
  }
  // A real number as fifth token marks the short form, which has no value1: "M 1 2 3 4 10.5 20.5
  // 9" gives "? 1 2 3 4", the four integers moving up to value2 through contourType. A word in
  // that place keeps the long form and only leaves contourType missing.
  void PutMARKER(int value1, int value2, int value3, int value4, int contourType, double x, double y, TDateTime birth,
                 TDateTime death, int db) override {
    Record("M", value1, value2, value3, value4, contourType, x, y, birth, death, db);
  }
  void PutV(int number, int value2, double x, double y, TDateTime birth, TDateTime death, int db) override {
    Record("V", number, value2, x, y, birth, death, db);
  }
  // The visible points arrive with the record itself, so the call can come only after the E lines
  // that follow the G line have been read. The list is open to change by the callee; the recorder
  // just reads it.
  void PutGEO(int number, int value2, int value3, int value4, double x, double y, double real7, double real8,
              double real9, double real10, TDateTime birth, TDateTime death, int db,
              std::vector<int>& visible) override {
    std::string s = Event("G", number, value2, value3, value4, x, y, real7, real8, real9, real10, birth, death, db);
    s += " [";
    // Without E lines the brackets stay empty, "[]", so a G record with no visible points still
    // shows in the events.
    for (std::size_t i = 0; i < visible.size(); ++i) s += (i ? " " : "") + std::to_string(visible[i]);
    events.push_back(s + ']');
  }
  void PutTERENT(int number, double x, double y, double height, TDateTime birth, TDateTime death, int db) override {
    Record("T", number, x, y, height, birth, death, db);
  }
  // Each of the three points has its first two numbers swapped and its z left in place: "1 2 3 4 5
  // 6 7 8 9" becomes "2 1 3 5 4 6 8 7 9". This record carries no dates, only the database number.
  void PutF(int number, double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
            double z3, int db) override {
    Record("F", number, x1, y1, z1, x2, y2, z2, x3, y3, z3, db);
  }
};

struct Q97Run {
  Lines events;
  Lines errors;
  // The second number of the REFERENCE line is refX and the first is refY; both are 0 when the
  // file gives none.
  double refX, refY;
};

// Reader can be any recorder with the same constructor and an events list, which lets the table
// test pass the GeneralPath variant.
template <class Reader = Q97Recorder>
Q97Run ReadQ97(const std::string& text, TProgressMngrBase* progress = nullptr) {
  // Declared before the reader, which is given its address, so that it is destroyed after it.
  test::ErrorList errors;
  // Each call overwrites the same run.q97, so a run must be finished before the next starts.
  // WriteText encodes the text in Windows-1251 and ends its lines with CR LF.
  Reader reader(test::WriteText("run.q97", text), progress, &errors);
  reader.Execute();
  // The values fill Q97Run by position, so their order must follow its fields.
  return {reader.events, errors.items, reader.RefX, reader.RefY};
}

// The records between the layer hooks of a file without a header.
Lines Records(const Lines& events) {
  Lines out;
  // The test is a plain substring search, so a text record containing "Process" would be dropped
  // as well; keep that word out of the table's texts.
  for (const std::string& e : events)
    if (e.find("Process") == std::string::npos) out.push_back(e);
  return out;
}

struct RecordCase {
  const char* name;
  const char* text;  // from line 1, without a header
  // The expected events without the hooks, in file order.
  Lines records;
  Lines errors;
};

class Q97RecordTest : public testing::TestWithParam<RecordCase> {};

// The letter lines of plain numbers are read in place; each case also read the general way.
TEST_P(Q97RecordTest, CallbacksAndErrors) {
  const RecordCase& c = GetParam();
  const Q97Run run = ReadQ97(c.text);
  EXPECT_EQ(Records(run.events), c.records);
  EXPECT_EQ(run.errors, c.errors);
  // The same text with the same expectations: a change to the in-place reading that alters a
  // value, an error or a column fails against this second run.
  const Q97Run general = ReadQ97<test::GeneralPath<Q97Recorder>>(c.text);
  EXPECT_EQ(Records(general.events), c.records);
  EXPECT_EQ(general.errors, c.errors);
}

// In the events "?" is a missing value and "null" a date not given; x stands before y, so "V 1 2 3
// 4" is expected as "V 1 2 4 3". An error reads code, line:column/severity, with columns counted
// from 1: in "S x 12 y 20" the y is the eighth character, hence "103 1:8/2". A record cut short
// gives 142 at column 1 of the line after it, even when the file ends there. A token beyond the
// layout gives 105 at its own column.
const RecordCase kRecords[] = {
    {"LineWithVertices",
     "L 7 3 1 2 10 20 01.02.2003 04.05.2006 9\n100 200\n101.5 201.5 7\nV 1 2 3 4\n",
     {"L 7 3 1 2 ? 20 01.02.2003 04.05.2006 9 [200 100; 201.5 101.5]", "V 1 2 4 3 null null ?"},
     {}},
    // A real fourth token: the short form of L, complete after it.
    {"LineShortForm", "L 7 3 1.5 2.5\n1 2\n", {"L 7 3 ? ? 1.5 2.5 null null ? [2 1]"}, {}},
    {"LineWithoutVerticesCallsNothing", "L 7 3 1 2 10 20\nV 1 2 3 4\n", {"V 1 2 4 3 null null ?"}, {}},
    // Cut short after two tokens: reported at the next line, the vertices still taken.
    {"LineCutShort", "L 7 3\n1 2\n3\n4 5\n", {"L 7 3 ? ? ? ? null null ? [2 1; 5 4]"}, {"142 2:1/2", "142 4:1/2"}},
    {"LineExtraTokens",
     "L 1 2 3 4 5 6 7 01.01.2000 9 10 11\n1 2\n",
     {"L 1 2 3 4 ? 6 null 01.01.2000 9 [2 1]"},
     {"105 1:30/1", "105 1:33/1"}},
    {"BadVertex", "L 1 2 3 4 5 6\nx 2\n", {"L 1 2 3 4 ? 6 null null 5 [2 ?]"}, {"103 2:1/2"}},
    {"Text",
     "I 1 10 20 1 2 3 4.5 5.5 6.5 90 7 8 9 01.01.2000\n\"Текст с интервали\"\n",
     {"I 1 20 10 1 2 3 4.5 5.5 6.5 90 7 8 9 01.01.2000 null ? \"Текст с интервали\""},
     {}},
    {"TextUnquotedWords",
     "I 1 10 20 1 2 3 4 5 6 7 8 9 10 5\nдве  думи и още\n",
     {"I 1 20 10 1 2 3 4 5 6 7 8 9 10 null null 5 \"две думи и още\""},
     {}},
    {"TextOnlyQuotes", "I 1 10 20 1 2 3 4 5 6 7 8 9 10\n\"\"\nV 1 2 3 4\n", {"V 1 2 4 3 null null ?"}, {}},
    {"TextCutShort", "I 1 10 20 1 2\nтекст\n", {}, {"142 2:1/2", "105 2:1/1"}},
    {"Sign", "S 4 12 10 20 45.5 9\n", {"S 4 12 20 10 45.5 null null 9"}, {}},
    {"SignWrongKinds",
     "S x 12 y 20 45.5 01.01.2000 02.01.2000 3\n",
     {"S ? 12 20 ? 45.5 01.01.2000 02.01.2000 3"},
     {"103 1:8/2"}},
    {"MarkerLong", "M 1 2 3 4 5 10 20 01.01.2000\n", {"M 1 2 3 4 5 20 10 01.01.2000 null ?"}, {}},
    {"MarkerShort", "M 1 2 3 4 10.5 20.5 9\n", {"M ? 1 2 3 4 20.5 10.5 null null 9"}, {}},
    {"MarkerShortRealDatabase",
     "M 1 2 3 4 10.5 20.5 9.7 02.01.2000\n",
     {"M ? 1 2 3 4 20.5 10.5 null 02.01.2000 9"},
     {}},
    {"MarkerShortCutShort", "M 1 2 3 4 10.5 20.5\n", {}, {"142 2:1/2"}},
    {"MarkerFifthTokenAWord", "M 1 2 3 4 x 10 20\n", {"M 1 2 3 4 ? 20 10 null null ?"}, {"103 1:11/2"}},
    {"Terrain", "T 5 10 20 101.25 01.01.2000 01.01.2001 3\n", {"T 5 20 10 101.25 01.01.2000 01.01.2001 3"}, {}},
    {"ThreePoints", "F 1 1 2 3 4 5 6 7 8 9 4\n", {"F 1 2 1 3 5 4 6 8 7 9 4"}, {}},
    {"GeodeticWithVisiblePoints",
     "G 1 2 3 4 10 20 5 6 7 8\nE 12\nE 15 x\nE\nV 1 2 3 4\n",
     {"G 1 2 3 4 20 10 5 6 7 8 null null ? [12 15]", "V 1 2 4 3 null null ?"},
     {"103 3:6/2"}},
    {"GeodeticWithoutE",
     "G 1 2 3 4 10 20 5 6 7 8 9\nV 1 2 3 4\n",
     {"G 1 2 3 4 20 10 5 6 7 8 null null 9 []", "V 1 2 4 3 null null ?"},
     {}},
    {"DatesThatStandForNone",
     "V 1 2 3 4 01.01.9999 01.01.6000 5\nV 1 2 3 4 01.01.0001 02.01.9999\n",
     {"V 1 2 4 3 null null 5", "V 1 2 4 3 null 02.01.9999 ?"},
     {}},
    {"GarbageBetweenRecords",
     "V 1 2 3 4\nwhat 5\nV 6 2 3 4\n",
     {"V 1 2 4 3 null null ?", "V 6 2 4 3 null null ?"},
     {"105 2:1/1", "105 2:6/1"}},
    // Mended: a header keyword among the records is reported and its line passed over; the
    // records after it are still read.
    {"HeaderKeywordAmongRecords",
     "V 1 2 3 4\nREFERENCE 1 2\nV 6 2 3 4\n",
     {"V 1 2 4 3 null null ?", "V 6 2 4 3 null null ?"},
     {"105 2:1/2"}},
    // Numbers as the general tokenizer cuts them: a letter after one makes a word of it, a plus
    // sign or a leading point is no plain number but still one, a tab or two blanks are one, and
    // a first number past 32 bits is none.
    {"PointNumbersOfEveryForm",
     "V -1 2  -3.25 4.000000001 7\nV 1 2 +3 .5\nV 1\t2 3 4\nV 1 2 3x 4\nV 12345678901 2 3 4\n",
     {"V -1 2 4.000000001 -3.25 null null 7", "V 1 2 0.5 3 null null ?", "V 1 2 4 3 null null ?",
      "V 1 2 4 ? null null ?", "V ? 2 4 3 null null ?"},
     {"103 4:7/2"}},
    // More tokens than any layout, and reals where the layout has integers.
    {"PointLineLongerThanAnyLayout",
     "V 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\nV 1.5 2.5 3 4\n",
     {"V 1 2 4 3 null null 7", "V ? ? 4 3 null null ?"},
     {"103 1:13/2", "105 1:17/1", "105 1:19/1", "105 1:21/1", "105 1:24/1", "105 1:27/1", "105 1:30/1", "105 1:33/1",
      "105 1:36/1", "105 1:39/1", "105 1:42/1", "105 1:45/1", "103 2:7/2"}},
    {"LastLineWithoutLineEnd", "V 1 2 3 4", {"V 1 2 4 3 null null ?"}, {}},
    {"LastLineCutShort", "V 1 2 3", {}, {"142 2:1/2"}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, Q97RecordTest, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(Q97ReaderTest, HeaderByKeywordAndByNumber) {
  test::ErrorList errors;
  Q97Recorder reader(test::WriteText("header.q97",
                                     "BEGIN_MAP\n"
                                     "1 4500000 8500000\n"
                                     "DIMENSION 100 200\n"
                                     "NOMENCLATURE_LL K-9-1\n"
                                     "5 0.1 0.2 0.3\n"
                                     "EKNM 68134\n"
                                     "7 София\n"
                                     "EKNM_O 22\n"
                                     "11 Област\n"
                                     "NOTE_1 бележка\n"
                                     "99 anything\n"
                                     "END_MAP\n"
                                     "V 1 2 3 4\n"),
                     nullptr, &errors);
  reader.Execute();
  // The unknown number 99 is passed over without an error.
  EXPECT_EQ(errors.items, Lines{});
  EXPECT_EQ(reader.events, (Lines{"PreProcess", "PreProcessHeader", "PostProcessHeader", "PreProcessLayer",
                                  "V 1 2 4 3 null null ?", "PostProcessLayer", "PostProcess"}));
  // The line starting with 1 does the work of REFERENCE, and its first number is Y. DIMENSION has
  // the same order.
  EXPECT_EQ(reader.RefY, 4500000);
  EXPECT_EQ(reader.RefX, 8500000);
  EXPECT_EQ(reader.DimensionY, 100);
  EXPECT_EQ(reader.DimensionX, 200);
  // An exact comparison: the reader must parse "0.3" to the same double as the literal.
  EXPECT_EQ(reader.Tolerance3, 0.3);
  EXPECT_EQ(reader.Eknm, 68134);
  // Written in Windows-1251, the name must come back as UTF-8 to equal this literal.
  EXPECT_EQ(reader.EknmName, "София");
  EXPECT_EQ(reader.EknmO, 22);
  EXPECT_EQ(reader.EknmB, kMissingInt);
  EXPECT_EQ(reader.EknmBName, "Област");
  EXPECT_EQ(reader.Note1, "бележка");
}

TEST(Q97ReaderTest, HeaderFaults) {
  // REFERENCE with one number: 142 at the next line, the first number kept.
  Q97Run run = ReadQ97("MAP\nREFERENCE 5\nEKNM x\nEKNM_NAME\nEND\n");
  // MAP and END are accepted as the header's bounds, so neither is among the errors. A keyword
  // with no value at all is reported at column 0 of its own line.
  EXPECT_EQ(run.errors, (Lines{"142 3:1/2", "103 3:6/2", "103 4:0/2"}));
  EXPECT_EQ(run.refY, 5);
  EXPECT_EQ(run.refX, 0);
  // Without a record the layer hooks are not called.
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessHeader", "PostProcessHeader", "PostProcess"}));
  // No END_MAP: 105 at the first record, which is still read.
  run = ReadQ97("BEGIN_MAP\nREFERENCE 1 2\nV 1 2 3 4\n");
  EXPECT_EQ(run.errors, (Lines{"105 3:1/2"}));
  EXPECT_EQ(Records(run.events), (Lines{"V 1 2 4 3 null null ?"}));
  // The end of the file in place of END_MAP.
  run = ReadQ97("BEGIN_MAP\n");
  EXPECT_EQ(run.errors, (Lines{"105 2:1/2"}));
  // PostProcessHeader still comes when the header is ended by the end of the file.
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessHeader", "PostProcessHeader", "PostProcess"}));
}

TEST(Q97ReaderTest, NoHeaderAndStop) {
  Q97Run run = ReadQ97("L 1 2 3 4 5 6\n1 2\n");
  // The line record is delivered at the end of the file, with no further record needed to close
  // its vertices.
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessLayer", "L 1 2 3 4 ? 6 null null 5 [2 1]", "PostProcessLayer",
                               "PostProcess"}));
  EXPECT_EQ(run.refX, 0);
  test::ProgressLog progress;
  // The first question already answers "stop". The record read before it is kept, the second is
  // not delivered, and the closing hooks still run.
  progress.stopAfter = 1;
  run = ReadQ97("V 1 2 3 4\nV 5 2 3 4\n", &progress);
  EXPECT_EQ(run.events,
            (Lines{"PreProcess", "PreProcessLayer", "V 1 2 4 3 null null ?", "PostProcessLayer", "PostProcess"}));
}

}  // namespace q97_reader_test
}  // namespace formatbank
