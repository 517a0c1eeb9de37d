// The scanners of the common records (line points, record fields, table rows) against the
// general path: every file must give the same callbacks, errors and progress either way, and a
// record that only looks common must reach the general path and its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formatbank/tests/general_path.h"
#include "formatbank/tests/scanner_case.h"
#include "formatbank/tests/zem_run.h"

namespace formatbank {
namespace zem_record_scanner_test {

using test::HeaderLines;
using test::InLayer;
using test::Join;
using Lines = std::vector<std::string>;

using GeneralRecorder = test::GeneralPath<test::ZemRecorder>;

// Holds all that one read of a file shows to the outside, so that two reads can be compared field
// by field. Run fills it by position, so the order of these members must stay the same as the
// order in its return statement.
struct Outcome {
  // The errors come from the recorder itself and the reported ones from the list passed to its
  // constructor. Both are kept because a reader could agree on one route and differ on the other.
  Lines events, errors, reported;
  // The whole sequence of progress positions is kept, not just the last one, so a path that
  // reports progress at other moments counts as different.
  std::vector<int> positions;
};

// Reader is a template parameter so that both recorders are built and driven by the same code, and
// any difference in the Outcome comes from the reader type alone.
template <class Reader>
Outcome Run(const std::string& path) {
  // The list and the log are declared before the reader, which gets their addresses, so they are
  // destroyed after it. Each call starts with fresh ones, and nothing carries over from the first
  // read to the second.
  test::ErrorList list;
  test::ProgressLog progress;
  Reader reader(path, &progress, &list);
  reader.Execute();
  // The braces fill events, errors, reported and positions in that order. These are copies, so the
  // result outlives the reader and both logs.
  return {reader.events, reader.errors, list.items, progress.positions};
}

// Reads the file both ways and returns the errors, after checking that the two agree.
Lines ExpectSameBothWays(const std::string& path, const std::string& label) {
  const Outcome fast = Run<test::ZemRecorder>(path);
  const Outcome general = Run<GeneralRecorder>(path);
  // The four checks are EXPECT, not ASSERT, so one run shows each part that differs. ASSERT would
  // not compile here anyway, because it returns void from a function that returns Lines.
  EXPECT_EQ(fast.events, general.events) << label;
  EXPECT_EQ(fast.errors, general.errors) << label;
  EXPECT_EQ(fast.reported, general.reported) << label;
  EXPECT_EQ(fast.positions, general.positions) << label;
  // Either error list would do when the checks above hold. When they fail, the caller still gets
  // the errors of the plain ZemRecorder.
  return fast.errors;
}

using test::ScannerCase;

// Passes ExpectSameBothWays as the function that reads the file, so a case is tied to the
// comparison of both paths and not to a single read.
void Check(const ScannerCase& c, const std::string& utf8) {
  test::CheckCase(c, utf8, "scanner.zem", ExpectSameBothWays);
}

// An empty fixture of its own, because a parameterized suite takes its cases by fixture name. The
// table rows need a different wrapping and so have a separate suite.
class LayerScannerTest : public testing::TestWithParam<ScannerCase> {};

TEST_P(LayerScannerTest, SameAsGeneralPath) { Check(GetParam(), InLayer(GetParam().text)); }

// Several cases sit just past a limit. 2147483648 is one more than the largest 32-bit int, and
// 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were cut to 32 bits.
// 1234567890123456 has 16 digits and 1.0123456789 has ten decimals, each one beyond what
// CoordinatesAreTheNearestDoubles enumerates. GoogleTest needs the generated names to be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(
    Records, LayerScannerTest,
    testing::Values(
        ScannerCase{"CommonPoints", "L 1 1 0\n1 4500000.000 8500000.000 1; 2 4500000.000 8500020.000 1;\n", ""},
        ScannerCase{"NegativeAndIntegerCoordinates", "L 1 1 0\n-1 -4500000 -8.5 -1; 2 0 0.0 0\n", ""},
        ScannerCase{"PointNumberOverflows", "L 1 1 0\n99999999999 1.0 2.0 1; 2 1.0 2.0 1;\n", "103"},
        ScannerCase{"CodeOverflows", "L 1 1 0\n1 1.0 2.0 2147483648; 2 1.0 2.0 1;\n", "103"},
        ScannerCase{"CoordinateOfSixteenDigits", "L 1 1 0\n1 1234567890123456 2.0 1;\n", ""},
        ScannerCase{"CoordinateOfTenDecimals", "L 1 1 0\n1 1.0123456789 2.0 1;\n", ""},
        ScannerCase{"CoordinateWithPlusSign", "L 1 1 0\n1 +1.5 2.0 1;\n", ""},
        ScannerCase{"RealPointNumber", "L 1 1 0\n1.5 1.0 2.0 1;\n", "103"},
        ScannerCase{"DateForCoordinate", "L 1 1 0\n1 01.02.2003 2.0 1;\n", "103"},
        ScannerCase{"StrayTokenInBody", "L 1 1 0\n1 1.0 2.0 1 x; 2 1.0 2.0 1;\n", ""},
        ScannerCase{"StrayTokenForCode", "L 1 1 0\n1 1.0 2.0 x; 2 1.0 2.0 1;\n", "103"},
        ScannerCase{"MissingCode", "L 1 1 0\n1 1.0 2.0; 2 1.0 2.0 1;\n", ""},
        ScannerCase{"MissingCoordinates", "L 1 1 0\n1 1.0; 2 1.0 2.0 1;\n", "142"},
        ScannerCase{"PointNumberAlone", "L 1 1 0\n1\n2 1.0 2.0 1;\n", "142"},
        ScannerCase{"SemicolonAfterPointNumber", "L 1 1 0\n1; 2 1.0 2.0 1;\n", "103"},
        ScannerCase{"SemicolonsGluedAndDoubled", "L 1 1 0\n1 1.0 2.0 1;2 3.0 4.0 1;;3 5.0 6.0 1 ;\n", "103"},
        ScannerCase{"TabsBetweenFields", "L 1 1 0\n1\t1.0\t\t2.0 1;\t2 3.0 4.0 1;\n", ""},
        // A word is trimmed of control characters before it is classified.
        ScannerCase{"ControlCharacterInBody", "L 1 1 0\n1 1.0\x01 2.0 1;\n", ""},
        ScannerCase{"BlankLinesBetweenPointLines", "L 1 1 0\n\n1 1.0 2.0 1;\n   \n2 3.0 4.0 1;\n", ""},
        ScannerCase{"KeywordEndsThePoints", "L 1 1 0\n1 1.0 2.0 1; C 1 2 3.0 4.0\n5\n", ""},
        ScannerCase{"CommonRecordFields",
                    "P 1 2 3.0 4.0 5.0 6 7\nS 1 2 3.0 4.0 5.0 6.5\nC 1 33 4500010.000 8500010.000\n1\n"
                    "T 1 1 4500010.000 8500010.000 1.500\n\"Имот 0\"\n",
                    ""},
        ScannerCase{"RecordFieldsRunShort", "P 1 2 3.0 4.0 5.0\nS 1 2 3.0 4.0\nL 1 1\n1 1.0 2.0 1;\n", "142"},
        ScannerCase{"RecordFieldOverflows", "C 1 2147483648 1.0 2.0\n1\n", "103"},
        ScannerCase{"RecordFieldIsAWord", "L 1 x 0\n1 1.0 2.0 1;\n", "103"},
        ScannerCase{"RecordFieldsFollowedByStrayToken", "C 1 33 1.0 2.0 extra\n1\nT 1 1 1.0 2.0 3.0 x\n\"t\"\n", "105"},
        ScannerCase{"RecordFieldWithComma", "T 1 1 1.0, 2.0 3.0\n\"t\"\n", "103"},
        ScannerCase{"ContourIdentifiersOnSeveralLines", "C 1 33 1.0 2.0\n1 2\n\n3 -4\nT 1 1 1.0 2.0\n\"t\"\n", ""},
        ScannerCase{"ContourIdentifierOverflows", "C 1 33 1.0 2.0\n1 4294967297 3\n", "103"},
        ScannerCase{"ContourIdentifierIsReal", "C 1 33 1.0 2.0\n1 2.5 3\n", "103"},
        ScannerCase{"ContourIdentifierWithSemicolon", "C 1 33 1.0 2.0\n1; 3\n", "103"},
        // After coordinates of one shape, numbers that differ from it by a digit, a sign or what
        // follows them.
        ScannerCase{"CoordinatesNearTheCommonShape",
                    "L 1 1 0\n1 4500000.000 8500000.000 1; 2 4500000.0001 850000.000 1; 3 -4500000.000 "
                    "8500000.00 1;\n4 4500000.000 8500000.000 1; 5 45000000.000 8500000.0000 1; 6 4500000.000 "
                    "8500000.000 1;\n",
                    ""},
        ScannerCase{"CommonShapeFollowedByAPointOrAWord",
                    "L 1 1 0\n1 4500000.000 8500000.000 1; 2 4500000.000.5 8500000.000 1; 3 4500000.000x "
                    "8500000.000 1; 4 4500000.000 8500000.000 1;\n",
                    "103"},
        ScannerCase{"CommonShapeWithCommaInRecordFields",
                    "C 1 33 4500010.000 8500010.000\n1\nC 2 33 4500010.000,8500010.000\n2\n", "103"},
        ScannerCase{"TextLines",
                    "T 1 1 1.0 2.0\n\"\"\nT 1 1 1.0 2.0\n\"a \\\"b\\\" c\"\nT 1 1 1.0 2.0\n\"a\" \"b\"\n"
                    "T 1 1 1.0 2.0\n\"Имот\" C 5 w \"tail\"\nT 1 1 1.0 2.0\n\n\n  \"t\"\nT 1 1 1.0 2.0\n\"\n"
                    "T 1 1 1.0 2.0\nab\"\n",
                    ""},
        ScannerCase{"TextWithKeywordAndUnquotedTail", "T 1 1 1.0 2.0\n\"Имот\" C 5 w tail\n", "123"},
        ScannerCase{"TextWithoutHeight", "T 1 1 1.0 2.0\n\"t\"\n", ""},
        ScannerCase{"TextWithoutCoordinates", "T 1 1 1.0\n\"t\"\n", "142"}),
    test::CaseName);

// A file whose table block holds the given IMOTI and PERSONS rows.
std::string Table(const std::string& imotiRows, const std::string& personRows) {
  // The F lines fix the order of the values in a D row: 11 columns for IMOTI and 15 for PERSONS.
  // END_TABLE is appended directly, so the rows passed in must end with a newline. An empty string
  // gives a table without rows. The widths matter to the cases: IDENT is 8 wide, ADDRNUM 4, and
  // DOCAREA has 3 decimals.
  return Join(HeaderLines()) + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
         "TABLE IMOTI\nF IDENT N 8 0 1\nF IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF VIDT S 1 0 2\n"
         "F NTP S 4 0 2\nF VIDS S 2 0 2\nF NULIC L 5 0 3 ULIC\nF ADDRNUM C 4 0\nF NOMER1 C 10 0\n"
         "F DOCAREA N 8 3\n" +
         imotiRows +
         "END_TABLE\nTABLE PERSONS\nF PERSON C 10 0 1\nF NAME C 35 0\nF NSTATE S 2 0 2\nF ADDEKNM L 5 0 2\n"
         "F PCOD L 4 0\nF NULIC L 5 0 3 ULIC\nF ADDRNUM C 4 0\nF ADDRBLK C 4 0\nF ADDRWH C 4 0\n"
         "F ADDRET C 4 0\nF ADDRAP C 4 0\nF FLAG B 1 0\nF SUBTYPE C 1 0 2\nF WNOMER C 6 0\nF ADDR C 40 0\n" +
         personRows + "END_TABLE\n";
}

// Kept apart from LayerScannerTest because the text of these cases is made of table rows, which go
// through Table and not InLayer.
class RowScannerTest : public testing::TestWithParam<ScannerCase> {};

TEST_P(RowScannerTest, SameAsGeneralPath) {
  // The first three characters choose the table: D "a",... goes to PERSONS, while D 1,1,... and
  // the bare D of EmptyRow go to IMOTI. An IMOTI case that starts with a quoted text would
  // therefore land in the wrong table.
  const std::string row = GetParam().text;
  // The PERSONS rows begin with a quoted text.
  Check(GetParam(), row.compare(0, 3, "D \"") == 0 ? Table("", row) : Table(row, ""));
}

// An IMOTI row of 11 values has ten commas. TrailingCommaForLastField has ten with nothing after
// the last, TrailingCommaForTwoFields has nine, and ExtraField has eleven. The length cases exceed
// the declared columns by one: 123456789 has 9 digits for a width of 8, "12345" has 5 characters
// for 4, and 400.2501 has 4 decimals for 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowScannerTest,
    testing::Values(ScannerCase{"CommonRow",
                                "D 1,1,0,0,1,12,3, ,\"0\",\"\",400.250\nD 2,1,0,1,1,12,3,5,\"Ъ\",\"я\",-4\n", ""},
                    ScannerCase{"IntegerOverflows", "D 99999999999,1,0,0,1,12,3, ,\"0\",\"\",400.250\n", "106"},
                    ScannerCase{"IntegerTooLong", "D 123456789,1,0,0,1,12,3, ,\"0\",\"\",400.250\n", "106"},
                    ScannerCase{"RealWithTooManyDecimals", "D 1,1,0,0,1,12,3, ,\"0\",\"\",400.2501\n", "106"},
                    ScannerCase{"TextTooLong", "D 1,1,0,0,1,12,3, ,\"12345\",\"\",400.250\n", "106"},
                    ScannerCase{"StrayTokenAfterText", "D 1,1,0,0,1,12,3, ,\"0\" x,\"\",400.250\n", "123"},
                    ScannerCase{"UnquotedText", "D 1,1,0,0,1,12,3, ,abc,\"\",400.250\n", "123"},
                    ScannerCase{"NumberForText", "D 1,1,0,0,1,12,3, ,7,\"\",400.250\n", "123"},
                    ScannerCase{"WordForInteger", "D x,1,0,0,1,12,3, ,\"0\",\"\",400.250\n", "103"},
                    ScannerCase{"KeywordInsideRow", "D 1,D,0,0,1,12,3, ,\"0\",\"\",400.250\n", "139"},
                    ScannerCase{"MissingField", "D 1,1,0,0,1,12,3, ,\"0\",\"\"\n", "103"},
                    ScannerCase{"TrailingCommaForLastField", "D 1,1,0,0,1,12,3, ,\"0\",\"\",\n", ""},
                    ScannerCase{"TrailingCommaAfterLastField", "D 1,1,0,0,1,12,3, ,\"0\",\"\",400.250,\n", ""},
                    ScannerCase{"TrailingCommaForTwoFields", "D 1,1,0,0,1,12,3, ,\"0\",\n", "139"},
                    ScannerCase{"ExtraField", "D 1,1,0,0,1,12,3, ,\"0\",\"\",400.250,5\n", "105"},
                    ScannerCase{"EscapedQuote", "D 1,1,0,0,1,12,3, ,\"\\\"\",\"a\\\\b\",400.250\n", ""},
                    // The escaped comma belongs to the text, whose closing quote then opens the next one.
                    ScannerCase{"EscapedComma", "D 1,1,0,0,1,12,3, ,\"0\\,\"\",400.250\n", "103"},
                    ScannerCase{"UnclosedQuote", "D 1,1,0,0,1,12,3, ,\"0,\"\",400.250\n", "103"},
                    ScannerCase{"BlanksAndTabsAroundFields", "D 1 , 1,\t0 ,0,1,12,3,  ,  \"0\" , \"\" ,400.250\n", ""},
                    ScannerCase{"BlankInsideNumber", "D 1 2,1,0,0,1,12,3, ,\"0\",\"\",400.250\n", "103"},
                    ScannerCase{"DateForInteger", "D 1,1,0,0,1,12,3,01.02.2003,\"0\",\"\",400.250\n", "103"},
                    ScannerCase{"EmptyRow", "D\nD 1,1,0,0,1,12,3, ,\"0\",\"\",400.250\n", "103"},
                    ScannerCase{"Booleans",
                                "D \"a\",\"b\",1,2,3,4,\"g\",\"h\",\"i\",\"j\",\"k\",T,\"4\",\"n\",\"o\"\n"
                                "D \"b\",\"b\",1,2,3,4,\"g\",\"h\",\"i\",\"j\",\"k\",F,\"4\",\"n\",\"o\"\n"
                                "D \"c\",\"b\",1,2,3,4,\"g\",\"h\",\"i\",\"j\",\"k\",,\"4\",\"n\",\"o\"\n",
                                ""},
                    ScannerCase{"BooleanOfAnotherLetter",
                                "D \"a\",\"b\",1,2,3,4,\"g\",\"h\",\"i\",\"j\",\"k\",t,\"4\",\"n\",\"o\"\n", "103"}),
    test::CaseName);

