// Table blocks of a ZEM file: row values by field kind, malformed and missing values, structure
// lines, the version-dependent structures, and one row of each of the 28 tables.
#include <gtest/gtest.h>

#include "formatbank/tests/zem_run.h"

namespace formatbank {
namespace zem_tables_test {

using test::Only;
using Lines = std::vector<std::string>;

// A file of the given version whose table block begins on line 20.
std::string WithTable(const char* version, const std::string& table) {
  Lines header = test::HeaderLines();
  // Index 1 is the VERSION line; replacing it in place leaves the line count as it was.
  header[1] = std::string("VERSION ") + version;
  return test::Join(header) + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + table;
}

// The block is left open so that cases can add rows, a second TABLE line or nothing. NULIC is the
// key field, five digits wide, and TYPE takes four characters; the cases on width go just past
// these limits.
const char* kUlic = "TABLE ULIC\nF NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\n";  // rows from line 24
const char* kPodotdeli =
    "TABLE PODOTDELI\nF IDENT N 8 0 1\nF DL C 2 0 2\nF OTDEL S 4 0\nF PODOTDEL C 4 0\nF VT S 1 0 2\n"
    "F VIDGORA S 1 0 2\nF VIDPOD S 2 0 2\nF PROIZHOD S 1 0 2\nF PREDNA S 2 0 2\nF DVID S 3 0 2\nF WASR N 4 0\n"
    "F WISO N 3 0\nF DIAM N 3 0\nF ZAPAS N 9 0\nF DOCAREA N 8 1\n";  // rows from line 36
// The fifteen fields of a version 3 file. Version 2 has a sixteenth, ZAKON, and other decimals for
// STOJNOST and DANOCENKA, so the same text serves as a correct structure in one case and a
// differing one in another.
const char* kZemimotiOld =
    "TABLE ZEMIMOTI\nF IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF KAT C 2 0\nF WTYPE C 1 0 2\n"
    "F MESTNOST C 4 0 3 MESTNOSTI\nF DATATYPE C 3 0 2\nF VAVOD B 1 0\nF REGDATE D 10 0\nF ENDDATE D 10 0\n"
    "F STOJNOST N 9 0\nF DANOCENKA N 9 0\nF PREMAH C 1 0 2\nF PROM C 10 0\nF TYPRAZP C 2 0 2\n";  // rows from 36

// One table block with all it should produce. Errors read as code, line:column and a last number,
// with line and column counted from 1: "105 24:13/1" points at the 9 in D 1,"a","b",9,8. Events
// end in @ and the row's line counted from 0, so the same row is @23. A missing number is shown as
// ? and a missing date as null.
struct TableCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  const char* version;
  // Holds its own END_TABLE line unless its absence is what the case is about.
  std::string table;
  Lines events;  // table hooks and rows
  // The complete list in order of appearance; an empty list demands that the file gives no error.
  Lines errors;
};

// ctest names the case by this.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ZemTableTest : public testing::TestWithParam<TableCase> {};

// The header and layer around the table are read too, but their events are filtered out, while
// their errors are not: a fault in the shared lines would fail every case.
TEST_P(ZemTableTest, RowsAndErrors) {
  const TableCase& c = GetParam();
  const test::ZemRun run = test::ReadZem(WithTable(c.version, c.table));
  // A case for a table not named here would lose its rows from the comparison, so its name has to
  // be added to this list along with the case.
  EXPECT_EQ(Only(run.events, {"PreProcessTable", "PostProcessTable", "ULIC", "PODOTDELI", "ZEMIMOTI", "IMOTI", "DOCS",
                              "SKICI", "IPOTEKI"}),
            c.events);
  EXPECT_EQ(run.errors, c.errors);
}

// Each row must bring its own line break, or END_TABLE would run on at the end of the last one.
std::string Ulic(const std::string& rows) { return kUlic + rows + "END_TABLE\n"; }
// Both hooks are expected even if no row is delivered, so UlicRows({}) stands for a table that was
// opened and closed with all its rows refused.
Lines UlicRows(Lines rows) {
  rows.insert(rows.begin(), "PreProcessTable \"ULIC\"");
  rows.push_back("PostProcessTable \"ULIC\"");
  return rows;
}

// The cases fix when a row survives. Values that are too wide, unquoted or in excess only give an
// error; 123456 in a field of five digits is still delivered. A malformed key or too few values
// drop the row. Other malformed values are tolerated up to seven and arrive as missing, and the
// eighth drops the row. A second TABLE line before END_TABLE starts a new table without the
// closing hook of the first, hence two opening hooks and one closing.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZemTableTest,
    testing::Values(
        TableCase{"Plain", "2", Ulic("D 1,\"ул\",\"Витоша\"\n"), UlicRows({"ULIC 1 \"ул\" \"Витоша\" @23"}), {}},
        TableCase{
            "TrailingCommaIsAnEmptyLastValue", "2", Ulic("D 1,\"ул\",\n"), UlicRows({"ULIC 1 \"ул\" \"\" @23"}), {}},
        // An empty value is missing, not malformed, also in a key field.
        TableCase{"MissingValuesAreSingleBlanks", "2", Ulic("D  ,\"\", \n"), UlicRows({"ULIC ? \"\" \"\" @23"}), {}},
        TableCase{"OneValueTooFew", "2", Ulic("D 1,\"ул\"\n"), UlicRows({}), {"103 24:5/2", "139 24:0/2"}},
        TableCase{"ExtraValuesAreSkipped",
                  "2",
                  Ulic("D 1,\"a\",\"b\",9,8\n"),
                  UlicRows({"ULIC 1 \"a\" \"b\" @23"}),
                  {"105 24:13/1"}},
        TableCase{"QuotedTextWithCommas",
                  "2",
                  Ulic("D 2,\"a,b\",\"x, \\\"y\\\"\"\n"),
                  UlicRows({"ULIC 2 \"a,b\" \"x, \"y\"\" @23"}),
                  {}},
        TableCase{"MalformedKeySkipsTheRow",
                  "2",
                  Ulic("D x,\"a\",\"b\"\nD 3,\"c\",\"d\"\n"),
                  UlicRows({"ULIC 3 \"c\" \"d\" @24"}),
                  {"103 24:3/1", "136 24:3/2"}},
        TableCase{
            "UnquotedTextIsTaken", "2", Ulic("D 3,ab,\"c\"\n"), UlicRows({"ULIC 3 \"ab\" \"c\" @23"}), {"123 24:5/1"}},
        TableCase{"TextLongerThanItsField",
                  "2",
                  Ulic("D 3,\"abcde\",\"c\"\n"),
                  UlicRows({"ULIC 3 \"abcde\" \"c\" @23"}),
                  {"106 24:5/1"}},
        TableCase{"IntegerWithMoreDigitsThanItsField",
                  "2",
                  Ulic("D 123456,\"a\",\"b\"\n"),
                  UlicRows({"ULIC 123456 \"a\" \"b\" @23"}),
                  {"106 24:3/1"}},
        // A value the 32-bit argument cannot hold is refused rather than cut.
        TableCase{"IntegerBeyond32Bits",
                  "2",
                  Ulic("D 99999999999,\"a\",\"b\"\n"),
                  UlicRows({}),
                  {"106 24:3/1", "136 24:3/2"}},
        TableCase{"EmptyRow", "2", Ulic("D\n"), UlicRows({}), {"103 24:1/2", "139 24:0/2"}},
        TableCase{"StructureDiffersOnlyWarns",
                  "2",
                  "TABLE ULIC\nF NULIC L 6 0 1\nF TYPE C 4 0 2\nF NAME C 45 0 extra\nD 1,\"a\",\"b\"\nEND_TABLE\n",
                  UlicRows({"ULIC 1 \"a\" \"b\" @23"}),
                  {"133 21:11/1", "133 22:14/1", "133 23:15/1"}},
        TableCase{"TooFewStructureLines",
                  "2",
                  "TABLE ULIC\nF NULIC L 5 0 1\nD 1,\"a\",\"b\"\nEND_TABLE\n",
                  UlicRows({"ULIC 1 \"a\" \"b\" @21"}),
                  {"133 22:1/1"}},
        TableCase{"FileEndsInsideTable",
                  "2",
                  std::string(kUlic) + "D 1,\"a\",\"b\"\n",
                  {"PreProcessTable \"ULIC\"", "ULIC 1 \"a\" \"b\" @23"},
                  {"137 25:1/1"}},
        TableCase{"TableLineBeforeEndTable",
                  "2",
                  std::string(kUlic) + kUlic + "END_TABLE\n",
                  UlicRows({"PreProcessTable \"ULIC\""}),
                  {"137 24:1/1"}},
        TableCase{"UnknownTableIsSkippedWhole",
                  "2",
                  "TABLE imoti\nF IDENT N 8 0 1\nD 1\nEND_TABLE\n" + Ulic("D 1,\"a\",\"b\"\n"),
                  {"PostProcessTable \"imoti\"", "PreProcessTable \"ULIC\"", "ULIC 1 \"a\" \"b\" @27",
                   "PostProcessTable \"ULIC\""},
                  {"134 20:7/2"}},
        TableCase{
            "SevenMalformedValuesAreDelivered",
            "2",
            std::string(kPodotdeli) + "D 1,\"a\",x,\"b\",x,x,x,x,x,x,1,1,1,1,2.5\nEND_TABLE\n",
            {"PreProcessTable \"PODOTDELI\"", "PODOTDELI 1 \"a\" ? \"b\" ? ? ? ? ? ? 1 1 1 1 2.5 @35",
             "PostProcessTable \"PODOTDELI\""},
            {"103 36:9/1", "103 36:15/1", "103 36:17/1", "103 36:19/1", "103 36:21/1", "103 36:23/1", "103 36:25/1"}},
        TableCase{"EightMalformedValuesSkipTheRow",
                  "2",
                  std::string(kPodotdeli) + "D 1,\"a\",x,\"b\",x,x,x,x,x,x,x,1,1,1,2.5\nEND_TABLE\n",
                  {"PreProcessTable \"PODOTDELI\"", "PostProcessTable \"PODOTDELI\""},
                  {"103 36:9/1", "103 36:15/1", "103 36:17/1", "103 36:19/1", "103 36:21/1", "103 36:23/1",
                   "103 36:25/1", "103 36:27/1", "139 36:0/2"}},
        TableCase{"OlderVersionReadsIntegersAndHasNoZakon",
                  "3",
                  std::string(kZemimotiOld) +
                      "D 1,2,3,\"4\",\"5\",\"M1\",\"D\",T,01.01.2000, ,150,200,\"P\",\"Q\",\"9\"\n"
                      "END_TABLE\n",
                  {"PreProcessTable \"ZEMIMOTI\"",
                   "ZEMIMOTI 1 2 3 4 5 \"M1\" \"D\" T 01.01.2000 null 150 200 \"P\" \"Q\" 9 \"\" @35",
                   "PostProcessTable \"ZEMIMOTI\""},
                  {}},
        TableCase{"Version2ExpectsZakon",
                  "2",
                  std::string(kZemimotiOld) + "END_TABLE\n",
                  {"PreProcessTable \"ZEMIMOTI\"", "PostProcessTable \"ZEMIMOTI\""},
                  {"133 31:16/1", "133 32:17/1", "133 36:1/1"}},
        TableCase{"DateFieldTakesAYear",
                  "2",
                  "TABLE DOCS\nF DOCCOD L 10 0 1\nF DOCVID C 4 0 2\nF DOCNOM C 6 0\nF DOCDATE D 10 0\n"
                  "F DOCTOM C 12 0\nF DOCREG C 6 0\nF DOCDEL C 6 0\nF DOCIZD C 2 0 3 IZDATELI\nF REGDATE D 10 0\n"
                  "D 5,\"a\",\"b\",1999,\"c\",\"d\",\"e\",\"12\",1.2.2003\nEND_TABLE\n",
                  {"PreProcessTable \"DOCS\"", "DOCS 5 \"a\" \"b\" 30.12.1999 \"c\" \"d\" \"e\" \"12\" 01.02.2003 @29",
                   "PostProcessTable \"DOCS\""},
                  {}},
        TableCase{"CodeTextThatIsNoWholeInteger",
                  "2",
                  "TABLE SKICI\nF IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IZGOTVIL N 1 0\nF NOMER C 6 0\nF DATE D 10 0\n"
                  "F BROJ N 2 0\nF COD C 3 0 3 OPERATORI\nF DATATYPE C 3 0 2\n"
                  "D 1,2,3,\"12a\",01.01.2000,4,\"7\",\"x\"\nEND_TABLE\n",
                  {"PreProcessTable \"SKICI\"", "SKICI 1 2 3 ? 01.01.2000 4 7 \"x\" @28", "PostProcessTable \"SKICI\""},
                  {}}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// One row of each table, every field with a value of its own: the callbacks must carry each value
// to its argument.
TEST(ZemTablesTest, EveryTableDeliversItsRow) {
  const test::ZemRun run = test::ReadZemFile(test::DataPath("all_tables.zem"));
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // errors.
  EXPECT_EQ(run.errors, Lines{});
  Lines expected;
  // Holds one recorded event per line. If it cannot be opened, expected stays empty and the
  // comparison below fails as soon as the reader has produced any event.
  std::ifstream in(test::DataPath("all_tables.events"));
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  // Nothing is filtered here, so header and layer events count as well, and a change to how the
  // recorder writes events means changing the expected file too.
  EXPECT_EQ(run.events, expected);
}

}  // namespace zem_tables_test
}  // namespace formatbank
