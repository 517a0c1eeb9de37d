// The PAD4 reader: the header with EKATTE and its completeness, the nine tables and their typed
// rows, the blocks a PAD4 file does not have, and the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formatbank/tests/event_text.h"
#include "formatbank/tests/general_path.h"
#include "formatbank/tests/pad4_recorder.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace pad4_reader_test {

using Lines = std::vector<std::string>;
using test::At;
using test::Event;
using test::Pad4Recorder;

struct Pad4Run {
  Lines events;
  Lines errors;
};

// The error list is declared before the reader that holds its address, so it outlives the reader.
// Each call writes its text under the same name, run.pad, and a null progress means the run is not
// watched or stopped.
Pad4Run ReadPad4(const std::string& text, TProgressMngrBase* progress = nullptr) {
  test::ErrorList errors;
  Pad4Recorder reader(test::WriteText("run.pad", text), progress, &errors);
  reader.Execute();
  // Both lists are copied into the result here, before the reader and the error list are
  // destroyed.
  return {reader.events, errors.items};
}

// Lines 1 to 7.
const char* kHeader = "HEADER\nVERSION 4.00\nEKATTE 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nEND_HEADER\n";
const Lines kHeaderEvents = {"PreProcess",     "PreProcessHeader", "VERSION 4",       "EKATTE 68134",
                             "NAME \"Карта\"", "PROGRAM \"Test\"", "DATE 01.02.2003", "PostProcessHeader"};

// Every table with one row each; the rows stand on lines 11, 19, ... of the file.
const char* kTables =
    "TABLE IZDATELI\nF ID L 10 0 1\nF IME C 15 0\nD 9876543210,\"Съд\"\nEND_TABLE\n"
    "TABLE ULIC\nF ID L 10 0 1\nF TYPE C 4 0\nF NAME C 45 0\nF EKATTE C 5 0\nF GRAO C 10 0\n"
    "D 1,\"ул\",\"Витоша\",\"68134\",\"G1\"\nEND_TABLE\n"
    "TABLE ADDRESS\nF ID L 10 0 1\nF NULIC L 10 0 3 3\nF ADDRNUM C 4 0\nF ADDRWH C 4 0\nF MAHALA C 15 0\n"
    "D 2,1,\"12А\",\"\",\"Център\"\nEND_TABLE\n"
    "TABLE IMOTI\nF ID L 10 0 1\nF VID S 1 0 2\nF NOMER1 C 10 0\nF KVARTAL C 10 0\nF PARCEL C 11 0\n"
    "F GODCAD S 4 0\nF GODREG S 4 0\nF DOCAREA N 11 3\nF DOCTYPE C 20 0\nF DOCNO C 20 0\nF DOCDATE D 10 0\n"
    "F DOCIZD L 10 0 3 3\nF ADDRCODE L 10 0 3 3\nF ADDRALL C 255 0\n"
    "D 3,1,\"7\",\"12\",\"III\",1998,2001,512.250,\"нот. акт\",\"15\",03.04.2005, ,2,\"ул. Витоша 12А\"\n"
    "END_TABLE\n"
    "TABLE SGRADI\nF ID L 10 0 1\nF IMOT L 10 0 3 3\nF NOMER S 2 0\nF ET S 3 0\nF ET1 S 3 0\n"
    "D 4,3,1,5,-1\nEND_TABLE\n"
    "TABLE APARTS\nF ID L 10 0 1\nF SGRADA L 10 0 3 3\nF NOMER S 2 0\nF VID C 35 0\nF PREDN C 15 0\n"
    "F CONSTR S 2 0 2\nF GODINA S 4 0\nF VIDS S 2 0 2\nF DOCAREA N 11 3\nF DOPS C 80 0\nF ADDRET C 4 0\n"
    "F ADDRAP C 4 0\nD 5,4,12,\"жилище\",\"\",1,1975,2,65.5,\"\",\"3\",\"9\"\nEND_TABLE\n"
    "TABLE PERSONS\nF ID L 10 0 1\nF EGNBSTAT C 15 0\nF SUBTYPE S 1 0 2\nF NAME C 45 0\nF NSTATE C 2 0 2\n"
    "F ADDRCODE L 10 0 3 3\nF ADDRET C 4 0\nF ADDRAP C 4 0\nF ADDRALL C 255 0\n"
    "D 6,\"7501011234\",1,\"Иван Петров\",\"BG\",2,\"3\",\"9\",\"\"\nEND_TABLE\n"
    "TABLE IM_OWN\nF IMOT L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nF BEG_DATE D 10 0\n"
    "D 3,6,1,0.5,01.01.2006\nEND_TABLE\n"
    "TABLE AP_OWN\nF APART L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nD 5,6,2,1\n"
    "END_TABLE\n";