// Cuts are taken at every 37th length, starting from the empty file. A file of 100 bytes would be
// read at 0, 37 and 74 bytes and once whole. A smaller step finds more places to break a record,
// but each cut costs two full reads.
TEST(RecordScannerTest, FixtureFilesAndEveryTruncationAgree) {
  for (const char* name : {"export.zem", "all_tables.zem"}) {
    // Read as raw bytes and written back the same way, so a cut changes nothing but the length and
    // no encoding step comes between.
    const std::string whole = test::ReadBytes(test::DataPath(name));
    // The loop stops short of the full size, so the complete file is compared here.
    ExpectSameBothWays(test::DataPath(name), name);
    // Cuts leave the last line without its end, inside any record.
    for (std::size_t cut = 0; cut < whole.size(); cut += 37)
      ExpectSameBothWays(test::WriteBytes("cut.zem", whole.substr(0, cut)),
                         name + std::string(" cut ") + std::to_string(cut));
  }
}

TEST(RecordScannerTest, LastLineWithoutEnd) {
  // Stops after the column lines of ULIC, so a row can be appended as the last line of the file.
  // The columns are NULIC, TYPE and NAME.
  const std::string table = Join(HeaderLines()) +
                            "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\nTABLE ULIC\nF NULIC L 5 0 1\n"
                            "F TYPE C 4 0\nF NAME C 45 0\n";
  // None of the four texts ends with a newline. They stop after a point that has no semicolon,
  // after the fields of a C record, after a complete row, and after a comma that leaves the third
  // column, NAME, empty.
  for (const std::string& text :
       {InLayer("") + "LAYER CADASTER\nL 1 1 0\n1 1.0 2.0 1; 2 3.0 4.0 1",
        InLayer("") + "LAYER CADASTER\nC 1 33 1.0 2.0", table + "D 2,\"a\",\"b\"", table + "D 2,\"a\","}) {
    // The text is encoded to cp1251 for the file, while the label below keeps the unencoded string
    // so that a failure prints it readably.
    const std::string path = test::WriteBytes("open.zem", cp1251::encode(text));
    ExpectSameBothWays(path, text);
  }
}

