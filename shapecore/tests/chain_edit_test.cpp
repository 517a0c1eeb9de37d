// Chain editing and node joins: splits, vertex removal, reversal, class changes, deletion and the
// join of two chains at a node, each undone exactly.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "layerstore/layer_errors.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/engine_errors.h"
#include "shapecore/node_joins.h"
#include "shapecore/nodes.h"

using namespace engine_test;

class EditTest : public EngineFixture {
protected:
  int Split(int chain, PlanePnt_st at, std::int32_t out[3]) {
    ch_->FindRecord(chain);
    return CH_Split(ch_, &at, 0.01, &out[0], &out[1], &out[2]);
  }
};

TEST_F(EditTest, SplitInsideASegmentMakesTwoChainsAtANewNodeAndUndoRestores) {
  const std::vector<std::int32_t> infos{7, 8, 9};
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 10), P(20, 0)}, 1, false, false, nullptr, &infos));
  const int old = Only();
  const auto before = Stored();
  std::int32_t out[3];
  ASSERT_EQ(0, Split(old, P(5.004, 5), out));
  const TChainRow a = Chain(out[0]), b = Chain(out[1]);
  EXPECT_EQ(a.Last, out[2]);
  EXPECT_EQ(b.First, out[2]);
  EXPECT_EQ((std::vector<std::int32_t>{7, 0}), a.Infos);
  EXPECT_EQ((std::vector<std::int32_t>{0, 8, 9}), b.Infos);
  EXPECT_FALSE(ch_->FindRecord(old));
  EXPECT_EQ(3u, Nodes().size());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(EditTest, SplitRefusals) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}, 1, false));
  const int c = Only();
  const auto before = Stored();
  std::int32_t out[3];
  for (const PlanePnt_st at : {P(0, 0), P(10, 0), P(5, 1)})
    EXPECT_EQ(engine_error::kFailed, Split(c, at, out));
  EXPECT_EQ(before, Stored());
}

TEST_F(EditTest, RemovePointRefusesEndsAndTwoPointChains) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 5), P(20, 0)}, 1, false));
  const int c = Only();
  for (const PlanePnt_st at : {P(0, 0), P(20, 0), P(10, 9)}) {
    ch_->FindRecord(c);
    EXPECT_EQ(engine_error::kNotApplicable, CH_RemovePoint(ch_, &at, 0.5, nullptr));
  }
  ch_->FindRecord(c);
  const PlanePnt_st mid = P(10, 5);
  TLocalArray<unsigned int, 0> made;
  ASSERT_EQ(0, CH_RemovePoint(ch_, &mid, 0.5, &made));
  ASSERT_EQ(1, made.Count());
  EXPECT_EQ(2u, Chain(static_cast<int>(made[0])).Points.size());
  ch_->FindRecord(static_cast<int>(made[0]));
  EXPECT_EQ(engine_error::kNotApplicable, CH_RemovePoint(ch_, &mid, 50, nullptr));
}

TEST_F(EditTest, ReverseSwapsPointsNodesAndSidesByType) {
  for (const int type : {1, 254}) {
    SCOPED_TRACE(type);
    TearDown();
    SetUp();
    ASSERT_EQ(0, Gen({P(0, 0), P(10, 5), P(20, 0)}, type, false));
    const TChainRow before = Chain(Only());
    ASSERT_EQ(0, CH_SetLeftPG(ch_, before.Info, 0, 41));
    ASSERT_EQ(0, CH_Reverse(ch_));
    const TChainRow after = Chain(before.Info);
    EXPECT_EQ(before.First, after.Last);
    EXPECT_EQ(before.Points.front().x, after.Points.back().x);
    const TNeighbourPGs s = ch_->Get_ChainPGneighbours(0);
    EXPECT_EQ(type == 1 ? 41 : 0, s.Right);
    EXPECT_EQ(type == 1 ? 0 : 41, s.Left);
  }
}

