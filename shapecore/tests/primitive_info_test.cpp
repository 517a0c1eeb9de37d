// Chain snapshots: what they copy from the row, and that copies and assignments own their arrays.
#include <gtest/gtest.h>

#include "shapecore/primitive_info.h"
#include "shapecore/tests/engine_fixture.h"

namespace primitive_info_test {

using namespace engine_test;

class ChainInfoTest : public EngineFixture {
protected:
  // The snapshot of the only chain made from the points (with point infos when given).
  ChainInfo Snapshot(const std::vector<PlanePnt_st>& pts, const std::vector<std::int32_t>* infos) {
    std::vector<std::uint32_t> made;
    EXPECT_EQ(0, Gen(pts, 2, false, false, &made, infos, 9));
    EXPECT_TRUE(ch_->FindRecord(static_cast<int>(made.at(0))));
    return ChainInfo(ch_);
  }
  static std::vector<std::int32_t> InfosOf(const ChainInfo& c) {
    if (!c.PointsInfos) return {};
    return {c.PointsInfos.get(), c.PointsInfos.get() + c.PointsInfosCount};
  }
};

TEST_F(ChainInfoTest, TakesTheRowsFieldsAndItsPointInfosOnlyWhenItHasThem) {
  layer_->LID = 4;
  const std::vector<std::int32_t> infos{5, 6, 7};
  const ChainInfo with = Snapshot({P(0, 0), P(10, 5), P(20, 0)}, &infos);
  EXPECT_EQ(4, with.LayerID);
  EXPECT_EQ(1, with.Kind);
  EXPECT_EQ(9, with.UserIndex);
  EXPECT_EQ(2, with.Type);
  ASSERT_EQ(3, with.PointsCount);
  EXPECT_DOUBLE_EQ(X0 + 10, with.Points[1].x);
  EXPECT_DOUBLE_EQ(Y0 + 5, with.Points[1].y);
  EXPECT_LE(with.Window.XMin, X0);
  EXPECT_GE(with.Window.XMax, X0 + 20);
  EXPECT_EQ(infos, InfosOf(with));

  const ChainInfo without = Snapshot({P(0, 50), P(10, 50)}, nullptr);
  EXPECT_EQ(2, without.PointsCount);
  EXPECT_EQ(nullptr, without.PointsInfos);
  EXPECT_EQ(0, without.PointsInfosCount);
}

TEST_F(ChainInfoTest, CopiesAndAssignmentsOwnTheirArrays) {
  const std::vector<std::int32_t> infos{5, 6};
  ChainInfo with = Snapshot({P(0, 0), P(10, 0)}, &infos);
  const ChainInfo without = Snapshot({P(0, 50), P(10, 50), P(10, 60)}, nullptr);

  ChainInfo copy(with);
  copy.Points[0].x = 1;
  copy.PointsInfos[0] = 99;
  EXPECT_DOUBLE_EQ(X0, with.Points[0].x);
  EXPECT_EQ(infos, InfosOf(with));

  // An assignment takes the other's arrays, including the absence of infos, and back again.
  copy = without;
  EXPECT_EQ(3, copy.PointsCount);
  EXPECT_DOUBLE_EQ(Y0 + 60, copy.Points[2].y);
  EXPECT_EQ(nullptr, copy.PointsInfos);
  EXPECT_EQ(0, copy.PointsInfosCount);
  EXPECT_EQ(without.Info, copy.Info);
  copy = with;
  EXPECT_EQ(infos, InfosOf(copy));
  EXPECT_NE(with.PointsInfos.get(), copy.PointsInfos.get());

  const ChainInfo copyOfNone(without);
  EXPECT_EQ(nullptr, copyOfNone.PointsInfos);
  EXPECT_EQ(0, copyOfNone.PointsInfosCount);

  ChainInfo& same = with;
  with = same;
  ASSERT_EQ(2, with.PointsCount);
  EXPECT_DOUBLE_EQ(X0 + 10, with.Points[1].x);
  EXPECT_EQ(infos, InfosOf(with));
}

}  // namespace primitive_info_test
