// The scanners of the common point lines (KOR, KPT, RGO) and of the common PAD4 rows against the
// general path: every file must give the same callbacks and errors either way, and a line that only
// looks common must reach the general path and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formatbank/tests/general_path.h"
#include "formatbank/tests/pad4_recorder.h"
#include "formatbank/tests/point_recorders.h"
#include "formatbank/tests/scanner_case.h"

namespace formatbank {
namespace point_row_scanner_test {

using Lines = std::vector<std::string>;

// Every case here is read twice, once by the plain recorder and once by the same recorder wrapped
// in GeneralPath, and the two Outcomes must be equal. Run produces one Outcome, ExpectSameBothWays
// compares a pair and returns the errors, and Check hands that function to CheckCase together with
// the case. Each format's test only adds the lines its reader needs in front of the case text. A
// change to a scanner that alters a callback, an error or their order shows up as a difference
// between the two.
struct Outcome {
  Lines events, errors;
};

// Takes the reader type as the parameter, so that both ways run through exactly the same steps.
template <class Reader>
Outcome Run(const std::string& path) {
  test::ErrorList list;
  Reader reader(path, nullptr, &list);
  reader.Execute();
  return {reader.events, list.items};
}

// Reads the file both ways and returns the errors, after checking that the two agree.
template <class Recorder>
Lines ExpectSameBothWays(const std::string& path, const std::string& label) {
  // Both readers get the same path, so they see the same bytes.
  const Outcome fast = Run<Recorder>(path);
  const Outcome general = Run<test::GeneralPath<Recorder>>(path);
  // These are EXPECT checks, so the errors are compared even when the events already differ; the
  // label tells which reading failed.
  EXPECT_EQ(fast.events, general.events) << label;
  EXPECT_EQ(fast.errors, general.errors) << label;
  // Either list would do once the checks above have passed.
  return fast.errors;
}

using test::CaseName;
using test::ScannerCase;

// Fixes the recorder type and the file name; utf8 is the complete text with the lines in front,
// not just the text of the case.
template <class Recorder>
void Check(const ScannerCase& c, const std::string& utf8) {
  test::CheckCase(c, utf8, "scanner.txt", ExpectSameBothWays<Recorder>);
}

class KorScannerTest : public testing::TestWithParam<ScannerCase> {};

// The heading line after the parameters is read quietly: it stays out of the cases.
TEST_P(KorScannerTest, SameAsGeneralPath) {
  Check<test::KorRecorder>(GetParam(), std::string("title\nPAR KORSYS 2\nNo Y X\n") + GetParam().text);
}

// A KOR point needs six tokens: "TT1 1 10 20 3" has five and gives 142, while tokens past the
// tenth are ignored. The origin is an error only when both coordinates are zero. 2147483648 is one
// more than a 32-bit int holds, and the coordinate of sixteen digits is still below 2^53, so a
// double holds it exactly. Most cases without a code are unusual but valid lines, which must not
// gain an error on either way.
INSTANTIATE_TEST_SUITE_P(
    Lines, KorScannerTest,
    testing::Values(
        ScannerCase{"CommonPoints", "TT1 1 4500000.000 8500000.000 3 512.250\nTT2 1 4500000.125 8500011.375 3 512.5\n",
                    ""},
        ScannerCase{"AllTenTokens", "GZ5 1 10 20 3 5 6 7 8 9.5\n", ""},
        ScannerCase{"TokensPastTheTenth", "GZ5 1 10 20 3 5 6 7 8 9.5 11 x\n", ""},
        ScannerCase{"NegativeAndIntegerValues", "TT1 -1 -10.5 -20 -3 -5\n", ""},
        ScannerCase{"TabsAndControlCharacters", "TT1\t1\t10\t\t20 3\x01 5\n", ""},
        ScannerCase{"BlankLinesBetween", "TT1 1 10 20 3 5\n\n   \nTT2 1 10 20 3 5\n", ""},
        ScannerCase{"LastLineWithoutEnd", "TT1 1 10 20 3 5", ""},
        ScannerCase{"CoordinateOfSixteenDigits", "TT1 1 1234567890123456 20 3 5\n", ""},
        ScannerCase{"CoordinateWithPlusSign", "TT1 1 +10.5 20 3 5\n", ""},
        ScannerCase{"FiveTokensCutShort", "TT1 1 10 20 3\nTT2 1 10 20 3 5\n", "142"},
        ScannerCase{"NameAlone", "TT1\nTT2 1 10 20 3 5\n", "142"},
        ScannerCase{"Origin", "TT1 1 0 0 3 5\nTT2 1 0.000 0.0 3 5\n", "103"},
        ScannerCase{"OneCoordinateZero", "TT1 1 0 5 3 5\nTT2 1 5 0 3 5\n", ""},
        ScannerCase{"WordForCoordinate", "TT1 1 x 20 3 5\n", "103"},
        ScannerCase{"RealForInteger", "TT1 1.5 10 20 3 5\n", "103"},
        ScannerCase{"IntegerOverflows", "TT1 2147483648 10 20 3 5\n", "103"},
        ScannerCase{"DateForCoordinate", "TT1 1 01.02.2003 20 3 5\n", "103"},
        ScannerCase{"QuotedCoordinate", "TT1 1 \"10\" 20 3 5\n", "103"},
        ScannerCase{"CommaInHeight", "TT1 1 10 20 3 5,5\n", "103"},
        ScannerCase{"BadName", "T1 1 10 20 3 5\nTT99999999999 1 10 20 3 5\n", "103"},
        // After coordinates of one shape, numbers that differ from it by a digit, a sign or what follows them.
        ScannerCase{"CoordinatesNearTheCommonShape",
                    "TT1 1 4500000.000 8500000.000 3 5\nTT2 1 4500000.0001 850000.000 3 5\n"
                    "TT3 1 -4500000.000 8500000.00 3 5\nTT4 1 4500000.000.5 8500000.000 3 5\n"
                    "TT5 1 4500000.000x 8500000.000 3 5\n",
                    "103"}),
    CaseName);

class KptScannerTest : public testing::TestWithParam<ScannerCase> {};

TEST_P(KptScannerTest, SameAsGeneralPath) {
  Check<test::KptRecorder>(GetParam(), std::string("title\n") + GetParam().text);
}

// Three tokens are enough here since the height may be absent, so "PT1 10" is cut short and "PT1
// 10 20" is not. The second origin is written 0.0 -0, which must count as zero too.
INSTANTIATE_TEST_SUITE_P(
    Lines, KptScannerTest,
    testing::Values(
        ScannerCase{"CommonPoints", "PT1 4500000.000 8500000.000 512.250\nPT2 4500000.125 8500011.375\n", ""},
        ScannerCase{"TokensPastTheHeight", "PT1 10 20 5 x 7\n", ""}, ScannerCase{"LastLineWithoutEnd", "PT1 10 20", ""},
        ScannerCase{"CutShort", "PT1 10\nPT2 10 20\n", "142"}, ScannerCase{"Origin", "PT1 0 0 5\nPT2 0.0 -0\n", "103"},
        ScannerCase{"WordForHeight", "PT1 10 20 h\n", "103"}, ScannerCase{"WordForCoordinate", "PT1 10 y 5\n", "103"},
        ScannerCase{"HeadingLine", "No Y X H\nPT1 10 20\n", "103"}),
    CaseName);

class RgoScannerTest : public testing::TestWithParam<ScannerCase> {};

TEST_P(RgoScannerTest, SameAsGeneralPath) {
  Check<test::RgoRecorder>(GetParam(), std::string("header\n") + GetParam().text);
}

// The flags after a visible point are lenient: one, none, a word, a real or a number too large for
// 32 bits all pass without an error. Only a bad point name is reported.
INSTANTIATE_TEST_SUITE_P(
    Lines, RgoScannerTest,
    testing::Values(ScannerCase{"CommonStation", "S\tTT1\nN\tTT2\t1\t0\nN\tPT3\t0\t1\nS TT4\nN TT5 7 -3\n", ""},
                    ScannerCase{"TokensPastTheFlags", "S TT1\nN TT2 1 0 x\n", ""},
                    ScannerCase{"OneFlag", "S TT1\nN TT2 1\nN TT3\n", ""},
                    ScannerCase{"FlagsOfOtherKinds", "S TT1\nN TT2 x 1\nN TT3 1.0 0\nN TT4 99999999999 0\n", ""},
                    ScannerCase{"LastLineWithoutEnd", "S TT1\nN TT2 0 1", ""},
                    ScannerCase{"BadVisibleName", "S TT1\nN T2 1 0\n", "103"}),
    CaseName);

// A PAD4 file whose IMOTI and IM_OWN tables hold the given rows.
std::string Pad4(const std::string& imotiRows, const std::string& ownRows) {
  return "HEADER\nVERSION 4\nEKATTE 68134\nNAME n\nPROGRAM p\nDATE 01.02.2003\nEND_HEADER\n"
         "TABLE IMOTI\nF ID L 10 0 1\nF VID S 1 0 2\nF NOMER1 C 10 0\nF KVARTAL C 10 0\nF PARCEL C 11 0\n"
         "F GODCAD S 4 0\nF GODREG S 4 0\nF DOCAREA N 11 3\nF DOCTYPE C 20 0\nF DOCNO C 20 0\nF DOCDATE D 10 0\n"
         "F DOCIZD L 10 0 3 3\nF ADDRCODE L 10 0 3 3\nF ADDRALL C 255 0\n" +
         imotiRows +
         "END_TABLE\nTABLE IM_OWN\nF IMOT L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\n"
         "F BEG_DATE D 10 0\n" +
         ownRows + "END_TABLE\n";
}

class Pad4RowScannerTest : public testing::TestWithParam<ScannerCase> {};

TEST_P(Pad4RowScannerTest, SameAsGeneralPath) {
  // The IM_OWN rows hold five values.
  const std::string rows = GetParam().text;
  // The table is chosen by the commas of the first line alone: four mean the five values of
  // IM_OWN, while an IMOTI row has thirteen. Later lines may differ, as in EmptyDate, whose second
  // row has five. The text must contain a line end, since the range to count in stops there.
  const bool own = std::count(rows.begin(), rows.begin() + static_cast<long>(rows.find('\n')), ',') == 4;
  Check<test::Pad4Recorder>(GetParam(), own ? Pad4("", rows) : Pad4(rows, ""));
}

// Dates are tried on both sides of validity: 29.02.2004 exists and 29.02.2005 gives 103.
// 4294967296 is 2^32 and has ten digits, so it fits an L 10 column but not 32 bits; eleven digits
// give 106. In UnclosedTextBeforeQuotes the next row contains quotes, so a search for the closing
// quote that ran past the line end would find one there.
INSTANTIATE_TEST_SUITE_P(
    Rows, Pad4RowScannerTest,
    testing::Values(
        ScannerCase{
            "CommonRow",
            "D 3,1,\"7\",\"12\",\"III\",1998,2001,512.250,\"нот. акт\",\"15\",03.04.2005,2,3,\"ул. Витоша 12А\"\n", ""},
        ScannerCase{"DateForms", "D 3,6,1,0.5,3.4.2005\nD 3,6,1,0.5,29.02.2004\nD 3,6,1,0.5, 03.04.2005 \n", ""},
        ScannerCase{"YearForDate", "D 3,6,1,0.5,2003\n", ""},
        ScannerCase{"EmptyDate", "D 3,6,1,0.5,\nD 3,6,1,0.5, ,\n", ""},
        ScannerCase{"YearOfTwoDigits", "D 3,6,1,0.5,03.04.05\n", ""},
        ScannerCase{"DateThatDoesNotExist", "D 3,6,1,0.5,29.02.2005\n", "103"},
        ScannerCase{"MonthOfThirteen", "D 3,6,1,0.5,01.13.2005\n", "103"},
        ScannerCase{"DateWithTime", "D 3,6,1,0.5,03.04.2005 10:30\n", "103"},
        ScannerCase{"DateOfThreeDigitDay", "D 3,6,1,0.5,003.04.2005\n", ""},
        ScannerCase{"DateFollowedByAWord", "D 3,6,1,0.5,03.04.2005x\n", "103"},
        ScannerCase{"YearZero", "D 3,6,1,0.5,01.01.0000\n", "103"},
        ScannerCase{"WideIdentifiers", "D 9999999999,6,1,0.5,01.01.2006\nD 3,4294967296,1,0.5,01.01.2006\n", ""},
        ScannerCase{"IdentifierTooLong", "D 12345678901,6,1,0.5,01.01.2006\n", "106"},
        ScannerCase{"CodeOverflows", "D 3,6,2147483648,0.5,01.01.2006\n", "106"},
        // Texts whose closing quote or escape falls at every place of an eight-byte word.
        ScannerCase{"TextsOfEveryLength",
                    "D 1,1,\"\",\"1\",\"12\",1,1,1,\"1234567\",\"12345678\",01.01.2006,1,1,\"123456789012345\"\n"
                    "D 2,1,\"123\",\"1234\",\"12345\",1,1,1,\"123456\",\"1234567890\",,1,1,\"1234567890123456\"\n",
                    ""},
        ScannerCase{"EscapesAtEveryPlace",
                    "D 1,1,\"\\\"\",\"1\\\"\",\"1234567\\\\\",1,1,1,\"12345678\\\"\",\"a\",,1,1,\"1234567\\\"8\"\n",
                    ""},
        ScannerCase{"UnclosedTextBeforeQuotes", "D 1,1,\"a\",\"b\",\"c\",1,1,1,\"d\",\"e\",,1,1,\"abc\nD 2,\"x\"\n",
                    "103"},
        ScannerCase{"TextTooLong", "D 1,1,\"12345678901\",\"b\",\"c\",1,1,1,\"d\",\"e\",,1,1,\"f\"\n", "106"},
        ScannerCase{"CyrillicTexts", "D 1,1,\"Ъ\",\"я\",\"Витоша\",1,1,1,\"акт\",\"№ 5\",,1,1,\"ул. Граф Игнатиев\"\n",
                    ""}),
    CaseName);

}  // namespace point_row_scanner_test
}  // namespace formatbank
