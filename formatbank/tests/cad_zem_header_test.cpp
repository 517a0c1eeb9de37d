// The header sniffer: what it finds in CAD, ZEM and Q97 headers, where it stops, and its failures.
#include "formatbank/cad_zem_header.h"

#include <gtest/gtest.h>

#include "formatbank/date_time.h"
#include "formatbank/tests/test_files.h"
#include "utils/exception.h"

namespace formatbank {
namespace cad_zem_header_test {

// The two missing markers print differently, so a summary tells which one a field holds:
// kMissingReal gives "?" and kMissingIntAsReal gives "-", the form an unset Version takes in the
// cases below. Both are tested before formatting, or they would come out as plain numbers.
std::string Num(double v) {
  if (v == kMissingReal) return "?";
  if (v == kMissingIntAsReal) return "-";
  char s[64];
  // Ten significant digits without trailing zeros: 4.00 prints as "4", and 8500000.5 keeps its
  // fraction.
  std::snprintf(s, sizeof s, "%.10g", v);
  return s;
}
// The field's own type picks the overload, so an int field is compared with kMissingInt and not
// with the markers for reals.
std::string Num(int v) { return v == kMissingInt ? "?" : std::to_string(v); }

// Every field in its order of declaration.
std::string Summary(const TCadZemHeader& h) {
  // Zone has no place in this text; the zone test compares it directly. The date's choice stands
  // in parentheses because + binds tighter than ?:.
  return "V=" + Num(h.Version) + " P=" + h.Program + " D=" + (h.Date == kNullDate ? "null" : FormatDate(h.Date)) +
         " F=" + h.Firm + " W=" + Num(h.WindowX1) + ',' + Num(h.WindowX2) + ',' + Num(h.WindowY1) + ',' +
         Num(h.WindowY2) + " R=" + Num(h.ReferenceX) + ',' + Num(h.ReferenceY) + " Dim=" + Num(h.DimensionX) + ',' +
         Num(h.DimensionY) + " T=" + Num(h.Tolerance1) + ',' + Num(h.Tolerance2) + ',' + Num(h.Tolerance3) +
         " E=" + Num(h.Eknm) + " EO=" + Num(h.EknmO) + " EB=" + Num(h.EknmB) + " N=" + h.Name + " ON=" + h.EknmOName +
         " BN=" + h.EknmBName + " CT=" + h.CoordType;
}

// The summary of a header in which no item was found. The reference point starts at 0,0 and not at
// a missing marker, so a REFERENCE of zeros would look the same here. Cases whose values must be
// refused expect exactly this text.
const std::string kNothing = "V=- P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N= ON= BN= CT=";

struct SniffCase {
  const char* name;
  std::string text;  // "\n" becomes CR LF
  std::string summary;
};

// ctest names the case by this.
void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }

// The parameterised cases run under the prefix "Headers/", so the plain TESTs further down can use
// the same suite name without this fixture.
class SniffTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, Fields) {
  const TCadZemHeader header(test::WriteText("sniff.txt", GetParam().text));
  EXPECT_EQ(Summary(header), GetParam().summary);
}

// Comment lines that bring the WINDOW line across byte 250 of the file.
std::string Padding() {
  std::string s = "HEADER\n";
  while (s.size() < 230) s += "NOTE_1 padding padding padding\n";
  return s;
}

