// The KPT reader: the point lines with their faults, line 2 read like any other, and the stop.
#include <gtest/gtest.h>

#include "formatbank/tests/point_recorders.h"

namespace formatbank {
namespace kpt_reader_test {

using Lines = std::vector<std::string>;
using test::KptRecorder;

struct KptCase {
  const char* name;
  const char* body;  // the lines after the title, from line 2
  Lines points;
  Lines errors;
};

class KptPointTest : public testing::TestWithParam<KptCase> {};

TEST_P(KptPointTest, CallbacksAndErrors) {
  const KptCase& c = GetParam();
  const auto run = test::RunOn<KptRecorder>(test::WriteText("points.kpt", std::string("title\n") + c.body));
  EXPECT_EQ(run.events, test::Framed({"PreProcess", "PreProcessPoints"}, c.points));
  EXPECT_EQ(run.errors, c.errors);
}

const KptCase kCases[] = {
    {"TitleOnly", "", {}, {}},
    {"WithHeight", "PT12 4500000.5 8500000.25 101.5\n", {"P 12 12 8500000.25 4500000.5 101.5"}, {}},
    {"WithoutHeight", "GZ3 10 20\n", {"P 3 24 20 10 ?"}, {}},
    {"NoTypeCode", "1234 10 20\n", {"P 1234 23 20 10 ?"}, {"103 2:1/2"}},
    // Line 2 is read with its errors: column captions deliver nothing.
    {"HeadingLine", "Точка Y X\nTT1 10 20\n", {"P 1 2 20 10 ?"}, {"103 2:1/2", "103 2:7/2", "103 2:9/2"}},
    {"BadHeightAlone", "TT1 10 20 h\n", {"P 1 2 20 10 ?"}, {"103 2:11/2"}},
    {"BadCoordinate", "TT1 y 20 5\n", {}, {"103 2:5/2"}},
    {"CutShort", "TT1 10\nTT2 1 2\n", {"P 2 2 2 1 ?"}, {"142 3:1/2"}},
    {"TokensAfterTheFourthPassedOver", "TT1 10 20 30 40 x\n", {"P 1 2 20 10 30"}, {}},
    {"LastLineWithoutLineEnd", "TT1 10 20", {"P 1 2 20 10 ?"}, {}},
    {"LastLineCutShort", "TT1 10", {}, {"142 3:1/2"}},
    // Mended: a point at the origin is reported as it is passed over.
    {"Origin", "TT1 0 0 5\n", {}, {"103 2:5/2"}},
};

INSTANTIATE_TEST_SUITE_P(Points, KptPointTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KptCase>& info) { return std::string(info.param.name); });

TEST(KptReaderTest, StopEndsWithoutPostProcessPoints) {
  test::ProgressLog progress;
  progress.stopAfter = 2;
  const auto run = test::RunOn<KptRecorder>(test::WriteText("stop.kpt", "t\nTT1 1 2\nTT2 3 4\n"), &progress);
  EXPECT_EQ(run.events, (Lines{"PreProcess", "PreProcessPoints", "P 1 2 2 1 ?", "PostProcess"}));
}

}  // namespace kpt_reader_test
}  // namespace formatbank
