// Chain joins: merging a linear object into one chain with its point infos, and lengthening a free
// end to the nearest line; refusals change nothing and each join is undone exactly.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "shapecore/chain_join.h"
#include "shapecore/engine_errors.h"

using namespace engine_test;

class JoinTest : public EngineFixture {
protected:
  int Make(const std::vector<PlanePnt_st>& pts, int userIndex = 1,
           const std::vector<std::int32_t>* infos = nullptr) {
    std::vector<std::uint32_t> made;
    EXPECT_EQ(0, Gen(pts, 1, true, false, &made, infos, userIndex));
    EXPECT_EQ(1u, made.size());
    return made.empty() ? 0 : static_cast<int>(made[0]);
  }
  static constexpr TUWindow kAll{X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000};
  int Lengthen(PlanePnt_st pick, std::int32_t* info) {
    return CH_FreeNDLenghten(ch_, &kAll, &pick, nullptr, 0.5, kEps, info);
  }
};

TEST_F(JoinTest, ItemsJoinMergesThreeChainsThroughTwoNodesKeepingThePointInfos) {
  const std::vector<std::int32_t> a{1, 2}, c{5, 6};
  Make({P(0, 0), P(10, 0)}, 1, &a);
  const int b = Make({P(20, 5), P(10, 0)});
  Make({P(20, 5), P(30, 0)}, 1, &c);
  const auto before = Stored();
  ch_->FindRecord(b);
  ASSERT_EQ(0, CH_ItemsJoin(ch_));
  const auto chains = Chains();
  ASSERT_EQ(1u, chains.size());
  ASSERT_EQ(4u, chains[0].Points.size());
  // Along the merged line the infos of the first chain come first, whichever way it was picked.
  std::vector<std::int32_t> infos = chains[0].Infos;
  if (infos.front() != 1) std::reverse(infos.begin(), infos.end());
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 5, 6}), infos);
  const auto nodes = Nodes();
  EXPECT_EQ(2u, nodes.size());
  EXPECT_EQ(nullptr, NodeAt(nodes, 10, 0));
  EXPECT_EQ(nullptr, NodeAt(nodes, 20, 5));
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(JoinTest, ItemsJoinStopsAtAChainOfAnotherClass) {
  Make({P(0, 0), P(10, 0)});
  const int b = Make({P(10, 0), P(20, 5)});
  const int c = Make({P(20, 5), P(30, 0)}, 2);
  const TChainRow other = Chain(c);
  ch_->FindRecord(b);
  ASSERT_EQ(0, CH_ItemsJoin(ch_));
  const auto chains = Chains();
  ASSERT_EQ(2u, chains.size());
  EXPECT_EQ(c, chains[0].Info);
  EXPECT_EQ(other.Points.size(), chains[0].Points.size());
  EXPECT_EQ(3u, chains[1].Points.size());
  EXPECT_EQ(2u, NodeAt(Nodes(), 20, 5)->Chains.size());
}

TEST_F(JoinTest, ItemsJoinOfAChainAloneIsRefused) {
  const int a = Make({P(0, 0), P(10, 0)});
  Make({P(10, 0), P(20, 0)});
  Make({P(10, 0), P(10, 10)});
  const auto before = Stored();
  ch_->FindRecord(a);
  EXPECT_EQ(engine_error::kFailed, CH_ItemsJoin(ch_));
  EXPECT_EQ(before, Stored());
}

TEST_F(JoinTest, LengthenMovesTheFreeEndOntoTheNearestLineAndCutsIt) {
  const int free = Make({P(0, 0), P(10, 0)});
  Make({P(20, -10), P(20, 10)});
  Make({P(30, -10), P(30, 10)});
  const auto before = Stored();
  std::int32_t info = 0;
  ASSERT_EQ(0, Lengthen(P(9, 0.1), &info));
  EXPECT_FALSE(ch_->FindRecord(free));
  const TChainRow r = Chain(info);
  ASSERT_EQ(2u, r.Points.size());
  EXPECT_TRUE(SamePoint(r.Points[1], {X0 + 20, Y0}, 1e-9));
  const auto nodes = Nodes();
  ASSERT_NE(nullptr, NodeAt(nodes, 20, 0));
  EXPECT_EQ(3u, NodeAt(nodes, 20, 0)->Chains.size());
  EXPECT_EQ(nullptr, NodeAt(nodes, 10, 0));
  EXPECT_EQ(4u, Chains().size());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(JoinTest, LengthenRefusals) {
  Make({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  Make({P(0, 10), P(-10, 10)});
  Make({P(40, 0), P(50, 0)});  // nothing lies on its line beyond its ends
  Make({P(20, -100), P(20, 100)});
  const auto before = Stored();
  struct {
    const char* Name;
    PlanePnt_st Pick;
    int Code;
  } const cases[] = {
      {"nothing at the point", P(5, 5), engine_error::kFailed},
      {"an inner segment", P(10, 5), engine_error::kNeedFreeNode},
      {"an end node of two chains", P(1, 10), engine_error::kNeedFreeNode},
      {"no line to reach", P(49, 0), engine_error::kFailed},
  };
  for (const auto& c : cases) {
    std::int32_t info = 0;
    EXPECT_EQ(c.Code, Lengthen(c.Pick, &info)) << c.Name;
  }
  EXPECT_EQ(before, Stored());
}
