// The CAD2 reader: the callback trace of a complete file, the header items, the C and T records
// with their 64-bit contour numbers and faults, the control items, the block order and the
// nineteen tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/cad2_tables.h"
#include "formatbank/tests/cad2_recorder.h"
#include "formatbank/tests/cad_header_case.h"

namespace formatbank {
namespace cad2_reader_test {

using test::HeaderCase;
using test::ReadCad2;
using Lines = std::vector<std::string>;

// Lines 1 to 11.
const std::string kHeader =
    "HEADER\nVERSION 2\nEKATTE 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nFIRM Фирма\n"
    "REFERENCE 4500000 8500000\nWINDOW 1 2 3 4\nCOORDTYPE 1, SYS\nEND_HEADER\n";
// A valid table with a single row. The header and layer cases end with it, because a file without
// tables gets error 131 at its end.
const std::string kTable = "TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 20 0\nD 12,\"Ливада\"\nEND_TABLE\n";

std::string InLayer(const std::string& body, const std::string& layer = "CADASTER") {
  return kHeader + "LAYER " + layer + "\n" + body + "END_LAYER\nCONTROL " + layer + "\nEND_CONTROL\n" + kTable;
}

// The whole trace is compared, so an extra, missing or misplaced callback fails as well as a wrong
// value. Two oddities of the input pass without an error: the 1.5 at the end of the S line arrives
// as the integer 1, and the angle left out of the second T record arrives as missing, shown as ?.
TEST(Cad2ReaderTest, CompleteFileGivesEveryCallbackInOrder) {
  const std::string text = kHeader +
                           "LAYER CADASTER\n"
                           "P 1 2 470.10 850.20 7.5 3 4\n"
                           "L 10 20 3 55.5\n"
                           "1 100.5 200.5 0; 2 101 201 1;\n"
                           "S 5 6 10 20 100 1.5\n"
                           "C 33 12345678901 10.5 20.25\n"
                           "20 21\n22\n"
                           "T 1 2 50 60 100\n"
                           "\"Текст с \\\"кавички\\\"\"\n"
                           "T 1 3 50 60\n"
                           "C 77 ABC \"12\"\n"
                           "END_LAYER\n"
                           "CONTROL CADASTER\nNUMBER_POINTS 1\nNUMBER_CONTURS 1\nCONTUR_AREA 12345678901 12.5\n"
                           "CONTUR_NESTED 12345678901 2\n3\n-4\n"
                           "CONTUR_SURROUND 2 12345678901\nCONTUR_NEIGHBOURS 7 8 9\nEND_CONTROL\n" +
                           kTable;
  const test::Cad2Run run = ReadCad2(text);
  EXPECT_EQ(run.errors, Lines{});
  EXPECT_EQ(run.reported, Lines{});
  const Lines expected = {
      "PreProcess",
      "PreProcessHeader",
      "VERSION 2",
      "EKATTE 68134",
      "NAME \"Карта\"",
      "PROGRAM \"Test\"",
      "DATE 01.02.2003",
      "FIRM \"Фирма\"",
      "REFERENCE 8500000 4500000",
      "WINDOW 2 1 4 3",
      "COORDTYPE 1 \"SYS\"",
      "PostProcessHeader",
      "PreProcessLayer \"CADASTER\"",
      "P 1 2 850.2 470.1 7.5 3 4 \"CADASTER\"",
      "L 10 20 3 55.5 [1 200.5 100.5 0; 2 201 101 1] \"CADASTER\"",
      "S 5 6 20 10 100 1 \"CADASTER\"",
      // The number of eleven digits whole, the coordinates second first.
      "C 33 12345678901 20.25 10.5 [20 21 22] \"CADASTER\"",
      "T 1 2 60 50 100 \"Текст с \"кавички\"\" \"\" \"\" \"\" ? \"CADASTER\"",
      "T 1 3 60 50 ? \"\" \"C\" \"ABC\" \"12\" 77 \"CADASTER\"",
      "PostProcessLayer \"CADASTER\"",
      "PreProcessControl \"CADASTER\"",
      "NUMBER_POINTS 1 \"CADASTER\"",
      "NUMBER_CONTURS 1 \"CADASTER\"",
      "CONTUR_AREA 12345678901 12.5 \"CADASTER\"",
      "CONTUR_NESTED 12345678901 [2 3 -4] \"CADASTER\"",
      "CONTUR_SURROUND 2 12345678901 \"CADASTER\"",
      "CONTUR_NEIGHBOURS 7 [8 9] \"CADASTER\"",
      "PostProcessControl \"CADASTER\"",
      "PreProcessTable \"MESTNOSTI\"",
      "MESTNOSTI 12 \"Ливада\" @37",
      "PostProcessTable \"MESTNOSTI\"",
      "PostProcess",
  };
  EXPECT_EQ(run.events, expected);
}

// Adds nothing to the shared fixture but a name: googletest ties TEST_P and
// INSTANTIATE_TEST_SUITE_P together by the fixture's class, so the CAD2 cases form a suite of
// their own.
class Cad2HeaderTest : public test::HeaderCaseTest {};

// The table follows the header under test so that the end of the file adds no error of its own to
// the expected ones.
TEST_P(Cad2HeaderTest, ItemsAndErrors) { ExpectCase(ReadCad2(FileWith(kTable))); }

// The valid items after VERSION. EKATTE has to stay first and nine characters long with its line
// break, because cases replace it by taking substr(9).
const std::string kItems =
    "EKATTE 1\nNAME n\nPROGRAM p\nDATE 1.1.2000\nFIRM f\nREFERENCE 1 2\nWINDOW 1 2 3 4\nCOORDTYPE 1,S\n";
// What kItems delivers, one event for each line in the same order. Cases that replace EKATTE skip
// the first entry with begin() + 1, so the two constants must change together.
const Lines kItemEvents = {"EKATTE 1",   "NAME \"n\"",    "PROGRAM \"p\"",  "DATE 01.01.2000",
                           "FIRM \"f\"", "REFERENCE 2 1", "WINDOW 2 1 4 3", "COORDTYPE 1 \"S\""};

// Puts one event before the others. The list is taken by value, so the shared kItemEvents stays
// unchanged, and calls can be nested to put several in front.
Lines With(std::string first, Lines rest) {
  rest.insert(rest.begin(), std::move(first));
  return rest;
}

INSTANTIATE_TEST_SUITE_P(
    Items, Cad2HeaderTest,
    testing::Values(
        HeaderCase{"VersionThree", "VERSION 3\n" + kItems, With("VERSION 3", kItemEvents), {}},
        HeaderCase{"OtherVersionIsTwo", "VERSION 2.5\n" + kItems, With("VERSION 2", kItemEvents), {"108 2:9/2"}},
        HeaderCase{
            "WordForVersion", "VERSION x\n" + kItems, With("VERSION 2", kItemEvents), {"103 2:9/2", "108 2:9/2"}},
        HeaderCase{"EkatteOfSixDigits",
                   "VERSION 2\nEKATTE 123456\n" + kItems.substr(9),
                   With("VERSION 2", With("EKATTE 123456", Lines(kItemEvents.begin() + 1, kItemEvents.end()))),
                   {"106 3:8/1"}},
        HeaderCase{"NegativeEkatte",
                   "VERSION 2\nEKATTE -5\n" + kItems.substr(9),
                   With("VERSION 2", With("EKATTE -5", Lines(kItemEvents.begin() + 1, kItemEvents.end()))),
                   {}},
        HeaderCase{"NameIsOptional",
                   "VERSION 2\nEKATTE 1\nPROGRAM p\nDATE 1.1.2000\nFIRM f\n"
                   "REFERENCE 1 2\nWINDOW 1 2 3 4\nCOORDTYPE 1,S\n",
                   {"VERSION 2", "EKATTE 1", "PROGRAM \"p\"", "DATE 01.01.2000", "FIRM \"f\"", "REFERENCE 2 1",
                    "WINDOW 2 1 4 3", "COORDTYPE 1 \"S\""},
                   {}},
        HeaderCase{"RepeatedVersion",
                   "VERSION 2\nVERSION 2\n" + kItems,
                   With("VERSION 2", With("VERSION 2", kItemEvents)),
                   {"107 12:1/1"}},
        HeaderCase{
            "MissingItems",
            "NAME n\n",
            {"NAME \"n\""},
            {"109 3:1/1", "138 3:1/1", "111 3:1/1", "112 3:1/1", "114 3:1/1", "115 3:1/1", "116 3:1/1", "120 3:1/1"}}),
    test::HeaderCaseName);

struct RecordCase {
  const char* name;
  std::string body;  // the records of a CADASTER layer, from line 13 on
  Lines events;      // the layer's callbacks
  Lines errors;
};

class Cad2RecordTest : public testing::TestWithParam<RecordCase> {};

// Callbacks are compared for the layer only, but errors for the whole file, so the frame that
// InLayer builds must read without any.
TEST_P(Cad2RecordTest, CallbacksAndErrors) {
  const RecordCase& c = GetParam();
  const test::Cad2Run run = ReadCad2(InLayer(c.body));
  EXPECT_EQ(test::LayerEvents(run.events), c.events);
  EXPECT_EQ(run.errors, c.errors);
}

// A record cut short delivers nothing, and its error 142 stands at the start of the following
// line, 14:1, not on the short line itself. A bad value inside a complete record is delivered as
// missing instead, and surplus values are reported one by one, at columns 14 and 16, while the
// record still arrives. For a bad bound number the position is column 9, the quoted bound, though
// the x is in column 3.
INSTANTIATE_TEST_SUITE_P(
    Records, Cad2RecordTest,
    testing::Values(
        // Mended: the record after a short C line is read whole.
        RecordCase{
            "ShortContourLine", "C 33 5 10\nP 1 2 3 4 5 6 7\n", {"P 1 2 4 3 5 6 7 \"CADASTER\""}, {"142 14:1/2"}},
        RecordCase{"ExtraValuesOnContourLine",
                   "C 33 5 10 20 x y\n1\n",
                   {"C 33 5 20 10 [1] \"CADASTER\""},
                   {"105 13:14/1", "105 13:16/1"}},
        RecordCase{"BadContourNumber",
                   "C 33 x 10 20\n1 y\n",
                   {"C 33 ? 20 10 [1 ?] \"CADASTER\""},
                   {"103 13:6/2", "103 14:3/2"}},
        RecordCase{"TextLineMissing",
                   "T 1 2 3 4\nT 5 6 7 8\n\"a\"\n",
                   {"T 5 6 8 7 ? \"a\" \"\" \"\" \"\" ? \"CADASTER\""},
                   {"142 14:1/2"}},
        RecordCase{"UnquotedFreeText", "T 1 2 3 4\nabc\n", {"T 1 2 4 3 ? \"abc\" \"\" \"\" \"\" ? \"CADASTER\""}, {}},
        RecordCase{"FreeTextBeforeKeyword",
                   "T 1 2 3 4\nabc C 77 ABC \"12\"\n",
                   {"T 1 2 4 3 ? \"abc\" \"C\" \"ABC\" \"12\" 77 \"CADASTER\""},
                   {"123 14:5/1"}},
        RecordCase{"BoundNumberIsAWord",
                   "T 1 2 3 4\nC x ABC \"12\"\n",
                   {"T 1 2 4 3 ? \"\" \"C\" \"ABC\" \"12\" ? \"CADASTER\""},
                   {"103 14:9/2"}},
        RecordCase{"AngleIsAWord",
                   "T 1 2 3 4 w\n\"t\"\n",
                   {"T 1 2 4 3 ? \"t\" \"\" \"\" \"\" ? \"CADASTER\""},
                   {"103 13:11/2"}},
        RecordCase{
            "ShortTextLine", "T 1 2 3\n\"t\"\nP 1 2 3 4 5 6 7\n", {"P 1 2 4 3 5 6 7 \"CADASTER\""}, {"142 14:1/2"}},
        // No floor blocks: ET ends the layer block.
        RecordCase{"FloorLineEndsTheLayer",
                   "P 1 2 3 4 5 6 7\nET A 2\n",
                   {"P 1 2 4 3 5 6 7 \"CADASTER\""},
                   {"105 14:1/2", "102 14:1/2", "105 14:1/2"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(Cad2ReaderTest, LayerNamesAreComparedExactly) {
  for (const char* name : {"CADASTER", "REGPLAN", "POCHKATEG"})
    EXPECT_EQ(ReadCad2(InLayer("P 1 2 3 4 5 6 7\n", name)).errors, Lines{}) << name;
  const test::Cad2Run run = ReadCad2(InLayer("P 1 2 3 4 5 6 7\n", "cadaster"));
  EXPECT_EQ(run.errors, Lines{"135 12:7/1"});
  EXPECT_EQ(test::LayerEvents(run.events), Lines{"P 1 2 4 3 5 6 7 \"cadaster\""});
}

TEST(Cad2ReaderTest, BlockOrder) {
  // A file that begins with its layer still reads it; one without tables says so at the end.
  const test::Cad2Run noHeader =
      ReadCad2("LAYER CADASTER\nP 1 2 3 4 5 6 7\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n");
  EXPECT_EQ(test::LayerEvents(noHeader.events), Lines{"P 1 2 4 3 5 6 7 \"CADASTER\""});
  EXPECT_EQ(noHeader.errors, (Lines{"100 1:1/2", "131 6:1/2"}));
}

// A table block as the writer declares it, with its rows.
std::string Block(const std::string& name, const std::string& rows) {
  std::string text = "TABLE " + name + '\n';
  const std::vector<std::string> lines = CadTemplateLines(Cad2Tables());
  // In the template a table is a line with its name and =, followed by its field lines up to an
  // empty line or the end. Matching the = as well keeps a name from finding a longer one that
  // starts with it. A name that is not found gives a block without field lines.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(name + '=', 0) == 0)
      for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) text += lines[k] + '\n';
  return text + rows + "END_TABLE\n";
}

// The table callbacks and the errors of a file of these blocks.
test::Cad2Run ReadTables(const std::string& blocks) {
  test::Cad2Run run = ReadCad2(kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + blocks);
  Lines rows;
  // Only row events carry a line number after " @", which is how they are told from the rest. Test
  // values must therefore not contain that text.
  for (const std::string& e : run.events)
    if (e.find(" @") != std::string::npos) rows.push_back(e);
  run.events = rows;
  return run;
}

TEST(Cad2TablesTest, EveryTableDeliversItsRow) {
  // IMOTI numbers its values by position, so two exchanged fields would show. The identifiers of
  // eleven digits, and the negative one in PRIMESTA, check that 64-bit fields are not cut to an
  // int.
  const std::pair<const char*, const char*> kRows[] = {
      {"IMOTI", "D 1,2,3,4,5,\"6\",\"Ъ7\""},
      {"SOBSTVENOST", "D 1,2,3,\"P\",5,\"N\",1.2.2003,8,9,\"T\",\"R\",\"D\",\"M\",14.5"},
      {"PERSONS", "D \"P\",1,\"Иван\",3,4,5,6,\"7\",\"8\",\"9\",\"10\",\"11\",T"},
      {"SGRADI", "D 1,2,3,1998,5,6"},
      {"ULIC", "D 1,\"ул\",\"Витоша\""},
      {"ZEMIMOTI", "D 1,2,3"},
      {"OGRPIMO", "D 1,2"},
      {"SERVITUTI", "D 1,2,3,4.5,5.5,\"N\",1.2.2003,\"I\""},
      {"MESTNOSTI", "D 1,\"M\""},
      {"CADRAJON", "D 1,1000,\"R\",4"},
      {"REGCONTURI", "D 12345678901,2,3,4,5,6"},
      {"CODMER", "D 1,\"C\""},
      {"ZAPOVEDI", "D 1,\"Z\",1.2.2003,\"I\""},
      {"PRIMESTA", "D 12345678901,-9876543210,3,1,\"N\",1.2.2003,\"I\""},
      {"REGRAJON", "D 1,1000,\"R\",4"},
      {"OTREGDANE", "D 12345678901,2"},
      {"SECHENIA", "D 12345678901,2,3.25"},
      {"KATEGORIA", "D 1,2"},
      {"IMOTKATEG", "D 1,2,3,4.5"},
  };
  std::string blocks;
  for (const auto& [name, row] : kRows) blocks += Block(name, std::string(row) + '\n');
  const test::Cad2Run run = ReadTables(blocks);
  EXPECT_EQ(run.errors, Lines{});
  const Lines expected = {
      "IMOTI 1 2 3 4 5 \"6\" \"Ъ7\" @23",
      "SOBSTVENOST 1 2 3 \"P\" 5 \"N\" 01.02.2003 8 9 \"T\" \"R\" \"D\" \"M\" 14.5 @40",
      "PERSONS \"P\" 1 \"Иван\" 3 4 5 6 \"7\" \"8\" \"9\" \"10\" \"11\" T @56",
      "SGRADI 1 2 3 30.12.1998 5 6 @65",
      "ULIC 1 \"ул\" \"Витоша\" @71",
      "ZEMIMOTI 1 2 3 @77",
      "OGRPIMO 1 2 @82",
      "SERVITUTI 1 2 3 4.5 5.5 \"N\" 01.02.2003 \"I\" @93",
      "MESTNOSTI 1 \"M\" @98",
      "CADRAJON 1 1000 \"R\" 4 @105",
      "REGCONTURI 12345678901 2 3 4 5 6 @114",
      "CODMER 1 \"C\" @119",
      "ZAPOVEDI 1 \"Z\" 01.02.2003 \"I\" @126",
      "PRIMESTA 12345678901 -9876543210 3 1 \"N\" 01.02.2003 \"I\" @136",
      "REGRAJON 1 1000 \"R\" 4 @143",
      "OTREGDANE 12345678901 2 @148",
      "SECHENIA 12345678901 2 3.25 @154",
      "KATEGORIA 1 2 @159",
      "IMOTKATEG 1 2 3 4.5 @166",
  };
  EXPECT_EQ(run.events, expected);
}

TEST(Cad2TablesTest, FaultsOfRowsAndNames) {
  // A faulty key field rejects the row, wherever it stands; SERVITUTI has none, so its faulty
  // value passes as missing; an empty FLAG and an empty date pass their empty values.
  const test::Cad2Run run =
      ReadTables(Block("IMOTKATEG", "D 1,x,3,4.5\n") + Block("SERVITUTI", "D x,2,3,,,\"\",,\"\"\n") +
                 Block("PERSONS", "D \"P\",1,\"N\",3,4,5,6,\"7\",\"8\",\"9\",\"10\",\"11\",\n") +
                 "TABLE imoti\nF IDENT N 9 0 1\nD 1\nEND_TABLE\n");
  EXPECT_EQ(run.events, (Lines{"SERVITUTI ? 2 3 ? ? \"\" null \"\" @31",
                               "PERSONS \"P\" 1 \"N\" 3 4 5 6 \"7\" \"8\" \"9\" \"10\" \"11\" F @47"}));
  // The x in IMOTKATEG gives two errors at the same place, 103 for the value and 136 with the
  // rejected row; the x in SERVITUTI gives 103 alone, as its row is delivered. The lower-case
  // imoti is reported once, at its name, and the row below it brings neither a callback nor a
  // further error.
  EXPECT_EQ(run.errors, (Lines{"103 21:5/1", "136 21:5/2", "103 32:3/1", "134 50:7/2"}));
}

}  // namespace cad2_reader_test
}  // namespace formatbank
