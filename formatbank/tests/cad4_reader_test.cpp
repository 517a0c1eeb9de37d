// The CAD4 reader: the callback trace of a complete file, the header items, the records and their
// faults, floor blocks, the control block, the block order and the faults the reader mends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formatbank/tests/cad4_recorder.h"
#include "formatbank/tests/general_path.h"
#include "formatbank/tests/test_files.h"
#include "utils/cp1251.h"

namespace formatbank {
namespace cad4_reader_test {

using test::ReadCad4;
using Lines = std::vector<std::string>;

const std::string kHeader =
    "HEADER\nVERSION 4\nEKATTE 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nFIRM Фирма\n"
    "REFERENCE 4500000 8500000\nWINDOW 1 2 3 4\nCOORDTYPE 1, SYS, K3\nCONTENTS ALLK\nCOMMENT \"бележка\"\n"
    "END_HEADER\n";
const std::string kTable =
    "TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 20 0\nF BEG_DATE D 10 0\nF END_DATE D 10 0\n"
    "D 12,\"Ливада\",1.1.2000,\nEND_TABLE\n";

std::string InLayer(const std::string& body) {
  return kHeader + "LAYER CADASTER\n" + body + "END_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + kTable;
}

TEST(Cad4ReaderTest, CompleteFileGivesEveryCallbackInOrder) {
  const std::string text =
      kHeader +
      "LAYER CADASTER\n"
      "P 1 2 470.10 850.20 7.5 3 1.5 2.5 4 3.5 5 6 7 8 \"т\\\\\" 1.2.2001 0\n"
      "L 10 20 3 1.1.1999 0 55.5\n"
      "1 100.5 200.5 0 0 0; 2 101 201 1 2 3; \n"
      "S 5 6 10 20 100 1.5 0 0\n"
      "C 7 A12 300 400 2.3.2004 0\n"
      "20 21\n22\n"
      "T 1 2 50 60 2.5 0 0 100 LB\n"
      "\"Текст с \\\"кавички\\\"\"\n"
      "T 1 3 50 60 2.5 0 0 100 LB\n"
      "C 77 ABC \"12\"\n"
      "ET A 2\nEND_ET\n"
      "END_LAYER\n\n"
      "CONTROL CADASTER\nNUMBER_POINTS 1\nCONTUR_AREA A12 12.5\nCONTUR_NESTED A12 B1\nB2\nB3\n"
      "CONTUR_SURROUND B1 A12\nCONTUR_NEIGHBOURS A12 N1 N2\nCONTUR_CONFLICT A1 A2\nEND_CONTROL\n\n" +
      kTable;
  const test::Cad4Run run = ReadCad4(text);
  EXPECT_EQ(run.errors, Lines{});
  EXPECT_EQ(run.events,
            (Lines{"PreProcess",
                   "PreProcessHeader",
                   "VERSION 4",
                   "EKATTE 68134",
                   "NAME \"Карта\"",
                   "PROGRAM \"Test\"",
                   "DATE 01.02.2003",
                   "FIRM \"Фирма\"",
                   "REFERENCE 8500000 4500000",
                   "WINDOW 2 1 4 3",
                   "COORDTYPE 1 \"SYS\" \"K3\"",
                   "CONTENTS \"ALLK\"",
                   "COMMENT \"\"бележка\"\"",
                   "PostProcessHeader",
                   "PreProcessLayer \"CADASTER\"",
                   "P 1 2 850.2 470.1 7.5 3 1.5 2.5 4 3.5 5 6 7 8 \"т\\\" 01.02.2001 null \"CADASTER\"",
                   "L 10 20 3 01.01.1999 null 55.5 [1 200.5 100.5 0 0 0; 2 201 101 1 2 3] \"CADASTER\"",
                   "S 5 6 20 10 100 1.5 null null \"CADASTER\"",
                   "C 7 \"A12\" 400 300 02.03.2004 null [20 21 22] \"CADASTER\"",
                   "T 1 2 60 50 2.5 null null 100 \"LB\" \"Текст с \"кавички\"\" \"\" \"\" \"\" \"\" \"CADASTER\"",
                   "T 1 3 60 50 2.5 null null 100 \"LB\" \"\" \"C\" \"ABC\" \"12\" \"77\" \"CADASTER\"",
                   "ET 2 \"A\"",
                   "END_ET",
                   "PostProcessLayer \"CADASTER\"",
                   "PreProcessControl \"CADASTER\"",
                   "NUMBER_POINTS 1 \"CADASTER\"",
                   "CONTUR_AREA \"A12\" 12.5 \"CADASTER\"",
                   "CONTUR_NESTED \"A12\" [B1 B2 B3] \"CADASTER\"",
                   "CONTUR_SURROUND \"B1\" \"A12\" \"CADASTER\"",
                   "CONTUR_NEIGHBOURS \"A12\" [N1 N2] \"CADASTER\"",
                   "CONTUR_CONFLICT \"A1\" \"A2\"",
                   "PostProcessControl \"CADASTER\"",
                   "PreProcessTable \"MESTNOSTI\"",
                   "MESTNOSTI 12 \"Ливада\" 01.01.2000 null @45",
                   "PostProcessTable \"MESTNOSTI\"",
                   "PostProcess"}));
}

struct RecordCase {
  const char* body;
  Lines events;
  Lines errors;
};

TEST(Cad4ReaderTest, RecordsAndTheirFaults) {
  // The layer's first record stands on line 15 of the file.
  const RecordCase cases[] = {
      // Complete after the x; the rest of the values at their markers.
      {"P 5 12 470.10 850.20\nEND_ET\n",
       {"P 5 12 850.2 470.1 ? ? ? ? ? ? ? ? ? ? \"\" null null \"CADASTER\"", "END_ET"},
       {"142 16:1/1"}},
      {"P 5 12 470.10\nEND_ET\n", {"END_ET"}, {"142 16:1/2"}},
      // A time after a date is no date: reported, and the extra value after it skipped.
      {"P 1 2 3 4 5 6 7 8 9 10 11 12 13 14 \"x\" 1.1.2000 10:20 0\n",
       {"P 1 2 4 3 5 6 7 8 9 10 11 12 13 14 \"x\" 01.01.2000 null \"CADASTER\""},
       {"103 15:49/2", "105 15:55/1"}},
      {"P 1 2 3 4 5 6 7 8 9 10 11 12 13 14 x 0 0\n",
       {"P 1 2 4 3 5 6 7 8 9 10 11 12 13 14 \"x\" null null \"CADASTER\""},
       {"123 15:36/2"}},
      // The length of a line is optional; four values still give the record.
      {"L 1 2 3 0 0\nP 1 2 3 4 5 6 7 8 9 10 11 12 13 14 \"\" 0 0\n",
       {"L 1 2 3 null null ? [] \"CADASTER\"", "P 1 2 4 3 5 6 7 8 9 10 11 12 13 14 \"\" null null \"CADASTER\""},
       {}},
      {"L 1 2 3 0\nEND_ET\n", {"L 1 2 3 null null ? [] \"CADASTER\"", "END_ET"}, {"142 16:1/2"}},
      // Two of three values are both kept; a vertex of a number and one coordinate is dropped.
      {"L 1 2 3 0 0 5\n1 10 20 3 4; 2 11 21 0 0 0;\n3 12\n4 13 23 7\n",
       {"L 1 2 3 null null 5 [1 20 10 3 4 ?; 2 21 11 0 0 0; 4 23 13 7 ? ?] \"CADASTER\""},
       {"142 17:1/2"}},
      {"C 1 A 10 20\n101 102\n103\n", {"C 1 \"A\" 20 10 null null [101 102 103] \"CADASTER\""}, {"142 16:1/1"}},
      {"C 1 A 10\n101 102\nEND_ET\n", {"END_ET"}, {"142 16:1/2"}},
      {"S 1 2 3 4 5\nEND_ET\n", {"S 1 2 4 3 5 ? null null \"CADASTER\"", "END_ET"}, {"142 16:1/1"}},
      {"S 1 2 3 4 5 6 0 0 9\n", {"S 1 2 4 3 5 6 null null \"CADASTER\""}, {"105 15:19/1"}},
      // The text line is missing: the next T is read normally.
      {"T 1 2 3 4 5 0 0 7 LB\nT 1 3 3 4 5 0 0 7 LB\n\"б\"\n",
       {"T 1 3 4 3 5 null null 7 \"LB\" \"б\" \"\" \"\" \"\" \"\" \"CADASTER\""},
       {"142 16:1/2"}},
      // An unquoted free text passes; before a keyword it is reported.
      {"T 1 2 3 4 5 0 0 7 LB\nfree\n",
       {"T 1 2 4 3 5 null null 7 \"LB\" \"free\" \"\" \"\" \"\" \"\" \"CADASTER\""},
       {}},
      {"T 1 2 3 4 5 0 0 7 LB\nfree P 1 A \"b\"\n",
       {"T 1 2 4 3 5 null null 7 \"LB\" \"free\" \"P\" \"A\" \"b\" \"1\" \"CADASTER\""},
       {"123 16:6/1"}},
      // A record keyword where a number belongs abandons the record; the keyword starts the next.
      {"P 1 2 L 4 5\n", {"L 4 5 ? null null ? [] \"CADASTER\""}, {"103 15:7/2", "142 15:7/2", "142 16:1/2"}},
  };
  for (const RecordCase& c : cases) {
    const test::Cad4Run run = ReadCad4(InLayer(c.body));
    EXPECT_EQ(test::LayerEvents(run.events), c.events) << c.body;
    EXPECT_EQ(run.errors, c.errors) << c.body;
  }
}

// A file read with every record the general way.
test::Cad4Run ReadCad4General(const std::string& path) {
  test::ErrorList list;
  test::GeneralPath<test::Cad4Recorder> reader(path, nullptr, &list);
  reader.Execute();
  return {reader.events, reader.errors, list.items};
}

// The values of a record's first line are read where they stand when they are plain numbers or
// dates up to a blank or the line's end; whatever else stands there must still be cut and judged
// as before, with either line end, at the end of the file and by the general path.
TEST(Cad4ReaderTest, RecordValuesOfEveryForm) {
  const RecordCase cases[] = {
      {"S  1   2 3.5 4.25\t5 6 1.1.2000 31.12.2001   \n",
       {"S 1 2 4.25 3.5 5 6 01.01.2000 31.12.2001 \"CADASTER\""},
       {}},
      // A year of five digits is the last year; the same date text before it must not stand for it.
      {"S 1 2 3 4 5 6 1.1.2000 1.1.20001\nS 1 2 3 4 5 6 01.02.2000 1.1.2000\nS 1 2 3 4 5 6 01.01.2000 01.01.2001\n",
       {"S 1 2 4 3 5 6 01.01.2000 01.01.9999 \"CADASTER\"", "S 1 2 4 3 5 6 01.02.2000 01.01.2000 \"CADASTER\"",
        "S 1 2 4 3 5 6 01.01.2000 01.01.2001 \"CADASTER\""},
       {}},
      // A day that does not exist, text after a date or a number, and an integer for a date.
      {"S 1 2 3 4 5 6 31.02.2000 1.1.2000x\nS 1 2x 3y 4 5 6 2000 0\n",
       {"S 1 2 4 3 5 6 null null \"CADASTER\"", "S 1 ? 4 ? 5 6 null null \"CADASTER\""},
       {"103 15:15/2", "103 15:26/2", "103 16:5/2", "103 16:8/2", "103 16:17/2"}},
      // Long runs of digits in a date: a day is refused, a year becomes the last year.
      {"S 1 2 3 4 5 6 123456789012.1.2000 1.1.123456789012\n",
       {"S 1 2 4 3 5 6 null 01.01.9999 \"CADASTER\""},
       {"103 15:15/2"}},
      // Signs, a point without digits on one side, exponents and integers too long for 32 bits.
      {"S -1 +2 3. .5 1e5 -6 0 0\nS 1234567890 12345678901 1 2 3 4 0 0\n",
       {"S -1 2 0.5 ? ? -6 null null \"CADASTER\"", "S 1234567890 ? 2 1 3 4 null null \"CADASTER\""},
       {"103 15:9/2", "103 15:15/2", "103 16:14/2"}},
      // A byte below the blank ends a value as a blank would, but does not part two values.
      {"S 1\x01 2 3\x01\x02 4 5 6 0 0\nS 1 2\x01\x33 4 5 6 0 0\n",
       {"S 1 2 4 3 5 6 null null \"CADASTER\"", "S 1 ? 5 4 6 0 null null \"CADASTER\""},
       {"103 16:5/2", "142 17:1/1"}},
      // Quoted texts with commas and escapes, on the text line and as the fourth part of a bound text.
      {"T 1 2 3 4 5 0 0 7 LB\n\"a, b \\\"c\\\" \\\\\"\nT 1 2 3 4 5 0 0 7 LB\nC 1 A \"x, \\\"y\\\"\"\n",
       {"T 1 2 4 3 5 null null 7 \"LB\" \"a, b \"c\" \\\" \"\" \"\" \"\" \"\" \"CADASTER\"",
        "T 1 2 4 3 5 null null 7 \"LB\" \"\" \"C\" \"A\" \"x, \"y\"\" \"1\" \"CADASTER\""},
       {}},
      // A bound text that runs out of parts, and one whose parts run on past the line's end.
      {"T 1 2 3 4 5 0 0 7 LB\nC 1\nT 1 2 3 4 5 0 0 7 LB\nC\n5 A \"b\"\n",
       {"T 1 2 4 3 5 null null 7 \"LB\" \"\" \"C\" \"\" \"\" \"1\" \"CADASTER\"",
        "T 1 2 4 3 5 null null 7 \"LB\" \"\" \"C\" \"\" \"\" \"\" \"CADASTER\""},
       {"105 19:1/1", "105 19:3/1", "105 19:5/1"}},
  };
  for (const RecordCase& c : cases) {
    const std::string text = InLayer(c.body);
    std::string lf = text;
    std::erase(lf, '\r');
    const std::string lfPath = test::WriteBytes("lf.cad4", cp1251::encode(lf));
    for (const test::Cad4Run& run : {ReadCad4(text), test::ReadCad4File(lfPath), ReadCad4General(lfPath)}) {
      EXPECT_EQ(test::LayerEvents(run.events), c.events) << c.body;
      EXPECT_EQ(run.errors, c.errors) << c.body;
    }
  }
}

// A file that ends inside a record: what was read of it counts, and the layer, the control
// block and the tables it lacks are reported at the line after the last.
TEST(Cad4ReaderTest, RecordCutByTheEndOfTheFile) {
  const struct {
    const char* tail;
    Lines events;
    const char* errors;  // before the missing layer end, control block and tables
    int end;             // the line after the last
  } cases[] = {
      {"S 1 2 3 4 5 6 1.1.2000 2.2.2002", {"S 1 2 4 3 5 6 01.01.2000 02.02.2002 \"CADASTER\""}, "", 16},
      {"S 1 2 3 4", {}, "142 16:1/2", 16},
      {"L 1 2 3 1.1.2000 0 5\n1 10 20 0 0 0; 2 11 21",
       {"L 1 2 3 01.01.2000 null 5 [1 20 10 0 0 0; 2 21 11 ? ? ?] \"CADASTER\""},
       "",
       17},
      {"T 1 2 3 4 5 0 0 7 LB", {}, "142 16:1/2", 16},
      {"T 1 2 3 4 5 0 0 7 LB\n\"текст",
       {"T 1 2 4 3 5 null null 7 \"LB\" \"текст\" \"\" \"\" \"\" \"\" \"CADASTER\""},
       "",
       17},
  };
  for (const auto& c : cases) {
    const test::Cad4Run run =
        test::ReadCad4File(test::WriteBytes("cut.cad4", cp1251::encode(kHeader + "LAYER CADASTER\n" + c.tail)));
    Lines errors;
    if (*c.errors) errors.push_back(c.errors);
    for (const char* code : {"105", "102", "131"}) errors.push_back(code + (" " + std::to_string(c.end) + ":1/2"));
    EXPECT_EQ(test::LayerEvents(run.events), c.events) << c.tail;
    EXPECT_EQ(run.errors, errors) << c.tail;
  }
}

TEST(Cad4ReaderTest, FaultyFloorLineSkipsItsFloorBlockOnly) {
  const test::Cad4Run run =
      ReadCad4(InLayer("ET A 1\nP 1 1 1 1 1 1 1 1 1 1 1 1 1 1 \"\" 0 0\nEND_ET\n"
                       "ET B x\nP 2 2 2 2 2 2 2 2 2 2 2 2 2 2 \"\" 0 0\nT 1 2 3 4 5 0 0 7 LB\nC 7 A 1\nEND_ET\n"
                       "P 3 3 3 3 3 3 3 3 3 3 3 3 3 3 \"\" 0 0\nET\nP 4 4 4 4 4 4 4 4 4 4 4 4 4 4 \"\" 0 0\nEND_ET\n"));
  EXPECT_EQ(test::LayerEvents(run.events),
            (Lines{"ET 1 \"A\"", "P 1 1 1 1 1 1 1 1 1 1 1 1 1 1 \"\" null null \"CADASTER\"", "END_ET",
                   "P 3 3 3 3 3 3 3 3 3 3 3 3 3 3 \"\" null null \"CADASTER\""}));
  EXPECT_EQ(run.errors, (Lines{"103 18:6/2", "142 25:1/2"}));
}

TEST(Cad4ReaderTest, HeaderItems) {
  struct Case {
    const char* lines;
    Lines events;
    Lines errors;
  };
  const std::string rest =
      "EKATTE 1\nNAME n\nPROGRAM p\nDATE 1998\nFIRM f\nREFERENCE 470.5 850.25\nWINDOW 1 2 3 4\n"
      "COORDTYPE 1,SYS\nCONTENTS PART\nCOMMENT\n";
  const Case cases[] = {
      {"VERSION 3\n", {"VERSION 3"}, {}},
      {"VERSION 4.5\n", {"VERSION 4"}, {"108 2:9/2"}},
      {"VERSION x\n", {"VERSION 4"}, {"103 2:9/2", "108 2:9/2"}},
      {"VERSION 4\nVERSION 4\n", {"VERSION 4", "VERSION 4"}, {"107 14:1/1"}},
      // Each given before the EKATTE of every case, so repeated as well.
      {"VERSION 4\nEKATTE 123456\n", {"VERSION 4", "EKATTE 123456"}, {"106 3:8/1", "107 14:1/1"}},
      {"VERSION 4\nEKATTE -5\n", {"VERSION 4", "EKATTE -5"}, {"107 14:1/1"}},
  };
  for (const Case& c : cases) {
    const test::Cad4Run run = ReadCad4("HEADER\n" + std::string(c.lines) + rest +
                                       "END_HEADER\nLAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\n"
                                       "END_CONTROL\n" +
                                       kTable);
    Lines header;
    for (std::size_t i = 2; i < run.events.size() && run.events[i] != "PostProcessHeader"; ++i)
      header.push_back(run.events[i]);
    Lines expected = c.events;
    for (const char* e :
         {"EKATTE 1", "NAME \"n\"", "PROGRAM \"p\"", "DATE 30.12.1998", "FIRM \"f\"", "REFERENCE 850.25 470.5",
          "WINDOW 2 1 4 3", "COORDTYPE 1 \"SYS\" \"\"", "CONTENTS \"PART\"", "COMMENT \"\""})
      expected.push_back(e);
    EXPECT_EQ(header, expected) << c.lines;
    EXPECT_EQ(run.errors, c.errors) << c.lines;
  }
  // No NAME is no fault; no CONTENTS and COMMENT are warnings; a missing EKATTE value is too large.
  const test::Cad4Run run = ReadCad4(
      "HEADER\nVERSION 4\nEKATTE\nPROGRAM p\nDATE 1.1.2000\nFIRM f\nREFERENCE 1 2\nWINDOW 1 2 3 4\n"
      "COORDTYPE 1,SYS\nEND_HEADER\nLAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
      kTable);
  EXPECT_EQ(run.errors, (Lines{"103 3:1/2", "106 3:1/1", "140 10:1/1", "141 10:1/1"}));
}

// A map without a name or a firm is written with the word alone: the item is given, and empty. A
// file that does not say which program made it is faulty.
TEST(Cad4ReaderTest, AnEmptyNameOrFirmIsTheEmptyValue) {
  struct Case {
    const char* line;
    const char* event;  // nullptr: no callback
    Lines errors;
  };
  const Case cases[] = {
      {"NAME", "NAME \"\"", {}},  {"NAME   ", "NAME \"\"", {}},        {"FIRM", "FIRM \"\"", {}},
      {"FIRM ", "FIRM \"\"", {}}, {"PROGRAM", nullptr, {"104 5:0/2"}},
  };
  for (const Case& c : cases) {
    const std::string word = std::string(c.line).substr(0, 4);
    std::string header;
    for (const std::string& line : {std::string("VERSION 4"), std::string("EKATTE 1"), std::string("NAME n"),
                                    std::string("PROGRAM p"), std::string("FIRM f")})
      header += (line.rfind(word, 0) == 0 ? std::string(c.line) : line) + "\n";
    const test::Cad4Run run =
        ReadCad4("HEADER\n" + header +
                 "DATE 1.1.2000\nREFERENCE 1 2\nWINDOW 1 2 3 4\nCOORDTYPE 1,SYS\nCONTENTS ALLK\nCOMMENT\n"
                 "END_HEADER\nLAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
                 kTable);
    const auto given = std::find_if(run.events.begin(), run.events.end(),
                                    [&](const std::string& e) { return e.rfind(word + " ", 0) == 0; });
    if (c.event) {
      ASSERT_NE(given, run.events.end()) << c.line;
      EXPECT_EQ(*given, c.event) << c.line;
    } else {
      EXPECT_EQ(given, run.events.end()) << c.line;
    }
    EXPECT_EQ(run.errors, c.errors) << c.line;
  }
}

TEST(Cad4ReaderTest, BlockOrder) {
  struct Case {
    std::string text;
    Lines errors;
  };
  const std::string layer = "LAYER CADASTER\nP 1 2 3 4\nEND_LAYER\n";
  const Case cases[] = {
      // Without a header the layer is still read.
      {layer + "CONTROL CADASTER\nEND_CONTROL\n" + kTable, {"100 1:1/2", "142 3:1/1"}},
      {kHeader + "LAYER Cadaster\nEND_LAYER\nCONTROL Cadaster\nEND_CONTROL\n" + kTable, {"135 14:7/1"}},
      {kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL LESO\nEND_CONTROL\n", {"125 16:9/1", "131 18:1/2"}},
      {kHeader + "LAYER CADASTER\nEND_LAYER\n" + kTable, {"102 16:1/2"}},
      // A stray block is reported and skipped; the tables after it are still read.
      {kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\nCONTROL X\nNUMBER_POINTS 1\n" + kTable,
       {"105 18:1/2"}},
  };
  for (const Case& c : cases) {
    const test::Cad4Run run = ReadCad4(c.text);
    EXPECT_EQ(run.errors, c.errors) << c.text;
  }
  const test::Cad4Run run = ReadCad4(cases[4].text);
  EXPECT_EQ(run.events[run.events.size() - 3], "MESTNOSTI 12 \"Ливада\" 01.01.2000 null @24");
}

}  // namespace cad4_reader_test
}  // namespace formatbank