// A table of five lines.
const char* kApOwn =
    "TABLE AP_OWN\nF APART L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nEND_TABLE\n";

// The whole list is compared, so a missing, extra or swapped callback fails the test. It also pins
// the argument order of every row callback, since each row mixes distinct values.
TEST(Pad4ReaderTest, CompleteFileGivesEveryCallbackInOrder) {
  const Pad4Run run = ReadPad4(std::string(kHeader) + kTables);
  EXPECT_EQ(run.errors, Lines{});
  Lines expected = kHeaderEvents;
  const Lines tables = {
      "PreProcessTable \"IZDATELI\"",
      "IZDATELI 9876543210 \"Съд\" @10",
      "PostProcessTable \"IZDATELI\"",
      "PreProcessTable \"ULIC\"",
      "ULICI 1 \"ул\" \"Витоша\" \"68134\" \"G1\" @18",
      "PostProcessTable \"ULIC\"",
      "PreProcessTable \"ADDRESS\"",
      "ADRESS 2 1 \"12А\" \"\" \"Център\" @26",
      "PostProcessTable \"ADDRESS\"",
      "PreProcessTable \"IMOTI\"",
      "IMOTI 3 1 \"7\" \"12\" \"III\" 1998 2001 512.25 \"нот. акт\" \"15\" 03.04.2005 ? 2 \"ул. Витоша 12А\" @43",
      "PostProcessTable \"IMOTI\"",
      "PreProcessTable \"SGRADI\"",
      "SGRADI 4 3 1 5 -1 @51",
      "PostProcessTable \"SGRADI\"",
      "PreProcessTable \"APARTS\"",
      "APARTS 5 4 12 \"жилище\" \"\" 1 1975 2 65.5 \"\" \"3\" \"9\" @66",
      "PostProcessTable \"APARTS\"",
      "PreProcessTable \"PERSONS\"",
      "PERSONS 6 \"7501011234\" 1 \"Иван Петров\" \"BG\" 2 \"3\" \"9\" \"\" @78",
      "PostProcessTable \"PERSONS\"",
      "PreProcessTable \"IM_OWN\"",
      "IM_OWN 3 6 1 0.5 01.01.2006 @86",
      "PostProcessTable \"IM_OWN\"",
      "PreProcessTable \"AP_OWN\"",
      "AP_OWN 5 6 2 1 @93",
      "PostProcessTable \"AP_OWN\"",
      "PostProcess"};
  expected.insert(expected.end(), tables.begin(), tables.end());
  EXPECT_EQ(run.events, expected);
}

struct HeaderCase {
  const char* name;
  const char* header;  // the lines after HEADER
  // Holds the Put callbacks alone; the test strips the hooks before comparing.
  Lines items;         // the header callbacks
  Lines errors;
};

class Pad4HeaderTest : public testing::TestWithParam<HeaderCase> {};

// A value is still delivered when it is faulty, so items and errors are checked side by side.
TEST_P(Pad4HeaderTest, ItemsAndErrors) {
  const HeaderCase& c = GetParam();
  // A table without rows follows the header because a file that ends after its header gives error
  // 131, which would mix with the errors under test. Having no rows, it adds only hook callbacks,
  // and those are filtered out below.
  const Pad4Run run = ReadPad4(std::string("HEADER\n") + c.header + kApOwn);
  Lines items;
  // Every hook name contains "Process" and no Put name does, which is what separates the two. A
  // case whose NAME or PROGRAM value contained that word would lose its item here.
  for (const std::string& e : run.events)
    if (e.find("Process") == std::string::npos) items.push_back(e);
  EXPECT_EQ(items, c.items);
  EXPECT_EQ(run.errors, c.errors);
}