// Pairs in the files give y before x, while Summary prints x first: WINDOW 1 2 3 4 is read as y1
// x1 y2 x2 and shows as W=2,4,1,3, and REFERENCE 1.5 2.5 as R=2.5,1.5. In a Q97 header the leading
// number selects the field, so "2 100 200" gives Dim=200,100. EKATTE and EKNM both fill Eknm.
// Items after END_MAP or the first LAYER must leave no trace in the summary.
INSTANTIATE_TEST_SUITE_P(
    Headers, SniffTest,
    testing::Values(
        SniffCase{
            "Cad4",
            "HEADER\nVERSION 4.00\nEKATTE 68134\nNAME Карта\nPROGRAM П 1\nDATE 01.02.2003\nFIRM Ф\n"
            "REFERENCE 1.5 2.5\nWINDOW 1 2 3 4\nCOORDTYPE 1, x\nEND_HEADER\nLAYER X\n",
            "V=4 P=П 1 D=01.02.2003 F=Ф W=2,4,1,3 R=2.5,1.5 Dim=?,? T=?,?,? E=68134 EO=? EB=? N=Карта ON= BN= CT=1"},
        SniffCase{"Q97NumberedLines",
                  "BEGIN_MAP\nMAP 1\n1 4500000 8500000.5\n2 100 200\n5 0.1 0.2 0.3\n6 123\n7 Име\n8 5\n9 Общ\n"
                  "10 6\n11 Обл\nEND_MAP\nVERSION 3\n",
                  "V=- P= D=null F= W=?,?,?,? R=8500000.5,4500000 Dim=200,100 T=0.1,0.2,0.3 E=123 EO=5 EB=6 N=Име "
                  "ON=Общ BN=Обл CT="},
        SniffCase{"ANumberInsideALineNumbersNothing",
                  "HEADER\nEKNM 68134\nNAME Лозен\nPLANSIGN ПС 7\nSCALE 1 6\nEND_HEADER\n",
                  "V=- P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=68134 EO=? EB=? N=Лозен ON= BN= CT="},
        SniffCase{"WindowAcrossAChunk", Padding() + "WINDOW 11.5 22.5 33.5 44.5\nEND_HEADER\n",
                  "V=- P= D=null F= W=22.5,44.5,11.5,33.5 R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N= ON= BN= CT="},
        SniffCase{"EndsAtFirstLayer", "HEADER\nVERSION 2\nLAYER CADASTER\nNAME late\n",
                  "V=2 P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N= ON= BN= CT="},
        SniffCase{"LowerCaseKeyword", "header\nname Карта\n",
                  "V=- P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N=Карта ON= BN= CT="},
        SniffCase{"SecondVersionWins", "VERSION 1\nVERSION 2.00\n",
                  "V=2 P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N= ON= BN= CT="},
        SniffCase{"WrongValuesKeepTheirFields", "VERSION abc\nEKNM 12.5\nDATE 31.02.2003\nWINDOW x\n", kNothing},
        // A value on the next line belongs to no item.
        SniffCase{"ValueOnNextLineIsNotTaken", "VERSION\n3\n", kNothing},
        SniffCase{"NoHeader", "just some words\n", kNothing},
        // The system is the code before the first comma; a code that is no number is none.
        SniffCase{"CoordinateSystemOfAnExport", "HEADER\nCOORDTYPE  2005,\"Балтийска\",K7\nEND_HEADER\n",
                  "V=- P= D=null F= W=?,?,?,? R=0,0 Dim=?,? T=?,?,? E=? EO=? EB=? N= ON= BN= CT=2005"},
        SniffCase{"CoordinateSystemWithoutANumber", "HEADER\nCOORDTYPE БГС, x\nEND_HEADER\n", kNothing}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

// Files written on other systems end their lines with a bare LF; the readers take them so.
TEST(SniffTest, ABareLfEndsALineAsCrLfDoes) {
  const std::string text = "HEADER\nVERSION 2\nNAME x\nREFERENCE 1.5 2.5\nEND_HEADER\n";
  const TCadZemHeader crlf(test::WriteText("crlf.txt", text));
  // WriteBytes keeps the bare LF that WriteText would turn into CR LF.
  const TCadZemHeader lf(test::WriteBytes("lf.txt", text));
  // Checked against a literal first, since two headers that were both left empty would also be
  // equal to each other.
  EXPECT_EQ(Summary(crlf), "V=2 P= D=null F= W=?,?,?,? R=2.5,1.5 Dim=?,? T=?,?,? E=? EO=? EB=? N=x ON= BN= CT=");
  EXPECT_EQ(Summary(crlf), Summary(lf));
}

TEST(SniffTest, TheZoneIsTheSecondCharacterOfTheFieldAfterTheSystemsName) {
  // Zone 0 stands for no zone, so "K0" cannot be told from a missing one. The blank before K3 is
  // not counted as a character. In the last case the field after the name is blank and K5 comes
  // one field too late, which gives 0.
  const std::pair<const char*, int> cases[] = {{"COORDTYPE 1, SYS, K3", 3},  {"COORDTYPE 1,\"SYS\",K9", 9},
                                               {"COORDTYPE 1, SYS", 0},      {"COORDTYPE 1, SYS, K", 0},
                                               {"COORDTYPE 1, SYS, KA", 0},  {"COORDTYPE 1, SYS, K0", 0},
                                               {"COORDTYPE 1, SYS, , K5", 0}};
  for (const auto& [line, zone] : cases) {
    SCOPED_TRACE(line);
    const TCadZemHeader header(test::WriteText("zone.txt", std::string("HEADER\n") + line + "\nEND_HEADER\n"));
    EXPECT_EQ(header.Zone, zone);
    // A missing or unusable zone must not cost the system's code.
    EXPECT_EQ(header.CoordType, "1");
  }
}

// The constructor does the reading, so it is what throws. An empty file opens but cannot be read,
// and a missing one cannot be opened; each has its own message with the full path. Text without a
// header is no failure, as the NoHeader case shows.
TEST(SniffTest, FailuresAreExceptions) {
  const std::string empty = test::WriteBytes("empty-sniff.txt", "");
  try {
    TCadZemHeader h(empty);
    // Reached only when nothing was thrown; FAIL also returns from the test, so the missing file
    // is then not tried.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Грешка при четене от файла " + empty);
  }
  const std::string missing = test::TempPath("no-such-header.zem");
  try {
    TCadZemHeader h(missing);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Файлът " + missing + " не може да се отвори");
  }
}

}  // namespace cad_zem_header_test
}  // namespace formatbank
