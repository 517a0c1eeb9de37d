// The CAD1 reader: the callback trace of a complete file, the header with the plan data, the
// layer under its Latin or Cyrillic name and the control block that repeats the Cyrillic one,
// the records, the block order and the five tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/tests/cad1_recorder.h"
#include "formatbank/tests/cad_header_case.h"
#include "utils/mik.h"

namespace formatbank {
namespace cad1_reader_test {

using test::HeaderCase;
using test::ReadCad1;
using Lines = std::vector<std::string>;

// Feeds CAD1 text to the reader through ReadCad1 and compares the callbacks, recorded as lines of
// text, and the errors, written as "code line:column/severity", with expected lists. The files are
// put together from shared pieces: fifteen header lines, a layer with its control block, then a
// table. The expected positions rest on these line counts, so a line added to a shared piece
// shifts them. Errors count lines from one, while the "@" mark of a table row counts from zero.
// This text must stay above kHeader, which is built from it during initialization.
const std::string kItems =
    "VERSION 1\nEKNM 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Фирма\n"
    "REFERENCE 4500000 8500000\nWINDOW 1 2 3 4\nPLANDATA 5.3.2001\nPLANNUMBER 12-А\nPLANSIGN К-7\n"
    "COORDTYPE 1, SYS\n";
// One event for each item of kItems, at the same index; ItemsWith and EventsWith depend on that
// pairing. The file gives the pairs of REFERENCE and WINDOW in the other order, so WINDOW 1 2 3 4
// is delivered as 2 1 4 3.
const Lines kItemEvents = {
    "VERSION 1",          "EKNM 68134",          "NAME \"Карта\"",     "PROGRAM \"Test\"",
    "DATE 01.02.2003",    "SCALE 1000",          "FIRM \"Фирма\"",     "REFERENCE 8500000 4500000",
    "WINDOW 2 1 4 3",     "PLANDATE 05.03.2001", "PLANNOMER \"12-А\"", "PLANSIGN \"К-7\"",
    "COORDTYPE 1 \"SYS\""};
// Lines 1 to 15.
const std::string kHeader = "HEADER\n" + kItems + "END_HEADER\n";
// Ends the files that are meant to be complete, because a file without a table is reported with
// error 131.
const std::string kTable =
    "TABLE ULIC\nF NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\nD 7,\"ул\",\"Витоша\"\nEND_TABLE\n";

std::string InLayer(const std::string& body, const std::string& layer = "CADASTER") {
  return kHeader + "LAYER " + layer + "\n" + body + "END_LAYER\nCONTROL " + layer + "\nEND_CONTROL\n" + kTable;
}

// Compares the whole trace rather than a selection, so a callback that is extra, missing or out of
// place fails the test.
TEST(Cad1ReaderTest, CompleteFileGivesEveryCallbackInOrder) {
  const std::string text = kHeader +
                           "LAYER CADASTER\n"
                           "P 1 2 470.10 850.20 7.5 3 4\n"
                           "L 10 20 3 55.5\n"
                           "1 100.5 200.5 0; 2 101 201 1;\n"
                           "S 5 6 10 20 100 1\n"
                           "C 33 44 10.5 20.25\n"
                           "20 21\n22\n"
                           "T 1 2 50 60 100\n"
                           "\"Текст\"\n"
                           "END_LAYER\n"
                           "CONTROL CADASTER\nNUMBER_POINTS 1\nCONTUR_AREA 44 12.5\nCONTUR_NESTED 44 2 3\n"
                           "CONTUR_SURROUND 2 44\nCONTUR_NEIGHBOURS 44 7 8\nEND_CONTROL\n" +
                           kTable;
  const test::Cad1Run run = ReadCad1(text);
  EXPECT_EQ(run.errors, Lines{});
  Lines expected = {"PreProcess", "PreProcessHeader"};
  expected.insert(expected.end(), kItemEvents.begin(), kItemEvents.end());
  // Points come with their coordinates exchanged: 470.10 850.20 in the file is 850.2 470.1 here.
  // The numbers of the contour run over two lines and still make one list, 20 21 22. The ULIC row
  // stands on the 38th line, hence @37.
  const Lines rest = {"PostProcessHeader",
                      "PreProcessLayer \"CADASTER\"",
                      "P 1 2 850.2 470.1 7.5 3 4 \"CADASTER\"",
                      "L 10 20 3 55.5 [1 200.5 100.5 0; 2 201 101 1] \"CADASTER\"",
                      "S 5 6 20 10 100 1 \"CADASTER\"",
                      "C 33 44 20.25 10.5 [20 21 22] \"CADASTER\"",
                      "T 1 2 60 50 100 \"Текст\" \"\" \"\" \"\" ? \"CADASTER\"",
                      "PostProcessLayer \"CADASTER\"",
                      "PreProcessControl \"CADASTER\"",
                      "NUMBER_POINTS 1 \"CADASTER\"",
                      "CONTUR_AREA 44 12.5 \"CADASTER\"",
                      "CONTUR_NESTED 44 [2 3] \"CADASTER\"",
                      "CONTUR_SURROUND 2 44 \"CADASTER\"",
                      "CONTUR_NEIGHBOURS 44 [7 8] \"CADASTER\"",
                      "PostProcessControl \"CADASTER\"",
                      "PreProcessTable \"ULIC\"",
                      "ULIC 7 \"ул\" \"Витоша\" @37",
                      "PostProcessTable \"ULIC\"",
                      "PostProcess"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(run.events, expected);
}

class Cad1HeaderTest : public test::HeaderCaseTest {};

// The table after the header keeps error 131 out of the lists, so a case names just the errors of
// its own items.
TEST_P(Cad1HeaderTest, ItemsAndErrors) { ExpectCase(ReadCad1(FileWith(kTable))); }

// The items with the one at index replaced by item (nothing when empty), and their events with
// the event at index replaced by events.
std::string ItemsWith(std::size_t index, const std::string& item) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; start < kItems.size(); ++i) {
    // The search relies on a line feed after the last item too: without it find gives npos, end
    // wraps to 0 and the loop starts over without end.
    const std::size_t end = kItems.find('\n', start) + 1;
    out += i == index ? item : kItems.substr(start, end - start);
    start = end;
  }
  return out;
}
// The index must be that of an existing event, since the second copy starts one past it. An empty
// list removes the event, and a longer one puts several in its place.
Lines EventsWith(std::size_t index, const Lines& events) {
  Lines out(kItemEvents.begin(), kItemEvents.begin() + static_cast<std::ptrdiff_t>(index));
  out.insert(out.end(), events.begin(), events.end());
  out.insert(out.end(), kItemEvents.begin() + static_cast<std::ptrdiff_t>(index) + 1, kItemEvents.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Items, Cad1HeaderTest,
    testing::Values(
        HeaderCase{"NameIsOptional", ItemsWith(2, ""), EventsWith(2, {}), {}},
        HeaderCase{"NoPlanDate", ItemsWith(9, ""), EventsWith(9, {}), {"117 14:1/1"}},
        HeaderCase{"VersionTwiceWithoutName", ItemsWith(2, "VERSION 1\n"), EventsWith(2, {"VERSION 1"}), {}},
        HeaderCase{
            "VersionTwiceWithName", "VERSION 1\n" + kItems, EventsWith(0, {"VERSION 1", "VERSION 1"}), {"107 16:1/1"}},
        HeaderCase{"EknmOfSixDigits", ItemsWith(1, "EKNM 123456\n"), EventsWith(1, {"EKNM 123456"}), {"106 3:6/1"}},
        HeaderCase{"EknmIsAWord", ItemsWith(1, "EKNM X12\n"), EventsWith(1, {"EKNM ?"}), {"103 3:6/2", "106 3:6/1"}},
        HeaderCase{"ScaleOfFiveDigits", ItemsWith(5, "SCALE 1:10000\n"), EventsWith(5, {"SCALE 10000"}), {"106 7:9/1"}},
        HeaderCase{"ScaleNotOfOne", ItemsWith(5, "SCALE 2:500\n"), EventsWith(5, {"SCALE 500"}), {"106 7:9/1"}},
        HeaderCase{"ScaleIsAWord", ItemsWith(5, "SCALE 1:x\n"), EventsWith(5, {"SCALE ?"}), {"103 7:9/1", "106 7:9/1"}},
        HeaderCase{"PlanNumberWithoutText", ItemsWith(10, "PLANNUMBER\n"), EventsWith(10, {}), {"104 12:0/1"}},
        HeaderCase{"OtherVersionIsOne", ItemsWith(0, "VERSION 5\n"), EventsWith(0, {"VERSION 1"}), {"108 2:9/2"}},
        // Mended: a bad plan date passes the empty date, not the DATE read before it.
        HeaderCase{"PlanDateIsAWord", ItemsWith(9, "PLANDATA x\n"), EventsWith(9, {"PLANDATE null"}), {"103 11:10/1"}},
        HeaderCase{"MissingItems",
                   "NAME n\n",
                   {"NAME \"n\""},
                   {"109 3:1/1", "110 3:1/1", "111 3:1/1", "112 3:1/1", "113 3:1/1", "114 3:1/1", "115 3:1/1",
                    "116 3:1/1", "117 3:1/1", "118 3:1/1", "119 3:1/1", "120 3:1/1"}}),
    test::HeaderCaseName);

// The layer and control names are set apart, so that a case can let them differ in spelling or
// name different layers.
struct LayerCase {
  const char* name;
  std::string layer, control;  // the names of the LAYER and CONTROL lines
  Lines events;                // the layer's and control block's frames and the record
  Lines errors;
};

class Cad1LayerTest : public testing::TestWithParam<LayerCase> {};

TEST_P(Cad1LayerTest, NamesAndErrors) {
  const LayerCase& c = GetParam();
  const test::Cad1Run run = ReadCad1(kHeader + "LAYER " + c.layer + "\nP 1 2 3 4 5 6 7\nEND_LAYER\nCONTROL " +
                                     c.control + "\nNUMBER_POINTS 1\nEND_CONTROL\n" + kTable);
  // Events are chosen by how they begin. The blank in "P " matters: it takes the point record but
  // not PROGRAM or another word with that initial.
  Lines events;
  for (const std::string& e : run.events)
    for (const char* kind :
         {"PreProcessLayer", "PostProcessLayer", "PreProcessControl", "PostProcessControl", "P ", "NUMBER_POINTS"})
      if (e.rfind(kind, 0) == 0) events.push_back(e);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(run.errors, c.errors);
}

// The count in the control block is delivered under the layer's name, not the one on the CONTROL
// line, so NUMBER_POINTS takes l while the frames around it take k.
Lines Frames(const std::string& layer, const std::string& control) {
  const std::string l = '"' + layer + '"', k = '"' + control + '"';
  return {"PreProcessLayer " + l,   "P 1 2 4 3 5 6 7 " + l, "PostProcessLayer " + l,
          "PreProcessControl " + k, "NUMBER_POINTS 1 " + l, "PostProcessControl " + k};
}

const std::string kCyrillic = "КАДАСТЪР";
// The same name in the MIK encoding. It is made from kCyrillic, which therefore has to be defined
// first.
const std::string kMik = WinToMik(kCyrillic);

// Either Cyrillic spelling of the layer is delivered as CADASTER, while a control block keeps the
// name as its line gives it. An unexpected name is reported with severity 1 and its records are
// still delivered. Layer names are compared with regard to case, unlike keywords, so "cadaster"
// brings error 135. The case names become parts of test names and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, Cad1LayerTest,
    testing::Values(LayerCase{"Latin", "CADASTER", "CADASTER", Frames("CADASTER", "CADASTER"), {}},
                    LayerCase{"CyrillicInWindows", kCyrillic, "CADASTER", Frames("CADASTER", "CADASTER"), {}},
                    LayerCase{"CyrillicInMik", kMik, "CADASTER", Frames("CADASTER", "CADASTER"), {}},
                    // Mended: the control block may repeat the layer's name as the file gives it.
                    LayerCase{"ControlRepeatsCyrillic", kCyrillic, kCyrillic, Frames("CADASTER", kCyrillic), {}},
                    LayerCase{"ControlRepeatsMik", kMik, kMik, Frames("CADASTER", kMik), {}},
                    LayerCase{
                        "ControlOfAnotherLayer", kCyrillic, "REGPLAN", Frames("CADASTER", "REGPLAN"), {"125 19:9/1"}},
                    LayerCase{"OtherLayer", "REGPLAN", "REGPLAN", Frames("REGPLAN", "REGPLAN"), {"135 16:7/1"}},
                    LayerCase{"LowerCase", "cadaster", "cadaster", Frames("cadaster", "cadaster"), {"135 16:7/1"}}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST(Cad1ReaderTest, Records) {
  const struct {
    const char* name;
    std::string body;
    Lines events;
    Lines errors;
  } cases[] = {
      // The record after a short C line is read whole.
      {"ShortContourLine", "C 33 5 10\nP 1 2 3 4 5 6 7\n", {"P 1 2 4 3 5 6 7 \"CADASTER\""}, {"142 18:1/2"}},
      {"BoundText", "T 1 2 3 4\nC 77 ABC \"12\"\n", {"T 1 2 4 3 ? \"\" \"C\" \"ABC\" \"12\" 77 \"CADASTER\""}, {}},
      // No floor blocks: ET ends the layer block.
      {"FloorLine", "ET A 1\nP 1 2 3 4 5 6 7\n", {}, {"105 17:1/2", "102 17:1/2", "105 17:1/2"}},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, since all of them run inside one test.
    SCOPED_TRACE(c.name);
    const test::Cad1Run run = ReadCad1(InLayer(c.body));
    EXPECT_EQ(test::LayerEvents(run.events), c.events);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// A value missing at the end of a control item is reported; the item after it is read whole.
TEST(Cad1ReaderTest, ControlItemWithoutItsValueLeavesTheNextWhole) {
  // The first item has a blank after its value and the second has none; both must end at their own
  // line.
  const test::Cad1Run run = ReadCad1(kHeader +
                                     "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nCONTUR_AREA 2 \nNUMBER_POINTS 1\n"
                                     "CONTUR_SURROUND 3\nNUMBER_LINES 2\nEND_CONTROL\n" +
                                     kTable);
  Lines control;
  for (const std::string& e : run.events)
    if (e.rfind("CONTUR", 0) == 0 || e.rfind("NUMBER", 0) == 0) control.push_back(e);
  // An item that lacks its value is still delivered, with "?" in its place, and the counts after
  // it keep their numbers.
  EXPECT_EQ(control, (Lines{"CONTUR_AREA 2 ? \"CADASTER\"", "NUMBER_POINTS 1 \"CADASTER\"",
                            "CONTUR_SURROUND 3 ? \"CADASTER\"", "NUMBER_LINES 2 \"CADASTER\""}));
  EXPECT_EQ(run.errors, (Lines{"103 19:13/2", "103 21:17/2"}));
}

TEST(Cad1ReaderTest, BlockOrder) {
  // No HEADER: reported, and the layer read on.
  test::Cad1Run run = ReadCad1("LAYER CADASTER\nP 1 2 3 4 5 6 7\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + kTable);
  // The error is placed at the LAYER found where HEADER was due, and that same token then opens
  // the layer.
  EXPECT_EQ(run.errors, Lines{"100 1:1/2"});
  EXPECT_EQ(test::LayerEvents(run.events), Lines{"P 1 2 4 3 5 6 7 \"CADASTER\""});
  // No TABLE: reported once, at the end.
  run = ReadCad1(kHeader +
                 "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n"
                 "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n");
  EXPECT_EQ(run.errors, Lines{"131 24:1/2"});
}

TEST(Cad1TablesTest, EveryTableDeliversItsRow) {
  // The rows also try empty fields: nothing between two commas, or just a blank after the last
  // one, is a missing number, while "" is an empty text. A blank before a number, as in " 00123",
  // does not matter.
  const std::string tables =
      "TABLE IMOTI\nF IDENT N 9 0 1\nF VIDT S 1 0 2\nF NTP S 4 0 2\nF VIDS S 2 0 2\nF NULIC L 5 0 3 ULIC\n"
      "F ADDRNUM C 4 0\nF NOMER1 C 10 0\nD 1,2,,3,4,\"А\",\"\"\nEND_TABLE\n"
      "TABLE SOBSTVENOST\nF IDENT N 9 0 1\nF NOBEKT S 3 0\nF PERSON N 10 0 3 PERSONS\nF NVIDD S 1 0 2\n"
      "F DOCNOM C 10 0\nF DOCDATE D 8 0\nF DOCID1 S 3 0\nF DOCID2 S 3 0\nF DOCTOM C 6 0\nF DOCREG C 6 0\n"
      "F DOCDEL C 6 0\nF NOMAP C 20 0\nD 1,2,0123456789,3,\"Н-1\",01.02.2003,4,5,\"т\",\"р\",\"д\",\"п\"\nEND_TABLE\n"
      "TABLE PERSONS\nF PERSON N 10 0 1\nF NAME C 45 0\nF NSTATE S 2 0 2\nF ADDEKNM L 5 0 2\nF PCOD L 4 0\n"
      "F NULIC L 5 0 3 ULIC\nF ADDRNUM C 4 0\nF ADDRBLK C 4 0\nF ADDRWH C 4 0\nF ADDRET C 4 0\nF ADDRAP C 4 0\n"
      "F FLAG B 1 0\nD 0123456789,\"Иван\",1, 00123,1000,7,\"4\",\"Б\",\"В\",\"2\",\"5\",T\nEND_TABLE\n"
      "TABLE SGRADI\nF IDENT N 9 0 1\nF CONST S 2 0 2\nF VFUNC S 3 0 2\nF GOD D 8 0\nF ET S 3 0\nF ET1 S 3 0\n"
      "D 1,2,3,05.03.2001,4, \nEND_TABLE\n" +
      kTable;
  const test::Cad1Run run = ReadCad1(kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + tables);
  EXPECT_EQ(run.errors, Lines{});
  // In this input the "@" mark occurs only in the events of rows, so it picks them out from the
  // frames and header items.
  Lines rows;
  for (const std::string& e : run.events)
    if (e.find('@') != std::string::npos) rows.push_back(e);
  EXPECT_EQ(rows, (Lines{"IMOTI 1 2 ? 3 4 \"А\" \"\" @27",
                         // The person's number as written, its leading zero kept.
                         "SOBSTVENOST 1 2 \"0123456789\" 3 \"Н-1\" 01.02.2003 4 5 \"т\" \"р\" \"д\" \"п\" @42",
                         "PERSONS \"0123456789\" \"Иван\" 1 123 1000 7 \"4\" \"Б\" \"В\" \"2\" \"5\" T @57",
                         "SGRADI 1 2 3 05.03.2001 4 ? @66", "ULIC 7 \"ул\" \"Витоша\" @72"}));
}

TEST(Cad1TablesTest, FaultsOfRowsAndNames) {
  // An unknown table is reported and its lines skipped up to the next TABLE.
  test::Cad1Run run = ReadCad1(kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
                               "TABLE SOBSTVENOST2\nF IDENT N 9 0 1\nD 1\nEND_TABLE\n" + kTable);
  // The name merely begins like a known table, so the whole of it must be compared. One error
  // stands for the table; its F and D lines add none.
  EXPECT_EQ(run.errors, Lines{"134 20:7/2"});
  // The last two events are PostProcessTable and PostProcess, so the row of the table after the
  // unknown one is third from the end.
  EXPECT_EQ(run.events[run.events.size() - 3], "ULIC 7 \"ул\" \"Витоша\" @27");
  // A bad key skips its row.
  run = ReadCad1(kHeader + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
                 "TABLE ULIC\nF NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\nD x,\"ул\",\"A\"\nD 8,\"ул\",\"B\"\n"
                 "END_TABLE\n");
  // Stops the test here if there are no errors, because back() on an empty list is undefined.
  ASSERT_FALSE(run.errors.empty());
  // Only the code of the last error is compared; its position and any errors before it are left
  // open.
  EXPECT_EQ(run.errors.back().substr(0, 3), "136");
  Lines rows;
  for (const std::string& e : run.events)
    if (e.rfind("ULIC", 0) == 0) rows.push_back(e);
  EXPECT_EQ(rows, Lines{"ULIC 8 \"ул\" \"B\" @24"});
}

}  // namespace cad1_reader_test
}  // namespace formatbank
