// Nodes: which node a pick finds, which nodes a window join takes, that its joins survive a
// cancelled redaction, that a node going away takes its labels along, and how node operations
// answer an exception that carries no code.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shapecore/chain_edit.h"
#include "shapecore/engine_errors.h"
#include "shapecore/node_joins.h"
#include "shapecore/nodes.h"
#include "shapecore/tests/engine_fixture.h"
#include "shapecore/tests/label_fixture.h"
#include "utils/exception.h"

namespace nodes_test {

using namespace engine_test;

class NodesTest : public EngineFixture {
protected:
  // Two chains meeting at (10, 0), three at (20, 5).
  void MakeNetwork() {
    ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
    ASSERT_EQ(0, Gen({P(10, 0), P(20, 5)}));
    ASSERT_EQ(0, Gen({P(20, 5), P(30, 0)}));
    ASSERT_EQ(0, Gen({P(20, 5), P(20, 20)}));
  }
  static TUWindow Window(double x0, double y0, double x1, double y1) {
    return {X0 + x0, Y0 + y0, X0 + x1, Y0 + y1};
  }
  // A fresh layer for each case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  int JoinAt(double x, double y) {
    int node = 0, joined = 0;
    const TUPoint at{X0 + x, Y0 + y};
    EXPECT_EQ(0, ND_Find(layer_->Get_ND(), &at, kEps, nullptr, &node));
    return ND_JoinCHs(layer_->Get_ND(), node, &joined);
  }
};

TEST_F(NodesTest, QuadJoinTakesTheTwoChainNodesOfTheWindowThatAreNotHidden) {
  const TBits twoChainNodesHidden{false, false, true};
  struct Case {
    const char* name;
    TUWindow window;
    const TBits* hidden;
    bool joined;
  } cases[] = {
      {"whole network", Window(-1, -1, 40, 30), nullptr, true},
      {"window beside the two-chain node", Window(15, -1, 40, 30), nullptr, false},
      {"two-chain nodes hidden", Window(-1, -1, 40, 30), &twoChainNodesHidden, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    MakeNetwork();
    const TStored before = Stored();
    EXPECT_EQ(0, ND_QuadJoinCHs(layer_->Get_ND(), &c.window, c.hidden));
    EXPECT_EQ(0, layer_->DirectWrite);
    if (!c.joined) {
      EXPECT_EQ(before, Stored());
    } else {
      const auto chains = Chains();
      ASSERT_EQ(3u, chains.size());
      const auto nodes = Nodes();
      EXPECT_EQ(nullptr, NodeAt(nodes, 10, 0));
      ASSERT_NE(nullptr, NodeAt(nodes, 20, 5));
      EXPECT_EQ(3u, NodeAt(nodes, 20, 5)->Chains.size());
      const auto joined = std::find_if(chains.begin(), chains.end(),
                                       [](const TChainRow& r) { return r.Points.size() == 3; });
      ASSERT_NE(chains.end(), joined);
      EXPECT_TRUE(SamePoint(joined->Points[1], {X0 + 10, Y0}, 1e-9));
    }
  }
}

TEST_F(NodesTest, SweptJoinsStayWhenTheRedactionIsCancelledSingleJoinsDoNot) {
  for (const bool sweep : {true, false}) {
    SCOPED_TRACE(sweep ? "window sweep" : "single join");
    Fresh();
    ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
    ASSERT_EQ(0, Gen({P(10, 0), P(20, 5)}));
    layer_->ApplyRedaction();
    layer_->BeginRedaction(kQuad, "");
    const TUWindow all = Window(-1, -1, 30, 30);
    ASSERT_EQ(0, sweep ? ND_QuadJoinCHs(layer_->Get_ND(), &all, nullptr) : JoinAt(10, 0));
    ASSERT_EQ(1u, Chains().size());
    layer_->CancelRedaction();
    const auto chains = Chains();
    const auto nodes = Nodes();
    if (sweep) {
      ASSERT_EQ(1u, chains.size());
      EXPECT_EQ(3u, chains[0].Points.size());
      EXPECT_EQ(nullptr, NodeAt(nodes, 10, 0));
    } else {
      EXPECT_EQ(2u, chains.size());
      ASSERT_NE(nullptr, NodeAt(nodes, 10, 0));
      EXPECT_EQ(2u, NodeAt(nodes, 10, 0)->Chains.size());
    }
  }
}

// The finds an operation keeps must answer as the search does after each change of the nodes:
// nodes made right at a point asked before, within the tolerance of one, taken by a snap, and
// removed with their last chain; with a tolerance that takes several nodes the first one counts.
TEST_F(NodesTest, KeptFindsAnswerAsTheSearchAfterEveryChangeOfTheNodes) {
  TPrimitiveND* nd = layer_->Get_ND();
  const TNodeFinds kept(*nd);
  const TUPoint probes[] = {{X0, Y0},         {X0 + 5, Y0},           {X0 + 5, Y0 - 5},
                            {X0 + 5, Y0 + 5}, {X0 + 10, Y0},          {X0 + 10, Y0 + 0.0008},
                            {X0 + 20, Y0},    {X0 + 20, Y0 + 0.0009}, {X0 + 30, Y0}};
  const auto compare = [&](const char* after) {
    SCOPED_TRACE(after);
    for (const double tolerance : {kEps, 5.0})
      for (const TUPoint& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x - X0 << " " << p.y - Y0 << " within " << tolerance);
        int searched = 0, found = 0;
        const bool there = ND_Find(nd, &p, tolerance, nullptr, &searched) == 0;
        ASSERT_EQ(there, TNodeFinds::Find(*nd, p, tolerance, found));
        if (!there) continue;
        EXPECT_EQ(searched, found);
        EXPECT_EQ(found, nd->Get_Info());
      }
  };
  std::vector<std::uint32_t> crossing;
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"nothing yet", [] {}},
      {"a line",
       [&] {
         ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
       }},
      {"a crossing line",
       [&] {
         ASSERT_EQ(0, Gen({P(5, -5), P(5, 5)}, 1, true, false, &crossing));
       }},
      {"an end snapped",
       [&] {
         ASSERT_EQ(0, Gen({{X0 + 10, Y0 + 0.0005}, P(20, 0)}));
       }},
      {"an end within twice the tolerance",
       [&] {
         ASSERT_EQ(0, Gen({P(20, 0.0015), P(30, 0)}));
       }},
      {"a chain deleted",
       [&] {
         ASSERT_FALSE(crossing.empty());
         ASSERT_TRUE(ch_->FindRecord(static_cast<int>(crossing.front())));
         ASSERT_EQ(0, CH_Delete(ch_));
       }},
  };
  for (const Step& step : steps) {
    step.change();
    compare(step.name);
  }
}

