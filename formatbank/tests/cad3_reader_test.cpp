// The CAD3 reader: the callback trace of a complete file, its records and their faults, its
// tables, and the faults it mends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/tests/cad3_recorder.h"

namespace formatbank {
namespace cad3_reader_test {

using test::ReadCad3;
using Lines = std::vector<std::string>;

const std::string kHeader =
    "HEADER\nVERSION 3\nEKATTE 68134\nNAME Карта\nPROGRAM Test\nDATE 1998\nFIRM Фирма\n"
    "REFERENCE 4500000 8500000\nWINDOW 1 2 3 4\nCOORDTYPE 1, БГС\nEND_HEADER\n";
// Closes the texts with one small valid table, so that an expected error list holds only the
// faults of the layer.
const std::string kTable = "TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 20 0\nD 12,\"Ливада\"\nEND_TABLE\n";

// Wraps the body in a complete file. It always adds its own END_LAYER, so a body that already
// closes the layer leaves this one over, and it is reported as error 105.
std::string InLayer(const std::string& body) {
  return kHeader + "LAYER CADASTER\n" + body + "END_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + kTable;
}

TEST(Cad3ReaderTest, CompleteFileGivesEveryCallbackInOrder) {
  // Holds the forms that spread over lines: two vertices on one line, contour lines on two, and a
  // nested list that goes on with B2. The second T has no direction and takes an item line in
  // place of a text.
  const std::string text = kHeader +
                           "LAYER SHEMI\n"
                           "ET B12 2\n"
                           "P 1 2 12.5 30.25 7.5 3 4\n"
                           "L 10 1 2 5.5\n1 100.5 200.5 1; 2 101 201 2\n"
                           "S 5 6 10 20 0 45.7\n"
                           "C 7 A12 300 400\n10 11\n12\n"
                           "T 1 2 50 60 99.9\n\"Текст\"\n"
                           "T 1 3 50 60\nC A12 ABC \"12 м\"\n"
                           "END_ET\nEND_LAYER\n\n"
                           "CONTROL SHEMI\nNUMBER_POINTS 1\nCONTUR_AREA A12 12.5\nCONTUR_NESTED A12 B1\nB2\n"
                           "CONTUR_SURROUND B1 A12\nCONTUR_NEIGHBOURS A12 N1\nEND_CONTROL\n" +
                           kTable;
  const test::Cad3Run run = ReadCad3(text);
  EXPECT_EQ(run.errors, Lines{});
  // The trace shows what the reader changes: each coordinate pair is turned round, so WINDOW 1 2 3
  // 4 gives 2 1 4 3, a bare year becomes 30.12.1998, and the scale 45.7 and direction 99.9 are cut
  // to 45 and 99. The direction left out arrives as 2147483647 and prints as digits, not as a
  // question mark.
  EXPECT_EQ(run.events, (Lines{"PreProcess",
                               "PreProcessHeader",
                               "VERSION 3",
                               "EKATTE 68134",
                               "NAME \"Карта\"",
                               "PROGRAM \"Test\"",
                               "DATE 30.12.1998",
                               "FIRM \"Фирма\"",
                               "REFERENCE 8500000 4500000",
                               "WINDOW 2 1 4 3",
                               "COORDTYPE 1 \"БГС\"",
                               "PostProcessHeader",
                               "PreProcessLayer \"SHEMI\"",
                               "ET 2 \"B12\"",
                               "P 1 2 30.25 12.5 7.5 3 4 \"SHEMI\"",
                               "L 10 1 2 5.5 [1 200.5 100.5 1; 2 201 101 2] \"SHEMI\"",
                               "S 5 6 20 10 0 45 \"SHEMI\"",
                               "C 7 \"A12\" 400 300 [10 11 12] \"SHEMI\"",
                               "T 1 2 60 50 99 \"Текст\" \"\" \"\" \"\" \"\" \"SHEMI\"",
                               "T 1 3 60 50 2147483647 \"\" \"C\" \"ABC\" \"12 м\" \"A12\" \"SHEMI\"",
                               "END_ET",
                               "PostProcessLayer \"SHEMI\"",
                               "PreProcessControl \"SHEMI\"",
                               "NUMBER_POINTS 1 \"SHEMI\"",
                               "CONTUR_AREA \"A12\" 12.5 \"SHEMI\"",
                               "CONTUR_NESTED \"A12\" [B1 B2] \"SHEMI\"",
                               "CONTUR_SURROUND \"B1\" \"A12\" \"SHEMI\"",
                               "CONTUR_NEIGHBOURS \"A12\" [N1] \"SHEMI\"",
                               "PostProcessControl \"SHEMI\"",
                               "PreProcessTable \"MESTNOSTI\"",
                               "MESTNOSTI 12 \"Ливада\" @38",
                               "PostProcessTable \"MESTNOSTI\"",
                               "PostProcess"}));
}

TEST(Cad3ReaderTest, RecordsAndTheirFaults) {
  struct Case {
    const char* body;
    Lines events;
    // Each entry starts with the error code, then line and column counted from 1: 103 13:11 is the
    // x of T 1 2 3 4 x.
    Lines errors;
  };
  // The layer's first record stands on line 13 of the file.
  const Case cases[] = {
      {"C 1 A 10\n5 6\nEND_ET\n", {"END_ET"}, {"142 14:1/2"}},
      {"C 1 A 10 20 x\n5\n", {"C 1 \"A\" 20 10 [5] \"CADASTER\""}, {"105 13:13/1"}},
      // A wrong direction is missing, never cut; the text line is still read.
      {"T 1 2 3 4 x\n\"a\"\n", {"T 1 2 4 3 2147483647 \"a\" \"\" \"\" \"\" \"\" \"CADASTER\""}, {"103 13:11/2"}},
      {"T 1 2 3\n\"a\"\n", {}, {"142 14:1/2"}},
      // The second END_LAYER is the one that closes every case.
      {"T 1 2 3 4 5\nEND_LAYER\n", {}, {"142 14:1/2", "105 15:1/1"}},
      {"T 1 2 3 4 5\nfree C 7 W tail\n",
       {"T 1 2 4 3 5 \"free\" \"C\" \"W\" \"tail\" \"7\" \"CADASTER\""},
       {"123 14:6/1", "123 14:12/1"}},
      // A faulty ET line still opens its floor block.
      {"ET B x\nEND_ET\n", {"ET ? \"B\"", "END_ET"}, {"103 13:6/2"}},
      // What follows END_LAYER is skipped, never read into the layer it closed.
      {"END_LAYER\nP 1 2 3 4 5 6 7\n",
       {},
       {"105 14:1/1", "105 14:3/1", "105 14:5/1", "105 14:7/1", "105 14:9/1", "105 14:11/1", "105 14:13/1",
        "105 14:15/1", "105 15:1/1"}},
  };
  for (const Case& c : cases) {
    const test::Cad3Run run = ReadCad3(InLayer(c.body));
    // LayerEvents leaves out the header, control and table events that InLayer adds to every case.
    // The body is printed on failure, since the cases have no names.
    EXPECT_EQ(test::LayerEvents(run.events), c.events) << c.body;
    EXPECT_EQ(run.errors, c.errors) << c.body;
  }
}

TEST(Cad3ReaderTest, Tables) {
  struct Case {
    std::string block;
    Lines events;
    Lines errors;
  };
  // The empty SROK between two commas must read as null without moving DOCIDENT. The last block
  // has no F lines, so it gives no row, only error 134 at the table name.
  const Case cases[] = {
      // A right of a 13-digit kind keeps its value.
      {"TABLE PRAVA\nF IDENT C 17 0 1\nF VIDS S 13 0 2\nF PERSON C 13 0 3 PERSONS\nF NVIDD S 3 0 2\n"
       "F DOCNOM C 10 0\nF DOCDATE D 10 0\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nF PARTIDA C 17 0\nF DOCTOM C 6 0\n"
       "F DOCREG C 6 0\nF DOCDEL C 6 0\nF DOCIZD S 4 0 3 IZDATELI\nF PLDOC N 11 3\nF PRAVOVID S 2 0 2\n"
       "F SROK D 10 0\nF DOCIDENT C 30 0\n"
       "D \"1\",1234567890123,\"P\",1,\"N\",1.1.2000,1,1.5,\"\",\"\",\"\",\"\",4,10.25,2,,\"D\"\nEND_TABLE\n",
       {"PRAVA \"1\" 1234567890123 \"P\" 1 \"N\" 01.01.2000 1 1.5 \"\" \"\" \"\" \"\" 4 10.25 2 null \"D\" @33"},
       {}},
      // SCALE of CADRAJON is an integer; its orders are named ZAPOVEDI as written.
      {"TABLE CADRAJON\nF NOMRAJON S 3 0 1\nF SCALE N 5 0\nF IMERAJON C 20 0\nF CODZAP S 4 0 3 ZAPOVEDI\n"
       "D 1,1000,\"Р\",2\nEND_TABLE\n",
       {"CADRAJON 1 1000 \"Р\" 2 @20"},
       {}},
      {"TABLE POZEMLIMOTI\nEND_TABLE\n", {}, {"134 16:7/2"}},
  };
  for (const Case& c : cases) {
    const test::Cad3Run run =
        ReadCad3(kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + c.block);
    // Only row events carry an @, so this picks them out of the whole trace; a header or layer
    // value with that sign would be picked up as well.
    Lines rows;
    for (const std::string& e : run.events)
      if (e.find('@') != std::string::npos) rows.push_back(e);
    EXPECT_EQ(rows, c.events) << c.block;
    EXPECT_EQ(run.errors, c.errors) << c.block;
  }
}

}  // namespace cad3_reader_test
}  // namespace formatbank