// Reads the points of the file's lines.
class PointReader : public TZEMReader {
public:
  using TZEMReader::TZEMReader;
  // Collects the points of all L records in the order they are delivered, without marking where
  // one line ends and the next begins.
  std::vector<LinePoint> points;

protected:
  // p is the start of an array of count points. They are copied into the vector, so nothing here
  // depends on that array after the call returns.
  void PutLINE(int, int, int, double, const LinePoint* p, int count, const std::string&) override {
    points.insert(points.end(), p, p + count);
  }
};

// Builds 105 numbers, writes them as coordinates, and compares what the reader delivers with
// strtod for exact equality.
TEST(RecordScannerTest, CoordinatesAreTheNearestDoubles) {
  // Every count of integer digits and decimals the common form allows, with and without sign.
  std::vector<std::string> numbers;
  // A fixed seed gives the same digits on each run, so a failure can be repeated. The unsigned
  // type matters because the multiplication below wraps around, which is defined only for unsigned
  // integers.
  std::uint32_t seed = 7;
  // With at most 15 digits the number without its point is below 2^53, and a power of ten up to
  // 10^9 is exact too, so a single division of the two already gives the nearest double. A
  // 16-digit number may no longer fit exactly.
  for (int intDigits = 1; intDigits <= 15; ++intDigits)
    for (int decimals = 0; decimals <= 9 && intDigits + decimals <= 15; ++decimals) {
      // Odd counts of integer digits are negative and even ones positive, so both signs meet many
      // lengths without doubling the list.
      std::string n = intDigits % 2 ? "-" : "";
      for (int i = 0; i < intDigits + decimals; ++i) {
        // The digit is taken from the top eight bits, since the low bits of such a generator
        // repeat in short cycles. The first step from 7 gives 1025555898, whose top byte is 61, so
        // the first digit is 1 and the first number is -1.
        seed = seed * 1664525u + 1013904223u;
        // The point goes in just before the first decimal. With 2 integer digits and 3 decimals it
        // is added at i = 2, which gives the form dd.ddd.
        if (decimals && i == intDigits) n += '.';
        n += static_cast<char>('0' + (seed >> 24) % 10);
      }
      numbers.push_back(n);
    }
  std::string body = "L 1 1 0\n";
  // Point i takes numbers i and i + 1, so each number except the first and the last is tried in
  // both coordinate places. Stopping at i + 1 keeps the index in range and gives 104 points. A
  // newline after every third point puts points 0, 1 and 2 on one line.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    body += std::to_string(i) + ' ' + numbers[i] + ' ' + numbers[i + 1] + " 1;" + (i % 3 == 2 ? "\n" : " ");
  const std::string path = test::WriteText("numbers.zem", InLayer(body + "\n"));
  PointReader reader(path, nullptr, nullptr);
  reader.Execute();
  // This must be an ASSERT: the loop below reads numbers[i + 1], which stays in range only if the
  // count of points is right.
  ASSERT_EQ(reader.points.size(), numbers.size() - 1);
  for (std::size_t i = 0; i < reader.points.size(); ++i) {
    // The point numbers were written as 0, 1, 2 and so on, so a lost or reordered point shows here
    // and not only as a wrong coordinate.
    EXPECT_EQ(reader.points[i].number, static_cast<int>(i));
    // The first coordinate in the file is y and the second is x. The comparison has no tolerance,
    // because a result one step away from the nearest double must fail.
    EXPECT_EQ(reader.points[i].y, std::strtod(numbers[i].c_str(), nullptr)) << numbers[i];
    EXPECT_EQ(reader.points[i].x, std::strtod(numbers[i + 1].c_str(), nullptr)) << numbers[i + 1];
  }
}

}  // namespace zem_record_scanner_test
}  // namespace formatbank
