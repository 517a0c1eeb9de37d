// The block grammar as the ZEM reader drives it: the callback sequence of a complete file, the
// records and their faults, the header items, the control block and the block order.
#include <gtest/gtest.h>

#include "formatbank/tests/zem_run.h"

namespace formatbank {
namespace zem_grammar_test {

using test::HeaderLines;
using test::InLayer;
using test::Join;
using test::Only;
using test::ReadZem;
using Lines = std::vector<std::string>;

const Lines kRecords = {"P", "L", "S", "C", "T"};

TEST(ZemGrammarTest, CompleteFileGivesEveryCallbackInOrder) {
  const std::string body =
      "P 1 2 12.5 30.25 7.5 3 4\n"
      "L 10 1 2 5.5\n"
      "1 100.5 200.5 1; 2 101 201 2; 3 102 202\n"
      "4 103 203 4\n"
      "S 5 6 10 20 0 45.7\n"
      "C 7 8 300 400\n"
      "10 11\n"
      "12\n"
      "T 1 2 50 60 2.5\n"
      "\"Текст с \\\"кавички\\\"\"\n";
  const std::string text = Join(HeaderLines()) + "\nLAYER CADASTER\n" + body +
                           "END_LAYER\n\nCONTROL CADASTER\nNUMBER_POINTS 1\nCONTUR_AREA 7 12.5\n"
                           "CONTUR_NESTED 7 1 2\n3\nCONTUR_SURROUND 7 9\nEND_CONTROL\n\n" +
                           test::kUlicTable;
  const test::ZemRun run = ReadZem(text);
  EXPECT_EQ(run.errors, Lines{});
  EXPECT_EQ(run.events, (Lines{"PreProcess",
                               "PreProcessHeader",
                               "VERSION 2",
                               "EKNM 12345",
                               "NAME \"Карта\"",
                               "PROGRAM \"Test\"",
                               "DATE 01.02.2003",
                               "SCALE 1000",
                               "FIRM \"Фирма\"",
                               "REFERENCE 8500000 4500000",
                               "WINDOW 2 1 4 3",
                               "PLANDATE 05.06.2004",
                               "PLANNOMER \"12\"",
                               "PLANSIGN \"AB\"",
                               "COORDTYPE 1 \"БГС\"",
                               "PostProcessHeader",
                               "PreProcessLayer \"CADASTER\"",
                               "P 1 2 30.25 12.5 7.5 3 4 \"CADASTER\"",
                               "L 10 1 2 5.5 [1 200.5 100.5 1; 2 201 101 2; 3 202 102 ?; 4 203 103 4] \"CADASTER\"",
                               "S 5 6 20 10 0 45 \"CADASTER\"",
                               "C 7 8 400 300 [10 11 12] \"CADASTER\"",
                               "T 1 2 60 50 2.5 \"Текст с \"кавички\"\" \"\" \"\" \"\" ? \"CADASTER\"",
                               "PostProcessLayer \"CADASTER\"",
                               "PreProcessControl \"CADASTER\"",
                               "NUMBER_POINTS 1 \"CADASTER\"",
                               "CONTUR_AREA 7 12.5 \"CADASTER\"",
                               "CONTUR_NESTED 7 [1 2 3] \"CADASTER\"",
                               "CONTUR_SURROUND 7 9 \"CADASTER\"",
                               "PostProcessControl \"CADASTER\"",
                               "PreProcessTable \"ULIC\"",
                               "ULIC 1 \"ул\" \"Витоша\" @41",
                               "PostProcessTable \"ULIC\"",
                               "PostProcess"}));
}

TEST(ZemGrammarTest, WithoutErrorManagerTheCallbacksAreTheSame) {
  const std::string path = test::WriteText("no-manager.zem", InLayer("P 1 2 3\nL x\n1 2 3 4\n"));
  test::ErrorList list;
  test::ZemRecorder with(path, nullptr, &list), without(path, nullptr, nullptr);
  with.Execute();
  without.Execute();
  EXPECT_FALSE(list.items.empty());
  EXPECT_EQ(with.events, without.events);
  EXPECT_EQ(with.errors, without.errors);
}

struct RecordCase {
  const char* name;
  const char* body;  // the layer's records; the first stands on file line 17
  Lines events;      // the record callbacks
  Lines errors;      // "code line:column/severity"
};

// ctest names the case by this.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class ZemRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(ZemRecordTest, CallbacksAndErrors) {
  const RecordCase& c = GetParam();
  const test::ZemRun run = ReadZem(InLayer(c.body));
  EXPECT_EQ(Only(run.events, kRecords), c.events);
  EXPECT_EQ(run.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ZemRecordTest,
    testing::Values(
        RecordCase{"PointWithSixFields", "P 1 2 3 4 5 6\n", {"P 1 2 4 3 5 6 ? \"CADASTER\""}, {"142 18:1/1"}},
        RecordCase{
            "PointWithFourFields", "P 1 2 3 4\nP 5 6 7 8 9 1 1\n", {"P 5 6 8 7 9 1 1 \"CADASTER\""}, {"142 18:1/2"}},
        // A keyword in a field abandons the record; the keyword starts the next one.
        RecordCase{"KeywordInPoint",
                   "P 1 2 L 1 2 3\n1 10 20 1;\n",
                   {"L 1 2 3 ? [1 20 10 1] \"CADASTER\""},
                   {"103 17:7/2", "142 17:7/2"}},
        RecordCase{"SevenVerticesThreeToALine",
                   "L 1 2 3 4.5\n1 1 1 1; 2 2 2 2; 3 3 3 3;\n4 4 4 4; 5 5 5 5; 6 6 6 6;\n7 7 7 7;\n",
                   {"L 1 2 3 4.5 [1 1 1 1; 2 2 2 2; 3 3 3 3; 4 4 4 4; 5 5 5 5; 6 6 6 6; 7 7 7 7] \"CADASTER\""},
                   {}},
        RecordCase{
            "ShortVertexIsDropped", "L 1 2 3\n1 5; 2 6 7 8\n", {"L 1 2 3 ? [2 7 6 8] \"CADASTER\""}, {"142 18:1/2"}},
        RecordCase{"LineWithoutIntegersIsStillDelivered",
                   "L 1\n1 2 3 4\n",
                   {"L 1 ? ? ? [1 3 2 4] \"CADASTER\""},
                   {"142 18:1/2"}},
        RecordCase{"ExtraTokensOnLineFirstLine",
                   "L 1 2 3 4 9\n1 1 1 1\n",
                   {"L 1 2 3 4 [1 1 1 1] \"CADASTER\""},
                   {"105 17:11/1"}},
        RecordCase{"ThreeWrongFieldsOnOneLine",
                   "P x x x 1 1 1 1\n",
                   {"P ? ? 1 ? 1 1 1 \"CADASTER\""},
                   {"103 17:3/2", "103 17:5/2", "103 17:7/2"}},
        RecordCase{"SignTruncatesItsAngle",
                   "S 1 2 3 4 5 6.9\nS 1 2 3 4 5\n",
                   {"S 1 2 4 3 5 6 \"CADASTER\"", "S 1 2 4 3 5 ? \"CADASTER\""},
                   {"142 19:1/1"}},
        RecordCase{"SignAngleOutOfRangeIsMissingNotWrapped",
                   "S 1 2 3 4 5 1e99\nS 1 2 3 4 5 99999999999.5\n",
                   {"S 1 2 4 3 5 ? \"CADASTER\"", "S 1 2 4 3 5 ? \"CADASTER\""},
                   {"103 17:13/2"}},
        RecordCase{
            "ContourWithBadIdentifier", "C 1 2 3 4\n5 x 6\n7\n", {"C 1 2 4 3 [5 ? 6 7] \"CADASTER\""}, {"103 18:3/2"}},
        RecordCase{"ContourWithoutItsCoordinates", "C 1 2 3\n5\n", {}, {"142 18:1/2"}},
        RecordCase{"IntegerBeyond32BitsIsWrongClass",
                   "P 4294967297 2 3 4 5 6 7\n",
                   {"P ? 2 4 3 5 6 7 \"CADASTER\""},
                   {"103 17:3/2"}},
        // The text line is missing: nothing is delivered and END_LAYER still ends the layer.
        RecordCase{"TextFollowedByEndOfLayer", "T 1 2 3 4\n", {}, {"142 18:1/2"}},
        RecordCase{"TextLineWithKeyword",
                   "T 1 2 3 4 5\nC 12 A \"x\"\n",
                   {"T 1 2 4 3 5 \"\" \"C\" \"A\" \"x\" 12 \"CADASTER\""},
                   {}},
        // Without a word the quoted tail is taken for the word.
        RecordCase{"TextLineWithoutWord",
                   "T 1 2 3 4\n C 12 \"x\"\n",
                   {"T 1 2 4 3 ? \"\" \"C\" \"\"x\"\" \"\" 12 \"CADASTER\""},
                   {}},
        // The form the writer gives an empty text keeps the next record a record.
        RecordCase{"EmptyQuotedText",
                   "T 1 2 3 4\n\"\"\nP 1 2 3 4 5 6 7\n",
                   {"T 1 2 4 3 ? \"\" \"\" \"\" \"\" ? \"CADASTER\"", "P 1 2 4 3 5 6 7 \"CADASTER\""},
                   {}},
        RecordCase{"TextLineWithMissingNumber",
                   "T 1 2 3 4\n C 2147483647 A\n",
                   {"T 1 2 4 3 ? \"\" \"C\" \"A\" \"\" ? \"CADASTER\""},
                   {}},
        RecordCase{"TextOfSeveralWordsLosesBlanks",
                   "T 1 2 3 4\nДве думи\n",
                   {"T 1 2 4 3 ? \"Дведуми\" \"\" \"\" \"\" ? \"CADASTER\""},
                   {}},
        RecordCase{"UnquotedTextBeforeKeyword",
                   "T 1 2 3 4\nab P 3 w tail\n",
                   {"T 1 2 4 3 ? \"ab\" \"P\" \"w\" \"tail\" 3 \"CADASTER\""},
                   {"123 18:4/1", "123 18:10/1"}},
        RecordCase{"GarbageBetweenRecordsIsSkipped",
                   "P 1 2 3 4 5 6 7 junk\nmore\nP 1 2 3 4 5 6 7\n",
                   {"P 1 2 4 3 5 6 7 \"CADASTER\"", "P 1 2 4 3 5 6 7 \"CADASTER\""},
                   {"105 17:17/1", "105 18:1/1"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(ZemGrammarTest, OnlyTwoErrorsOfALineReachTheManager) {
  const test::ZemRun run = ReadZem(InLayer("P x x x 1 1 1 1\n"));
  EXPECT_EQ(run.errors.size(), 3u);
  EXPECT_EQ(run.reported, (Lines{"103 17:3/2", "103 17:5/2"}));
}

struct HeaderCase {
  const char* name;
  const char* replaced;     // the header line that begins with this word...
  const char* replacement;  // ...becomes this one (nullptr: it is removed)
  Lines events;             // header callbacks
  Lines errors;
};

// ctest names the case by this.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ZemHeaderTest : public testing::TestWithParam<HeaderCase> {};

const Lines kHeaderCallbacks = {"VERSION", "EKNM", "DATE", "SCALE", "PLANDATE", "PLANNOMER", "COORDTYPE"};

TEST_P(ZemHeaderTest, ItemsAndErrors) {
  const HeaderCase& c = GetParam();
  Lines header;
  for (const std::string& line : HeaderLines()) {
    if (line.rfind(c.replaced, 0) != 0)
      header.push_back(line);
    else if (c.replacement)
      header.push_back(c.replacement);
  }
  const test::ZemRun run =
      ReadZem(Join(header) + "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + test::kUlicTable);
  EXPECT_EQ(Only(run.events, kHeaderCallbacks), c.events);
  EXPECT_EQ(run.errors, c.errors);
}

const Lines kPlain = {"VERSION 2",           "EKNM 12345",       "DATE 01.02.2003",    "SCALE 1000",
                      "PLANDATE 05.06.2004", "PLANNOMER \"12\"", "COORDTYPE 1 \"БГС\""};

Lines With(std::size_t index, const char* event) {
  Lines l = kPlain;
  if (event)
    l[index] = event;
  else
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(index));
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Header, ZemHeaderTest,
    testing::Values(
        HeaderCase{"Complete", "HEADER", "HEADER", kPlain, {}},
        HeaderCase{"VersionOfTwoAndAHalf", "VERSION", "VERSION 2.5", With(0, "VERSION 1"), {"108 2:9/2"}},
        HeaderCase{"VersionThree", "VERSION", "VERSION 3", With(0, "VERSION 3"), {}},
        HeaderCase{"VersionMissingValue", "VERSION", "VERSION", With(0, "VERSION 1"), {"103 2:1/2", "108 2:1/2"}},
        HeaderCase{"DateAsYear", "DATE", "DATE 2003", With(2, "DATE 30.12.2003"), {}},
        HeaderCase{"DateYearOutOfRange", "DATE", "DATE 1899", With(2, "DATE null"), {"103 6:6/2"}},
        HeaderCase{"EknmTooLarge", "EKNM", "EKNM 100000", With(1, "EKNM 100000"), {"106 3:6/1"}},
        HeaderCase{"EknmWord", "EKNM", "EKNM abc", With(1, "EKNM ?"), {"103 3:6/2", "106 3:6/1"}},
        HeaderCase{"ScaleTooLarge", "SCALE", "SCALE 1:10000", With(3, "SCALE 10000"), {"106 7:9/1"}},
        HeaderCase{"ScaleNumeratorNotOne", "SCALE", "SCALE 2:500", With(3, "SCALE 500"), {"106 7:9/1"}},
        HeaderCase{
            "ScaleWithoutColon", "SCALE", "SCALE 5000", With(3, "SCALE ?"), {"103 7:7/1", "106 7:7/1", "106 7:7/1"}},
        HeaderCase{"PlanNumberEmpty", "PLANNUMBER", "PLANNUMBER", With(5, nullptr), {"104 12:0/1"}},
        HeaderCase{"PlanDateUnderOtherWord",
                   "PLANDATA",
                   "PLANDATE 05.06.2004",
                   With(4, nullptr),
                   {"105 11:1/1", "105 11:10/1", "117 15:1/1"}},
        HeaderCase{"VersionTwiceNoEknm", "EKNM", "VERSION 2", With(1, "VERSION 2"), {"110 15:1/1"}},
        HeaderCase{"CoordTypeWithoutName", "COORDTYPE", "COORDTYPE 7", With(6, "COORDTYPE 7 \"\""), {"104 14:0/1"}},
        HeaderCase{"CoordTypeCodeNotInteger",
                   "COORDTYPE",
                   "COORDTYPE x, Име",
                   With(6, "COORDTYPE ? \"Име\""),
                   {"103 14:11/1"}},
        HeaderCase{"EndHeaderMissing", "END_HEADER", nullptr, kPlain, {"105 15:1/2", "121 15:1/1"}}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

struct BlockCase {
  const char* name;
  const char* text;
  Lines events;  // block hooks and records
  Lines errors;
};

// ctest names the case by this.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ZemBlockTest : public testing::TestWithParam<BlockCase> {};

const Lines kBlockEvents = {"PreProcessLayer",
                            "PostProcessLayer",
                            "PreProcessControl",
                            "PostProcessControl",
                            "PreProcessTable",
                            "PostProcessTable",
                            "P",
                            "ULIC",
                            "PostProcess"};

TEST_P(ZemBlockTest, BlocksAndErrors) {
  const BlockCase& c = GetParam();
  const test::ZemRun run = ReadZem(c.text);
  EXPECT_EQ(Only(run.events, kBlockEvents), c.events);
  EXPECT_EQ(run.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ZemBlockTest,
    testing::Values(
        BlockCase{"FileStartsWithLayer",
                  "LAYER LESO\nP 1 2 3 4 5 6 7\nEND_LAYER\nCONTROL LESO\nEND_CONTROL\nTABLE ULIC\nEND_TABLE\n",
                  {"PreProcessLayer \"LESO\"", "P 1 2 4 3 5 6 7 \"LESO\"", "PostProcessLayer \"LESO\"",
                   "PreProcessControl \"LESO\"", "PostProcessControl \"LESO\"", "PreProcessTable \"ULIC\"",
                   "PostProcessTable \"ULIC\"", "PostProcess"},
                  {"100 1:1/2", "133 7:1/1"}},
        BlockCase{"NoTableBlock",
                  "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n",
                  {"PreProcessLayer \"CADASTER\"", "PostProcessLayer \"CADASTER\"", "PreProcessControl \"CADASTER\"",
                   "PostProcessControl \"CADASTER\"", "PostProcess"},
                  {"100 1:1/2", "131 5:1/2"}},
        BlockCase{"ControlNamedUnlikeItsLayer",
                  "LAYER CADASTER\nEND_LAYER\nCONTROL LESO\nNUMBER_POINTS 0\nEND_CONTROL\nTABLE X\nEND_TABLE\n",
                  {"PreProcessLayer \"CADASTER\"", "PostProcessLayer \"CADASTER\"", "PreProcessControl \"LESO\"",
                   "PostProcessControl \"LESO\"", "PostProcessTable \"X\"", "PostProcess"},
                  {"100 1:1/2", "125 3:9/1", "134 6:7/2"}},
        BlockCase{
            "UnknownLayerAndSecondLayer",
            "LAYER ДРУГ\nEND_LAYER\nCONTROL ДРУГ\nEND_CONTROL\nLAYER CADASTER\nP 1 2 3 4 5 6 7\n"
            "END_LAYER\nTABLE ULIC\nEND_TABLE\n",
            {"PreProcessLayer \"ДРУГ\"", "PostProcessLayer \"ДРУГ\"", "PreProcessControl \"ДРУГ\"",
             "PostProcessControl \"ДРУГ\"", "PreProcessLayer \"CADASTER\"", "P 1 2 4 3 5 6 7 \"CADASTER\"",
             "PostProcessLayer \"CADASTER\"", "PreProcessTable \"ULIC\"", "PostProcessTable \"ULIC\"", "PostProcess"},
            {"100 1:1/2", "135 1:7/1", "102 8:1/2", "133 9:1/1"}},
        BlockCase{"LayerWithoutItsEnd",
                  "LAYER CADASTER\nP 1 2 3 4 5 6 7\nCONTROL CADASTER\nEND_CONTROL\nTABLE ULIC\nEND_TABLE\n",
                  {"PreProcessLayer \"CADASTER\"", "P 1 2 4 3 5 6 7 \"CADASTER\"", "PostProcessLayer \"CADASTER\"",
                   "PreProcessControl \"CADASTER\"", "PostProcessControl \"CADASTER\"", "PreProcessTable \"ULIC\"",
                   "PostProcessTable \"ULIC\"", "PostProcess"},
                  {"100 1:1/2", "105 3:1/2", "133 6:1/1"}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(ZemGrammarTest, StopAskedThroughProgressEndsAfterTheRecord) {
  test::ProgressLog progress;
  progress.stopAfter = 2;  // the header item VERSION, then the first record
  const test::ZemRun run = ReadZem(
      "HEADER\nVERSION 2\nEND_HEADER\nLAYER CADASTER\nP 1 2 3 4 5 6 7\nP 2 2 3 4 5 6 7\nEND_LAYER\n", &progress);
  EXPECT_EQ(Only(run.events, {"P", "PostProcess", "PostProcessLayer"}),
            (Lines{"P 1 2 4 3 5 6 7 \"CADASTER\"", "PostProcessLayer \"CADASTER\"", "PostProcess"}));
  EXPECT_EQ(std::count(progress.calls.begin(), progress.calls.end(), "SetMessage Четене на слой CADASTER"), 1);
}

// Whatever is cut off or garbled, the reader ends through PostProcess and reports only numbered
// errors that have a message.
void ExpectOrderlyEnd(const test::ZemRun& run) {
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back(), "PostProcess");
  for (const std::string& e : run.errors) EXPECT_FALSE(TBaseReader::GetError(std::stoi(e)).empty()) << e;
}

TEST(ZemBadInputTest, TruncatedFilesEndInOrder) {
  const std::string whole = test::ReadBytes(test::DataPath("export.zem"));
  for (std::size_t cut = 0; cut < whole.size(); cut += 97) {
    const test::ZemRun run = test::ReadZemFile(test::WriteBytes("cut.zem", whole.substr(0, cut)));
    ExpectOrderlyEnd(run);
    if (cut < whole.size() / 2) {
      EXPECT_FALSE(run.errors.empty()) << cut;
    }
  }
}

TEST(ZemBadInputTest, OverLongLineIsReadAndReported) {
  const std::string line(200000, 'x');
  const test::ZemRun run =
      ReadZem(InLayer("P 1 2 3 4 5 6 7 " + line + "\nP 1 2 3 4 5 6 7\nT 1 2 3 4\n\"" + line + "\"\n"));
  ExpectOrderlyEnd(run);
  EXPECT_EQ(Only(run.events, {"P"}).size(), 2u);
  EXPECT_EQ(run.errors, Lines{"105 17:17/1"});
  const Lines texts = Only(run.events, {"T"});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(line), std::string::npos);
}

TEST(ZemBadInputTest, RandomBytesEndInOrder) {
  std::uint32_t seed = 12345;
  for (int file = 0; file < 20; ++file) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      bytes += static_cast<char>(seed >> 24);
    }
    ExpectOrderlyEnd(test::ReadZemFile(test::WriteBytes("random.zem", bytes)));
  }
}

TEST(ZemGrammarTest, ProgressNamesEachBlock) {
  test::ProgressLog progress;
  const std::string path = test::WriteText("progress.zem", test::InLayer(""));
  test::ErrorList list;
  test::ZemRecorder reader(path, &progress, &list);
  reader.Execute();
  EXPECT_EQ(progress.calls, (Lines{"SetInterval 0 " + std::to_string(std::filesystem::file_size(path)),
                                   "SetMessage Четене на файл " + path, "Show", "SetMessage Четене на заглавен блок",
                                   "SetMessage Четене на слой CADASTER", "SetMessage Четене на контролен блок CADASTER",
                                   "SetMessage Четене на таблица ULIC"}));
  EXPECT_EQ(progress.positions.back(), static_cast<int>(std::filesystem::file_size(path)));
}

TEST(ZemGrammarTest, StopInsideATableEndsTheRead) {
  test::ProgressLog progress;
  const std::string text =
      "LAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + std::string(test::kUlicTable) + test::kUlicTable;
  // Empty layer and control blocks ask nothing; the table asks after its TABLE line and its row.
  progress.stopAfter = 2;
  const test::ZemRun run = ReadZem(text, &progress);
  EXPECT_EQ(Only(run.events, {"ULIC", "PostProcessTable", "PostProcess"}),
            (Lines{"ULIC 1 \"ул\" \"Витоша\" @8", "PostProcess"}));
}

}  // namespace zem_grammar_test
}  // namespace formatbank