const HeaderCase kHeaderCases[] = {
    {"EkatteTooLarge",
     "VERSION 4\nEKATTE 123456\nPROGRAM p\nDATE 1.1.2000\nEND_HEADER\n",
     {"VERSION 4", "EKATTE 123456", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"106 3:8/1"}},
    {"EkatteWord",
     "VERSION 4\nEKATTE abc\nPROGRAM p\nDATE 1.1.2000\nEND_HEADER\n",
     {"VERSION 4", "EKATTE ?", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"103 3:8/2", "106 3:8/1"}},
    // Six items in all: no 107, but the missing DATE. A missing NAME is not reported.
    {"VersionTwiceNoDate",
     "VERSION 4\nVERSION 4\nEKATTE 1\nNAME n\nPROGRAM p\nEND_HEADER\n",
     {"VERSION 4", "VERSION 4", "EKATTE 1", "NAME \"n\"", "PROGRAM \"p\""},
     {"112 7:1/1"}},
    {"SevenItems",
     "VERSION 4\nVERSION 4\nEKATTE 1\nNAME n\nPROGRAM p\nDATE 1.1.2000\nEND_HEADER\n",
     {"VERSION 4", "VERSION 4", "EKATTE 1", "NAME \"n\"", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"107 8:1/1"}},
    {"WrongVersionBecomesFour",
     "VERSION 7\nEKATTE 1\nPROGRAM p\nDATE 1.1.2000\nEND_HEADER\n",
     {"VERSION 4", "EKATTE 1", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"108 2:9/2"}},
    {"NoEndHeader",
     "VERSION 4\nEKATTE 1\nPROGRAM p\nDATE 1.1.2000\n",
     {"VERSION 4", "EKATTE 1", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"105 6:1/2", "121 6:1/1"}},
    // Two errors of a line at the most reach the error manager.
    {"EmptyHeader", "END_HEADER\n", {}, {"109 2:1/1", "138 2:1/1"}},
    // Words of the other formats are no keywords here.
    {"FirmIsAWord",
     "VERSION 4\nEKATTE 1\nPROGRAM p\nDATE 1.1.2000\nFIRM f\nEND_HEADER\n",
     {"VERSION 4", "EKATTE 1", "PROGRAM \"p\"", "DATE 01.01.2000"},
     {"105 6:1/1", "105 6:6/1"}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Header, Pad4HeaderTest, testing::ValuesIn(kHeaderCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Covers which faults drop a row and which leave it standing with missing values, then tables that
// are skipped by name.
TEST(Pad4ReaderTest, TablesAndRows) {
  const std::string imoti =
      "TABLE IMOTI\nF ID L 10 0 1\nF VID S 1 0 2\nF NOMER1 C 10 0\nF KVARTAL C 10 0\nF PARCEL C 11 0\n"
      "F GODCAD S 4 0\nF GODREG S 4 0\nF DOCAREA N 11 3\nF DOCTYPE C 20 0\nF DOCNO C 20 0\nF DOCDATE D 10 0\n"
      "F DOCIZD L 10 0 3 3\nF ADDRCODE L 10 0 3 3\nF ADDRALL C 255 0\n";
  // Lines 23, 24, 25: an empty ID and DOCIZD, an ID that is a word, then a good row.
  const std::string rows = "D ,1" + std::string(12, ',') + "\nD x,1" + std::string(12, ',') + "\nD 7" +
                           std::string(13, ',') + "\"a\"\nEND_TABLE\n";
  // Unknown names, the callback names and a name in other letters, are skipped whole.
  const std::string unknown = "TABLE ULICI\nD 1\nEND_TABLE\nTABLE Imoti\nEND_TABLE\n";
  const Pad4Run run = ReadPad4(std::string(kHeader) + imoti + rows + unknown);
  Lines rowEvents;
  // The blank after IMOTI and the match at position 0 keep the table hooks out, as those lines
  // start with their own names.
  for (const std::string& e : run.events)
    if (e.rfind("IMOTI ", 0) == 0) rowEvents.push_back(e);
  EXPECT_EQ(rowEvents, (Lines{"IMOTI ? 1 \"\" \"\" \"\" ? ? ? \"\" \"\" null ? ? \"\" @22",
                              "IMOTI 7 ? \"\" \"\" \"\" ? ? ? \"\" \"\" null ? ? \"a\" @24"}));
  EXPECT_EQ(run.errors, (Lines{"103 24:3/1", "136 24:3/2", "134 27:7/2", "134 30:7/2"}));
}

// Rows at the edges of what is read in place, one edge a row: numbers and texts at and past their
// lengths, texts that end on and across a word of eight bytes, with Cyrillic letters or an escape,
// unquoted, blanks around a value, empty values. Each reads as the general way reads it.
TEST(Pad4ReaderTest, RowValuesReadInPlaceAsTheGeneralWayReadsThem) {
  const std::string imoti =
      "TABLE IMOTI\nF ID L 10 0 1\nF VID S 1 0 2\nF NOMER1 C 10 0\nF KVARTAL C 10 0\nF PARCEL C 11 0\n"
      "F GODCAD S 4 0\nF GODREG S 4 0\nF DOCAREA N 11 3\nF DOCTYPE C 20 0\nF DOCNO C 20 0\nF DOCDATE D 10 0\n"
      "F DOCIZD L 10 0 3 3\nF ADDRCODE L 10 0 3 3\nF ADDRALL C 255 0\n";
  // A good row, one value for each F line above. Its order must match the table, because the edges
  // below address it by index.
  const std::vector<std::string> base = {"8",          "1",    "\"7\"",   "\"12\"",       "\"III\"",
                                         "1998",       "2001", "512.250", "\"act\"",      "\"15\"",
                                         "03.04.2005", "2",    "3",       "\"street 12\""};
  // Each pair replaces the value at that index of the base row. Limits come from the F lines:
  // NOMER1 is C 10, so ten digits fit and eleven are one too many, and GODREG is S 4, so 19980 is
  // too long. Seven digits with their closing quote fill eight bytes, while eight digits push the
  // quote into the ninth.
  const std::pair<std::size_t, const char*> edges[] = {{0, "1234567890"},
                                                       {0, "-5"},
                                                       {0, "123456789"},
                                                       {1, "12"},
                                                       {2, "\"1234567890\""},
                                                       {2, "\"12345678901\""},
                                                       {3, "\"Имот\""},
                                                       {4, "\"а\""},
                                                       {3, "\"1234567\""},
                                                       {8, "\"12345678\""},
                                                       {8, "\"123456789\""},
                                                       {8, "\"\\\"q\\\"\""},
                                                       {9, "word"},
                                                       {9, " \"15\"  "},
                                                       {5, "-1"},
                                                       {6, "19980"},
                                                       {10, ""},
                                                       {11, " "},
                                                       {13, "\"улица Витоша 12А\""},
                                                       {13, "\"\""},
                                                       {7, "1.2345"},
                                                       {7, "5"},
                                                       {10, "3.4.2005"},
                                                       {12, "x"}};
  std::string rows;
  // Every edge starts from a fresh copy of the base row, so a difference between the two readings
  // points to one value.
  for (const auto& [field, value] : edges) {
    std::vector<std::string> row = base;
    row[field] = value;
    rows += "D ";
    for (std::size_t i = 0; i < row.size(); ++i) rows += (i ? "," : "") + row[i];
    rows += '\n';
  }
  // The unchanged base row goes last, after all faulty ones, to show that reading goes on normally
  // behind them.
  rows += "D " + base[0];
  for (std::size_t i = 1; i < base.size(); ++i) rows += "," + base[i];
  rows += "\nEND_TABLE\n";
  const std::string text = std::string(kHeader) + imoti + rows;
  const Pad4Run run = ReadPad4(text);
  // The second reading takes the same text through GeneralPath, with its own file and its own
  // error list so that the results stay apart.
  test::ErrorList generalErrors;
  test::GeneralPath<Pad4Recorder> general(test::WriteText("general.pad", text), nullptr, &generalErrors);
  general.Execute();
  EXPECT_EQ(run.events, general.events);
  EXPECT_EQ(run.errors, generalErrors.items);
  // Equal lists would also come from two runs that both report nothing, so the edges must have
  // caused at least one error.
  EXPECT_NE(run.errors, Lines{});
  EXPECT_EQ(run.events.end()[-3],
            "IMOTI 8 1 \"7\" \"12\" \"III\" 1998 2001 512.25 \"act\" \"15\" 03.04.2005 2 3 \"street 12\" @46");
}

// Each of the three parts reads a separate file; run is assigned anew every time.
TEST(Pad4ReaderTest, BlocksOutOfPlace) {
  // Only a header: no table block.
  Pad4Run run = ReadPad4(kHeader);
  Lines expected = kHeaderEvents;
  expected.push_back("PostProcess");
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(run.errors, (Lines{"131 8:1/2"}));
  // No header: the tables are still read.
  run = ReadPad4(
      "TABLE AP_OWN\nF APART L 10 0 3 3\nF PERSON L 10 0 3 3\nF DOCID1 S 3 0\nF DOCID2 N 8 3\nD 5,6,2,1\n"
      "END_TABLE\n");
  // Neither header hook is called when the block is absent, as the events below show, and the row
  // is delivered despite the error.
  EXPECT_EQ(run.errors, (Lines{"100 1:1/2"}));
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessTable \"AP_OWN\"", "AP_OWN 5 6 2 1 @5",
                               "PostProcessTable \"AP_OWN\"", "PostProcess"}));
  // A layer block is no block of PAD4: its tokens are unexpected up to the next table.
  run = ReadPad4(std::string(kHeader) + "LAYER CADASTER\nP 1\n" + kApOwn);
  EXPECT_EQ(run.errors, (Lines{"105 8:1/1", "105 8:7/1", "105 9:1/1", "105 9:3/1"}));
}

// A stop inside the header still closes what was opened: PostProcessHeader and PostProcess follow
// the one item delivered. EKATTE and the later items never arrive, and no table is begun.
TEST(Pad4ReaderTest, StopDuringTheHeader) {
  test::ProgressLog progress;
  progress.stopAfter = 1;
  const Pad4Run run = ReadPad4(std::string(kHeader) + kTables, &progress);
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessHeader", "VERSION 4", "PostProcessHeader", "PostProcess"}));
}

}  // namespace pad4_reader_test
}  // namespace formatbank