TEST_F(EditTest, DeleteDetachesNodesAndNodeUserIndexFollowsTheCount) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
  ASSERT_EQ(0, Gen({P(10, 0), P(20, 0)}));
  ASSERT_EQ(0, Gen({P(10, 0), P(10, 10)}));
  EXPECT_EQ(2, NodeAt(Nodes(), 10, 0)->UserIndex);
  const auto chains = Chains();
  ch_->FindRecord(chains[2].Info);
  ASSERT_EQ(0, CH_Delete(ch_));
  EXPECT_EQ(2, NodeAt(Nodes(), 10, 0)->UserIndex);  // 3 to 2 chains keeps 2
  ch_->FindRecord(chains[1].Info);
  ASSERT_EQ(0, CH_Delete(ch_));
  const auto nodes = Nodes();
  EXPECT_EQ(1, NodeAt(nodes, 10, 0)->UserIndex);
  EXPECT_EQ(2u, nodes.size());
}

TEST_F(EditTest, JoinAtANodeOfTwoChains) {
  const std::vector<std::int32_t> infos{5, 6};
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}, 1, false, false, nullptr, &infos));
  ASSERT_EQ(0, Gen({P(20, 5), P(10, 0)}, 1, false));
  ASSERT_EQ(0, Gen({P(30, 0), P(40, 0)}, 1, false));
  ASSERT_EQ(0, Gen({P(40, 0), P(50, 0)}, 2, false));
  int node = 0;
  const TUPoint at{X0 + 10, Y0};
  ASSERT_EQ(0, ND_Find(layer_->Get_ND(), &at, kEps, nullptr, &node));
  int joined = 0;
  ASSERT_EQ(0, ND_JoinCHs(layer_->Get_ND(), node, &joined));
  const TChainRow c = Chain(joined);
  EXPECT_EQ(3u, c.Points.size());
  EXPECT_EQ((std::vector<std::int32_t>{5, 6, 0}), c.Infos);
  EXPECT_EQ(nullptr, NodeAt(Nodes(), 10, 0));
  // Different types at the node, and a node of one chain, are refused.
  const TUPoint other{X0 + 40, Y0}, end{X0 + 50, Y0};
  ASSERT_EQ(0, ND_Find(layer_->Get_ND(), &other, kEps, nullptr, &node));
  EXPECT_EQ(engine_error::kFailed, ND_JoinCHs(layer_->Get_ND(), node, &joined));
  ASSERT_EQ(0, ND_Find(layer_->Get_ND(), &end, kEps, nullptr, &node));
  EXPECT_EQ(engine_error::kNotApplicable, ND_JoinCHs(layer_->Get_ND(), node, &joined));
}

TEST_F(EditTest, JoinRefusesANodeOfAClosedChainOrThreeChains) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0), P(10, 10), P(0, 0)}, 1, false));
  int node = 0;
  const TUPoint at{X0, Y0};
  ASSERT_EQ(0, ND_Find(layer_->Get_ND(), &at, kEps, nullptr, &node));
  int joined = 0;
  EXPECT_EQ(engine_error::kNotApplicable, ND_JoinCHs(layer_->Get_ND(), node, &joined));
  ASSERT_EQ(0, Gen({P(0, 0), P(-10, 0)}, 1, false));
  EXPECT_EQ(engine_error::kNotApplicable, ND_JoinCHs(layer_->Get_ND(), node, &joined));
}

TEST_F(EditTest, ChangeIndDissolvesThePolygonsOfThePresentType) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}, 2, false));
  const int c = Only();
  ASSERT_EQ(0, CH_ChangeInd(ch_, c, 9, 3));
  const TChainRow r = Chain(c);
  EXPECT_EQ(3, r.Type);
  EXPECT_EQ(9, r.UserIndex);
  EXPECT_EQ(1, CH_SetLeftPG(ch_, 987654, 0, 1));
}
