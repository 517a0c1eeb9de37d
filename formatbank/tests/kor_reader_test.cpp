// The KOR reader: the parameter line, the point lines with their faults, the quiet first point
// line and the stop.
#include <gtest/gtest.h>

#include "formatbank/tests/point_recorders.h"

namespace formatbank {
namespace kor_reader_test {

using Lines = std::vector<std::string>;
using test::KorRecorder;

Lines Framed(const Lines& points) {
  return test::Framed({"PreProcess", "PreProcessPar", "PostProcessPar", "PreProcessPoints"}, points);
}

struct KorCase {
  const char* name;
  const char* body;  // the lines after "title", "PAR" and a heading
  Lines points;
  Lines errors;  // "code line:column/severity"; the body starts on line 4
};

class KorPointTest : public testing::TestWithParam<KorCase> {};

TEST_P(KorPointTest, CallbacksAndErrors) {
  const KorCase& c = GetParam();
  const auto run =
      test::RunOn<KorRecorder>(test::WriteText("points.kor", std::string("title\nPAR\nNo Y X\n") + c.body));
  EXPECT_EQ(run.events, Framed(c.points));
  EXPECT_EQ(run.errors, c.errors);
}

const KorCase kPointCases[] = {
    {"LatinCode", "TT1234 1 4500000.12 8500000.34 3 120.5\n", {"P 1234 2 1 8500000.34 4500000.12 3 120.5 ? ? ? ?"}, {}},
    {"CyrillicCode", "тт1234 1 10 20 3 5\n", {"P 1234 2 1 20 10 3 5 ? ? ? ?"}, {}},
    {"CapitalCyrillicIsNoType", "ТТ1234 1 10 20 3 5\n", {"P 1234 23 1 20 10 3 5 ? ? ? ?"}, {}},
    {"HyphenBeforeNumber",
     "ПТ-17 1 10 20 3 5\nОТ1 1 10 20 3 5\n",
     {"P 17 12 1 20 10 3 5 ? ? ? ?", "P 1 15 1 20 10 3 5 ? ? ? ?"},
     {}},
    {"NoTypeCode",
     "T1234 1 10 20 3 5\n1234 1 10 20 3 5\n",
     {"P 1234 23 1 20 10 3 5 ? ? ? ?", "P 1234 23 1 20 10 3 5 ? ? ? ?"},
     {"103 4:1/2", "103 5:1/2"}},
    {"TenTokensAndMore", "GZ5 1 10 20 3 5 6 7 8 9.5 11 12\n", {"P 5 24 1 20 10 3 5 6 7 8 9.5"}, {}},
    {"FiveTokensCutShort", "TT1 1 10 20 3\nTT2 1 10 20 3 5\n", {"P 2 2 1 20 10 3 5 ? ? ? ?"}, {"142 5:1/2"}},
    {"BadCoordinateDropsThePoint", "TT1 1 x 20 3 5\nTT2 1 10 20 3 h\n", {}, {"103 4:7/2", "103 5:15/2"}},
    {"BadIntegerIsMissing", "TT1 a 10 20 3.5 5\n", {"P 1 2 ? 20 10 ? 5 ? ? ? ?"}, {"103 4:5/2", "103 4:13/2"}},
    // Mended: a point at the origin is said to be passed over.
    {"OriginIsReported", "TT1 1 0 0 3 5\nTT2 1 0.0 5 3 5\n", {"P 2 2 1 5 0 3 5 ? ? ? ?"}, {"103 4:7/2"}},
    {"LastLineWithoutLineEnd", "TT1 1 10 20 3 5", {"P 1 2 1 20 10 3 5 ? ? ? ?"}, {}},
    {"LastLineCutShort", "TT1 1 10 20 3", {}, {"142 5:1/2"}},
};

INSTANTIATE_TEST_SUITE_P(Points, KorPointTest, testing::ValuesIn(kPointCases),
                         [](const testing::TestParamInfo<KorCase>& info) { return std::string(info.param.name); });

struct Params {
  int korsys, nzon;
  double xo, yo;
  std::string hsys;
};

template <class Check>
test::PointRun ReadKor(const std::string& text, Check check) {
  return test::RunAndCheck<KorRecorder>(test::WriteText("par.kor", text), check);
}

TEST(KorReaderTest, ParameterLine) {
  Params p{};
  const auto keep = [&](const KorRecorder& r) { p = {r.ParKorsys, r.ParNzon, r.ParXo, r.ParYo, r.ParHsys}; };
  auto run = ReadKor("t\nPAR KORSYS 2 NZON 9 Xo 100.5 yo 200 HSYS Балтийска\n", keep);
  EXPECT_EQ(run.errors, Lines{});
  EXPECT_EQ(p.korsys, 2);
  EXPECT_EQ(p.nzon, 9);
  EXPECT_EQ(p.xo, 100.5);
  EXPECT_EQ(p.yo, 200);
  EXPECT_EQ(p.hsys, "Балтийска");

  // Only PAR: the initial values; items on the next line are that of the quiet first point.
  run = ReadKor("t\nPAR\nKORSYS 5\n", keep);
  EXPECT_EQ(run.events, Framed({}));
  EXPECT_EQ(run.errors, Lines{});
  EXPECT_EQ(p.korsys, kMissingInt);
  EXPECT_EQ(p.xo, 0.0);
  EXPECT_EQ(p.hsys, "");

  // A wrong value, then a second PAR, which drops the rest of the line.
  run = ReadKor("t\nPAR KORSYS x Xo 1 PAR NZON 5\nhead\nTT1 1 10 20 3 5\n", keep);
  EXPECT_EQ(run.errors, (Lines{"103 2:12/2", "105 2:19/2"}));
  EXPECT_EQ(p.korsys, kMissingInt);
  EXPECT_EQ(p.xo, 1.0);
  EXPECT_EQ(p.nzon, kMissingInt);
  EXPECT_EQ(run.events, Framed({"P 1 2 1 20 10 3 5 ? ? ? ?"}));
}

TEST(KorReaderTest, WithoutParameterLineTheSecondLineIsQuiet) {
  auto run = ReadKor("t\nTT1 1 10 20 3 5\nbad\nTT2 1 10 20 3 5\n", [](const KorRecorder&) {});
  EXPECT_EQ(run.errors, (Lines{"143 2:1/2", "103 3:1/2", "142 4:1/2"}));
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessPoints", "P 1 2 1 20 10 3 5 ? ? ? ?",
                               "P 2 2 1 20 10 3 5 ? ? ? ?", "PostProcessPoints", "PostProcess"}));
  // A file of its title alone.
  run = ReadKor("t", [](const KorRecorder&) {});
  EXPECT_EQ(run.errors, (Lines{"143 2:1/2"}));
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessPoints", "PostProcessPoints", "PostProcess"}));
}

TEST(KorReaderTest, MikCodeAndStop) {
  // тт7 in MIK.
  auto run = test::RunOn<KorRecorder>(test::WriteBytes("mik.kor",
                                                       "t\r\nPAR\r\nh\r\n\xB2\xB2"
                                                       "7 1 10 20 3 5\r\n"));
  EXPECT_EQ(run.events, Framed({"P 7 2 1 20 10 3 5 ? ? ? ?"}));
  // Asked to stop after the first point: PostProcess, no PostProcessPoints.
  test::ProgressLog progress;
  progress.stopAfter = 2;
  run =
      test::RunOn<KorRecorder>(test::WriteText("stop.kor", "t\nPAR\nh\nTT1 1 10 20 3 5\nTT2 1 10 20 3 5\n"), &progress);
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessPar", "PostProcessPar", "PreProcessPoints",
                               "P 1 2 1 20 10 3 5 ? ? ? ?", "PostProcess"}));
}

}  // namespace kor_reader_test
}  // namespace formatbank