TEST_F(NodesTest, FindTakesTheFirstNodeOfTheSearchNotTheNearest) {
  ASSERT_EQ(0, Gen({P(0, 0), P(3, 0)}));
  const TUPoint pick{X0 + 2, Y0};
  const TBits oneChainNodesHidden{false, true};
  struct Case {
    const char* name;
    double tolerance;
    const TBits* hidden;
    int result;
    double x;  // of the node found
  } cases[] = {
      {"both within the tolerance", 5, nullptr, 0, 0},
      {"only the nearer one", 1.5, nullptr, 0, 3},
      {"none within", 0.5, nullptr, 1, 0},
      {"both hidden", 5, &oneChainNodesHidden, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrimitiveND* nd = layer_->Get_ND();
    int info = -1;
    ASSERT_EQ(c.result, ND_Find(nd, &pick, c.tolerance, c.hidden, &info));
    if (c.result != 0) continue;
    EXPECT_EQ(info, nd->Get_Info());
    EXPECT_DOUBLE_EQ(X0 + c.x, nd->Get_Pos().x);
  }
}

// The map's delete notification fails without a code when one of the chains is deleted.
class FailingDelete {
public:
  explicit FailingDelete(TLayer& layer, int chain) {
    layer.OnDeletePrimitive = [chain](int, int kind, int info) {
      if (kind == 1 && (chain == 0 || info == chain)) throw Exception("");
    };
  }
};

TEST_F(NodesTest, ACodelessFailureGivesTheSystemErrorAndLeavesTheLayerAsBefore) {
  MakeNetwork();
  const TStored before = Stored();
  FailingDelete failing(*layer_, 0);
  EXPECT_EQ(engine_error::kSystem, JoinAt(10, 0));
  EXPECT_EQ(before, Stored());
  const TUWindow all = Window(-1, -1, 40, 30);
  EXPECT_EQ(engine_error::kSystem, ND_QuadJoinCHs(layer_->Get_ND(), &all, nullptr));
  EXPECT_EQ(0, layer_->DirectWrite);
  // Nothing undoes rows written under DirectWrite, so the failed join must not be half done.
  EXPECT_EQ(before, Stored());
}

TEST_F(NodesTest, ASweepEndedByAFailureKeepsTheJoinsMadeBeforeIt) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
  ASSERT_EQ(0, Gen({P(10, 0), P(20, 0)}));
  std::vector<std::uint32_t> made;
  // The sweep meets the nodes in the order of their x.
  ASSERT_EQ(0, Gen({P(40, 0), P(50, 0)}, 1, true, false, &made));
  ASSERT_EQ(0, Gen({P(50, 0), P(60, 0)}));
  FailingDelete failing(*layer_, static_cast<int>(made.at(0)));
  const TUWindow all = Window(-1, -1, 70, 10);
  EXPECT_EQ(engine_error::kSystem, ND_QuadJoinCHs(layer_->Get_ND(), &all, nullptr));
  const auto nodes = Nodes();
  EXPECT_EQ(nullptr, NodeAt(nodes, 10, 0));
  ASSERT_NE(nullptr, NodeAt(nodes, 50, 0));
  EXPECT_EQ(2u, NodeAt(nodes, 50, 0)->Chains.size());
  EXPECT_EQ(3u, Chains().size());
}

class NodeLabelsTest : public label_test::LabelFixture {};

TEST_F(NodeLabelsTest, ANodeLeftWithoutChainsTakesItsLabelsAlong) {
  const int first = static_cast<int>(Gen({P(0, 0), P(10, 0)}, label_test::kPlain).at(0));
  const int second = static_cast<int>(Gen({P(10, 0), P(20, 5)}, label_test::kPlain).at(0));
  int ends[2] = {}, labels[2] = {};
  TPrimitiveND* nd = layer_->Get_ND();
  for (int i = 0; i < 2; ++i) {
    // (0, 0) has the first chain alone; (10, 0) keeps the second.
    const TUPoint at{X0 + 10 * i, Y0};
    ASSERT_EQ(0, ND_Find(nd, &at, engine_test::kEps, nullptr, &ends[i]));
    ASSERT_EQ(0, GenFreeLB(nd, "възел", 1, &labels[i]));
  }
  ASSERT_TRUE(Ch()->FindRecord(first));
  ASSERT_EQ(0, CH_Delete(Ch()));
  EXPECT_FALSE(nd->FindRecord(ends[0]));
  EXPECT_FALSE(HasLabel(labels[0]));
  ASSERT_TRUE(nd->FindRecord(ends[1]));
  EXPECT_EQ(1, nd->Get_ChainsCount());
  EXPECT_TRUE(HasLabel(labels[1]));
  EXPECT_TRUE(Ch()->FindRecord(second));
}

// The duplicate rule of a node: a new line that leaves a node the way a chain does is its duplicate
// only where the two lie on each other within the tolerance. The stretch a line cut at crossings
// shares with a chain is that chain and the rest of both is kept; a line that is all duplicate is
// refused (plain generation) or is the chains it repeats (sharing); a chain of type 254 or of a
// lower type yields to it; lines that part are both kept, noded where one passes a vertex of the
// other.
TEST_F(NodesTest, DuplicateRuleAtANode) {
  using Line = std::vector<PlanePnt_st>;
  struct Drawn {
    Line points;
    int type = 2;
  };
  struct Case {
    const char* name;
    std::vector<Drawn> before;
    Drawn added;
    bool cross, share;
    int code;
    std::size_t chains;
    std::vector<std::pair<PlanePnt_st, std::size_t>> nodes;  // chains at a node, 0: no node there
    int survivorType = 0;  // the type of the chain at the first node's first entry, 0: not checked
  };
  // A ring whose spike, 100 m long and 1 cm wide at its base, leaves its tip at 1e-4 rad.
  const Line spiked{P(0, 0),    P(20, 0),  P(20, 10), P(10.01, 10),
                    P(10, 110), P(10, 10), P(0, 10),  P(0, 0)};
  const Line alongSpike{P(10, 110), P(10.01, 10), P(20, 10), P(20, 110), P(10, 110)};
  // A ring whose spike of no area runs out to (10, 30) and back.
  const Line zeroSpike{P(0, 0),   P(20, 0),  P(20, 10), P(10, 10),
                       P(10, 30), P(10, 10), P(0, 10),  P(0, 0)};
  // Two parcels drawn each whole, along a common border of several vertices.
  const Line west{P(0, 0), P(10, 0), P(10, 3), P(12, 5), P(10, 7), P(10, 10), P(0, 10), P(0, 0)};
  const Line east{P(10, 0), P(20, 0), P(20, 10), P(10, 10), P(10, 7), P(12, 5), P(10, 3), P(10, 0)};
  const Case cases[] = {
      {"two rings along a common border",
       {{west}},
       {east},
       true,
       true,
       0,
       4,
       {{P(0, 0), 2}, {P(10, 0), 3}, {P(10, 10), 3}, {P(10, 3), 0}, {P(12, 5), 0}, {P(10, 7), 0}}},
      {"the same line",
       {{{P(0, 0), P(100, 0)}}},
       {{P(0, 0), P(100, 0)}},
       true,
       false,
       engine_error::kDuplicateLine,
       1,
       {{P(0, 0), 1}}},
      {"the same line uncut",
       {{{P(0, 0), P(100, 0)}}},
       {{P(100, 0), P(0, 0)}},
       false,
       false,
       engine_error::kDuplicateLine,
       1,
       {{P(0, 0), 1}}},
      {"the same line within the tolerance",
       {{{P(0, 0), P(50, 20), P(100, 0)}}},
       {{P(0, 0), P(50.0006, 20.0004), P(100, 0)}},
       false,
       false,
       engine_error::kDuplicateLine,
       1,
       {{P(0, 0), 1}}},
      {"a new line of type 254",
       {{{P(0, 0), P(100, 0)}, 1}},
       {{P(0, 0), P(100, 0)}, 254},
       false,
       false,
       engine_error::kDuplicateLine,
       1,
       {{P(0, 0), 1}},
       1},
      {"over a chain of type 254",
       {{{P(0, 0), P(100, 0)}, 254}},
       {{P(0, 0), P(100, 0.0004)}, 1},
       false,
       false,
       0,
       1,
       {{P(0, 0), 1}},
       1},
      {"over a chain of a lower type",
       {{{P(0, 0), P(100, 0)}, 1}},
       {{P(0, 0), P(100, 0)}, 2},
       false,
       false,
       0,
       1,
       {{P(0, 0), 1}},
       2},
      {"parting at 1e-4 rad",
       {{{P(0, 0), P(100, 0)}}},
       {{P(0, 0), P(100, 0.01)}},
       true,
       false,
       0,
       2,
       {{P(0, 0), 2}, {P(100, 0), 1}, {P(100, 0.01), 1}}},
      {"parting at 1e-4 rad uncut",
       {{{P(0, 0), P(900, 0)}}},
       {{P(0, 0), P(900, 0.09)}},
       false,
       false,
       0,
       2,
       {{P(0, 0), 2}}},
      {"parting from a chain of type 254",
       {{{P(0, 0), P(100, 0)}, 254}},
       {{P(0, 0), P(100, 0.01)}, 1},
       false,
       false,
       0,
       2,
       {{P(0, 0), 2}}},
      {"of type 254 parting",
       {{{P(0, 0), P(100, 0)}, 1}},
       {{P(0, 0), P(100, 0.01)}, 254},
       false,
       false,
       0,
       2,
       {{P(0, 0), 2}}},
      {"past a vertex within the tolerance",
       {{{P(0, 0), P(50, 0), P(100, 30)}}},
       {{P(0, 0), P(100, 0.0008)}},
       true,
       true,
       0,
       3,
       {{P(0, 0), 1}, {P(50, 0), 3}, {P(100, 30), 1}, {P(100, 0.0008), 1}}},
      {"along part of a chain",
       {{{P(0, 0), P(20, 0)}}},
       {{P(0, 0), P(10, 0)}},
       true,
       true,
       0,
       2,
       {{P(0, 0), 1}, {P(10, 0), 2}, {P(20, 0), 1}}},
      {"beyond the end of a chain",
       {{{P(0, 0), P(100, 0)}}},
       {{P(0, 0), P(200, 0)}},
       true,
       true,
       0,
       2,
       {{P(0, 0), 1}, {P(100, 0), 2}, {P(200, 0), 1}}},
      {"beyond the end of a chain, plain",
       {{{P(0, 0), P(100, 0)}}},
       {{P(0, 0), P(200, 0)}},
       true,
       false,
       0,
       2,
       {{P(0, 0), 1}, {P(100, 0), 2}, {P(200, 0), 1}}},
      {"along part of a chain, plain",
       {{{P(0, 0), P(20, 0)}}},
       {{P(0, 0), P(10, 0)}},
       true,
       false,
       engine_error::kDuplicateLine,
       1,
       {{P(0, 0), 1}, {P(10, 0), 0}, {P(20, 0), 1}}},
      {"on part of a chain and past its end",
       {{{P(0, 0), P(10, 10)}}},
       {{P(5, 5), P(15, 15)}},
       true,
       false,
       0,
       3,
       {{P(0, 0), 1}, {P(5, 5), 2}, {P(10, 10), 2}, {P(15, 15), 1}}},
      {"on part of a chain and past its end, sharing",
       {{{P(0, 0), P(10, 10)}}},
       {{P(5, 5), P(15, 15)}},
       true,
       true,
       0,
       3,
       {{P(0, 0), 1}, {P(5, 5), 2}, {P(10, 10), 2}, {P(15, 15), 1}}},
      {"through the tip of a spike",
       {{zeroSpike}},
       {{P(0, 30), P(20, 30)}},
       true,
       false,
       0,
       5,
       {{P(10, 30), 3}, {P(10, 10), 3}, {P(0, 30), 1}, {P(20, 30), 1}}},
      {"a ring along its neighbour's spike, plain",
       {{spiked}},
       {alongSpike},
       true,
       false,
       0,
       4,
       {{P(10, 110), 3}, {P(10.01, 10), 0}, {P(20, 10), 3}}},
      {"a ring along its neighbour's spike",
       {{spiked}},
       {alongSpike},
       true,
       true,
       0,
       4,
       {{P(10, 110), 3}, {P(10.01, 10), 0}, {P(20, 10), 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const Drawn& d : c.before) ASSERT_EQ(0, Gen(d.points, d.type, c.cross, true));
    const TStored before = Stored();
    const Line& line = c.added.points;
    const int code =
        c.share ? CH_GenerateSharing(ch_, 1, static_cast<std::uint8_t>(c.added.type), line.data(),
                                     static_cast<int>(line.size()), c.cross, true, kEps)
                : Gen(line, c.added.type, c.cross, true);
    EXPECT_EQ(c.code, code);
    if (code != 0) {
      EXPECT_EQ(before, Stored());
    }
    EXPECT_EQ(c.chains, Chains().size());
    const auto nodes = Nodes();
    for (const auto& [at, count] : c.nodes) {
      const TNode* node = NodeAt(nodes, at.x - X0, at.y - Y0);
      if (count == 0) {
        EXPECT_EQ(nullptr, node) << at.x - X0 << "," << at.y - Y0;
        continue;
      }
      ASSERT_NE(nullptr, node) << at.x - X0 << "," << at.y - Y0;
      EXPECT_EQ(count, node->Chains.size()) << at.x - X0 << "," << at.y - Y0;
    }
    if (c.survivorType != 0) {
      const TNode* node = NodeAt(nodes, c.nodes[0].first.x - X0, c.nodes[0].first.y - Y0);
      ASSERT_NE(nullptr, node);
      EXPECT_EQ(c.survivorType, Chain(node->Chains[0]).Type);
    }
  }
}

// The sides of a square drawn one by one, each running past both its corners: by less than the
// tolerance they meet where they cross, the ends nearer the corner than the tolerance; by more they
// are cut there and keep their ends.
TEST_F(NodesTest, SidesThatOvershootTheirCornersMeetWhereTheyCross) {
  struct Case {
    const char* name;
    double overshoot;
    std::size_t chains, chainsAtACorner;
  } cases[] = {
      {"by 0.8 mm", 0.0008, 4, 2},
      {"by 1.6 mm", 0.0016, 12, 4},
  };
  const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int k = 0; k < 4; ++k) {
      const double* from = corners[k];
      const double* to = corners[(k + 1) % 4];
      const double dx = (to[0] - from[0]) / 10 * c.overshoot,
                   dy = (to[1] - from[1]) / 10 * c.overshoot;
      ASSERT_EQ(0, Gen({P(from[0] - dx, from[1] - dy), P(to[0] + dx, to[1] + dy)}));
    }
    EXPECT_EQ(c.chains, Chains().size());
    const auto nodes = Nodes();
    for (const auto& corner : corners) {
      const TNode* node = NodeAt(nodes, corner[0], corner[1]);
      ASSERT_NE(nullptr, node) << corner[0] << "," << corner[1];
      EXPECT_EQ(c.chainsAtACorner, node->Chains.size()) << corner[0] << "," << corner[1];
    }
  }
}

}  // namespace nodes_test
