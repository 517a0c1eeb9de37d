// Chain generation: new lines cut and are cut where they meet the network, every piece gets nodes,
// and every failure or stop leaves the layer as it was.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/pulse.h"
#include "shapecore/engine_errors.h"
#include "utils/errors.h"

class GenerateTest : public EngineFixture {};

TEST_F(GenerateTest, TwoCrossingLinesMeetAtOneNodeOfFourPieces) {
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}));
  const int old = Chains()[0].Info;
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen({P(50.0005, -50), P(50.0005, 50)}, 1, true, false, &made));
  EXPECT_EQ(2u, made.size());
  const auto chains = Chains();
  ASSERT_EQ(4u, chains.size());
  for (const auto& c : chains) EXPECT_NE(old, c.Info);
  const auto nodes = Nodes();
  EXPECT_EQ(5u, nodes.size());
  const TNode* mid = NodeAt(nodes, 50.0005, 0);
  ASSERT_NE(nullptr, mid);
  EXPECT_EQ(4u, mid->Chains.size());
  EXPECT_EQ(2, mid->UserIndex);
}

// The end of a new line on the interior of a chain, exactly or off it within the tolerance.
TEST_F(GenerateTest, TJunctionCutsOnlyTheExistingChainAtTheFoot) {
  for (const double off : {0.0, 0.0008, -0.0009}) {
    SCOPED_TRACE(off);
    TearDown();
    SetUp();
    ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}));
    std::vector<std::uint32_t> made;
    ASSERT_EQ(0, Gen({P(30.25, 40), P(30.25, off)}, 1, true, false, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(3u, Chains().size());
    const auto nodes = Nodes();
    const TNode* foot = NodeAt(nodes, 30.25, 0);
    ASSERT_NE(nullptr, foot);
    EXPECT_EQ(3u, foot->Chains.size());
    const TChainRow line = Chain(static_cast<int>(made[0]));
    EXPECT_DOUBLE_EQ(Y0, line.Points.back().y);
  }
}

TEST_F(GenerateTest, LineThroughAnEndNodeIsCutAloneAndEndToEndCutsNothing) {
  ASSERT_EQ(0, Gen({P(0, 0), P(50, 0)}));
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen({P(50, -20), P(50, 20)}, 1, true, false, &made));
  EXPECT_EQ(2u, made.size());
  EXPECT_EQ(3u, Chains().size());
  ASSERT_EQ(0, Gen({P(50, 20), P(80, 20)}, 1, true, false, &made));
  EXPECT_EQ(1u, made.size());
  EXPECT_EQ(4u, Chains().size());
  const auto nodes = Nodes();
  EXPECT_EQ(3u, NodeAt(nodes, 50, 0)->Chains.size());
  EXPECT_EQ(2u, NodeAt(nodes, 50, 20)->Chains.size());
}

TEST_F(GenerateTest, TwoCrossingsOnOneSegmentAreOrderedAlongIt) {
  ASSERT_EQ(0, Gen({P(10, -10), P(10, 10)}));
  ASSERT_EQ(0, Gen({P(20, -10), P(20, 10)}));
  std::vector<std::uint32_t> made;
  // Drawn from right to left, so the crossings are found in the opposite order of the walk.
  ASSERT_EQ(0, Gen({P(30, 0), P(0, 0)}, 1, true, false, &made));
  ASSERT_EQ(3u, made.size());
  const TChainRow middle = Chain(static_cast<int>(made[1]));
  ASSERT_EQ(2u, middle.Points.size());
  EXPECT_DOUBLE_EQ(X0 + 20, middle.Points[0].x);
  EXPECT_DOUBLE_EQ(X0 + 10, middle.Points[1].x);
  EXPECT_EQ(7u, Chains().size());
}

// Crossings close together on a long segment are both cut: the tolerance is a distance.
TEST_F(GenerateTest, NearbyCrossingsOnALongSegmentAreNotMerged) {
  ASSERT_EQ(0, Gen({P(-500, 0), P(900, 0)}));
  ASSERT_EQ(0, Gen({P(500, -5), P(500.3, 5)}, 1, true, false, nullptr));
  ASSERT_EQ(0, Gen({P(500.6, -5), P(500.6, 5)}));
  EXPECT_EQ(7u, Chains().size());
  for (const auto& n : Nodes())
    if (n.At.y == Y0 && n.At.x > X0 - 500 && n.At.x < X0 + 900) {
      EXPECT_EQ(4u, n.Chains.size());
    }
}

TEST_F(GenerateTest, DuplicatedLineIsRefusedAndLeavesTheLayerAsItWas) {
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}, 2));
  const auto before = Stored();
  EXPECT_EQ(engine_error::kDuplicateLine, Gen({P(0, 0), P(100, 0)}, 2));
  EXPECT_EQ(engine_error::kDuplicateLine, Gen({P(0, 0), P(100, 0)}, 254));
  EXPECT_EQ(before, Stored());
}

// A new chain leaving a node along an existing one: replaces a 254 or lower type, else refused.
TEST_F(GenerateTest, DuplicateDirectionRule) {
  struct Case {
    int existing, added, code;
    std::size_t chains;
  } cases[] = {{254, 1, 0, 1},
               {1, 2, 0, 1},
               {2, 2, engine_error::kDuplicateLine, 1},
               {3, 2, engine_error::kDuplicateLine, 1},
               {1, 254, engine_error::kDuplicateLine, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.existing << " then " << c.added);
    TearDown();
    SetUp();
    ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}, c.existing, false));
    EXPECT_EQ(c.code, Gen({P(0, 0), P(100, 0)}, c.added, false));
    const auto chains = Chains();
    ASSERT_EQ(c.chains, chains.size());
    EXPECT_EQ(c.code == 0 ? c.added : c.existing, chains[0].Type);
    EXPECT_EQ(2u, Nodes().size());
  }
}

TEST_F(GenerateTest, SelfCrossingLineIsCutIntoItsLoop) {
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen({P(0, 0), P(20, 0), P(20, 10), P(10, 10), P(10, -10)}, 1, true, true, &made));
  ASSERT_EQ(3u, made.size());
  const auto nodes = Nodes();
  const TNode* x = NodeAt(nodes, 10, 0);
  ASSERT_NE(nullptr, x);
  EXPECT_EQ(4u, x->Chains.size());
  int loops = 0;
  for (const auto& c : Chains()) loops += c.First == c.Last;
  EXPECT_EQ(1, loops);
}

// Lines of many segments are tried in runs of segments: crossings far along a line, with itself
// and with a chain, between runs far apart, are all cut.
TEST_F(GenerateTest, LongLinesAreCutWhereTheyMeetFarAlongThemselvesAndEachOther) {
  std::vector<PlanePnt_st> line;
  for (int i = 0; i < 50; ++i) line.push_back(P(2 * i, 0));
  for (const auto& [x, y] : {std::pair{98, 10}, {51, 10}, {51, -10}, {11, -10}, {11, 5}})
    line.push_back(P(x, y));
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen(line, 1, true, true, &made));
  EXPECT_EQ(5u, made.size());
  int loops = 0;
  for (const auto& c : Chains()) loops += c.First == c.Last;
  EXPECT_EQ(1, loops);
  std::vector<PlanePnt_st> across;
  for (int i = 60; i < 90; ++i) across.push_back(P(i, -5));
  across.push_back(P(89, 20));
  ASSERT_EQ(0, Gen(across, 1, true, true, &made));
  EXPECT_EQ(3u, made.size());
  const auto nodes = Nodes();
  for (const auto& [x, y] : {std::pair{11, 0}, {51, 0}, {89, 0}, {89, 10}}) {
    SCOPED_TRACE(testing::Message() << x << " " << y);
    const TNode* at = NodeAt(nodes, x, y);
    ASSERT_NE(nullptr, at);
    EXPECT_EQ(4u, at->Chains.size());
  }
}

TEST_F(GenerateTest, ClosedLineIsOneChainWhoseEndsShareANode) {
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0.0004)}, 1, true, true, &made));
  ASSERT_EQ(1u, made.size());
  const TChainRow c = Chain(static_cast<int>(made[0]));
  EXPECT_EQ(c.First, c.Last);
  const auto nodes = Nodes();
  ASSERT_EQ(1u, nodes.size());
  EXPECT_EQ(2u, nodes[0].Chains.size());
}

TEST_F(GenerateTest, TypesWithoutCuttingAndFreeLines) {
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}, 254));
  ASSERT_EQ(0, Gen({P(50, -50), P(50, 50)}, 1));    // does not cut the 254
  ASSERT_EQ(0, Gen({P(20, -50), P(20, 50)}, 255));  // neither cuts nor gets nodes
  ASSERT_EQ(0, Gen({P(70, -50), P(70, 50)}, 1, false));
  const auto chains = Chains();
  EXPECT_EQ(4u, chains.size());
  for (const auto& c : chains)
    if (c.Type == 255) {
      EXPECT_EQ(0, c.First + c.Last);
    }
  EXPECT_EQ(6u, Nodes().size());
}

// A vertex within the colinearity tolerance of the line through its neighbours is a point of the
// line like any other: cut or not, the chain keeps it, and a line drawn later to it meets the
// chain there, at a node of three chains, not at its foot on the chord.
TEST_F(GenerateTest, AVertexNearTheChordOfItsNeighboursStaysWhereOtherLinesMeetIt) {
  const struct {
    const char* name;
    double off;  // of the middle vertex from the chord, in metres
    bool cross;
  } cases[] = {{"0.9996 mm off, cut", 0.0009996, true},
               {"0.9996 mm off, not cut", 0.0009996, false},
               {"a tenth of a millimetre off, cut", 0.0001, true},
               {"on the chord, cut", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::vector<std::uint32_t> made;
    ASSERT_EQ(0, Gen({P(0, 0), P(10.15 + c.off, 5), P(10.3, 10)}, 1, c.cross, false, &made));
    ASSERT_EQ(1u, made.size());
    const TChainRow kept = Chain(static_cast<int>(made[0]));
    ASSERT_EQ(3u, kept.Points.size());
    EXPECT_DOUBLE_EQ(X0 + 10.15 + c.off, kept.Points[1].x);
    ASSERT_EQ(0, Gen({P(20, 5), P(10.15 + c.off, 5)}, 1, true, false, &made));
    const auto nodes = Nodes();
    const TNode* meeting = NodeAt(nodes, 10.15 + c.off, 5);
    ASSERT_NE(nullptr, meeting);
    EXPECT_EQ(3u, meeting->Chains.size());
  }
}

TEST_F(GenerateTest, LineWithinTheToleranceCreatesNothing) {
  std::vector<std::uint32_t> made{7};
  EXPECT_EQ(0, Gen({P(1, 1), P(1.0004, 1), P(1, 1.0003)}, 1, true, false, &made));
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(Chains().empty());
  EXPECT_TRUE(Nodes().empty());
}

// Point numbers stay with their points when the chain carrying them is cut.
TEST_F(GenerateTest, PointInfosSurviveACut) {
  const std::vector<std::int32_t> infos{11, 12, 13};
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 5), P(20, 0)}, 1, false, false, nullptr, &infos));
  ASSERT_EQ(0, Gen({P(15, -10), P(15, 10)}));
  std::vector<std::int32_t> seen;
  for (const auto& c : Chains())
    for (std::int32_t v : c.Infos) seen.push_back(v);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 11, 12, 13}), seen);
}

TEST_F(GenerateTest, UndoRestoresTheLayerExactlyAndCancelLeavesTheCommittedLayer) {
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}));
  layer_->CommitRedaction();
  const auto committed = Stored();
  ASSERT_EQ(0, Gen({P(0, 10), P(100, 10)}));
  const auto beforeCross = Stored();
  ASSERT_EQ(0, Gen({P(50, -5), P(50, 20)}));
  layer_->UndoUpdate();
  EXPECT_EQ(beforeCross, Stored());
  ASSERT_EQ(0, Gen({P(50, -5), P(50, 20)}));
  layer_->CancelRedaction();
  EXPECT_EQ(committed, Stored());
}

// A line refused half-way (its far end outside the redaction) leaves the undo store as it was: the
// step before it still undoes exactly.
TEST_F(GenerateTest, ARefusedLineLeavesTheEarlierStepsUndoable) {
  const auto empty = Stored();
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}));
  const auto before = Stored();
  EXPECT_EQ(layer_error::kOutsideRedactionQuad, Gen({P(50, -5), P(50, 20), P(50, 5000)}));
  EXPECT_EQ(before, Stored());
  layer_->UndoUpdate();
  EXPECT_EQ(empty, Stored());
  EXPECT_FALSE(layer_->HaveUndoRec());
}

namespace chain_generate_test {

using namespace engine_test;
class StopAtFirstProgress : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (info && state == psProgress) info->Stop = 1;
    return 0;
  }
};

TEST_F(GenerateTest, UserBreakIsReportedAndCreatesNothing) {
  ASSERT_EQ(0, Gen({P(0, 0), P(100, 0)}));
  const auto before = Stored();
  StopAtFirstProgress stop;
  layer_->SetPulseHandle(&stop);
  std::vector<std::uint32_t> made{99};
  EXPECT_EQ(Errors::kUserBreakCode, Gen({P(50, -5), P(50, 20)}, 1, true, false, &made));
  layer_->SetPulseHandle(nullptr);
  EXPECT_EQ(std::vector<std::uint32_t>{99}, made);
  EXPECT_EQ(before, Stored());
}

// Two parcels side by side and a third along part of an edge: the common edges are stored once,
// split at their ends.
TEST_F(GenerateTest, SharingKeepsTheCommonEdgesOfAreasSideBySideOnce) {
  const auto gen = [this](const std::vector<PlanePnt_st>& pts) {
    return CH_GenerateSharing(ch_, 1, 2, pts.data(), static_cast<int>(pts.size()), true, true,
                              kEps);
  };
  ASSERT_EQ(0, gen({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}));
  ASSERT_EQ(0, gen({P(10, 0), P(20, 0), P(20, 10), P(10, 10), P(10, 0)}));
  ASSERT_EQ(0, gen({P(0, 10), P(5, 10), P(5, 20), P(0, 20), P(0, 10)}));
  double length = 0;
  for (const TChainRow& c : Chains()) {
    for (std::size_t i = 1; i < c.Points.size(); ++i)
      length += std::hypot(c.Points[i].x - c.Points[i - 1].x, c.Points[i].y - c.Points[i - 1].y);
    EXPECT_NE(0, c.First);
    EXPECT_NE(0, c.Last);
  }
  // 40 + 30 + 25: each edge once.
  EXPECT_NEAR(95, length, 1e-6);
  EXPECT_EQ(7u, Chains().size());
  const auto nodes = Nodes();
  for (const auto& [x, y] : {std::pair{10.0, 0.0}, {10.0, 10.0}, {5.0, 10.0}, {0.0, 10.0}}) {
    const TNode* node = NodeAt(nodes, x, y);
    ASSERT_NE(nullptr, node) << x << "," << y;
    EXPECT_EQ(3u, node->Chains.size()) << x << "," << y;
  }
  // Plain generation refuses the same edge; sharing stores nothing new for it.
  const auto before = Stored();
  EXPECT_EQ(engine_error::kDuplicateLine, Gen({P(10, 0), P(10, 10)}, 2));
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(0, gen({P(10, 10), P(10, 0)}));
  EXPECT_EQ(7u, Chains().size());
}

// Sharing takes a new line for an existing chain only where it lies on that chain; a line along
// part of the chain cuts it where it ends and is the piece it lies on.
TEST_F(GenerateTest, SharingTakesOnlyAnEdgeThroughTheSamePoints) {
  struct Case {
    const char* name;
    std::vector<PlanePnt_st> line;
    std::size_t chains;
  } cases[] = {
      {"the edge backwards", {P(20, 0), P(0, 0)}, 1},
      {"the edge within the tolerance", {P(0, 0.0005), P(20, 0)}, 1},
      {"part of the edge", {P(0, 0), P(10, 0)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_EQ(0, Gen({P(0, 0), P(20, 0)}, 2));
    const auto before = Stored();
    EXPECT_EQ(0, CH_GenerateSharing(ch_, 1, 2, c.line.data(), static_cast<int>(c.line.size()), true,
                                    true, kEps));
    if (c.chains == 1) {
      EXPECT_EQ(before, Stored());
    }
    const auto chains = Chains();
    ASSERT_EQ(c.chains, chains.size());
    if (c.chains == 2) {
      const auto nodes = Nodes();
      EXPECT_EQ(3u, nodes.size());
      ASSERT_NE(nullptr, NodeAt(nodes, 10, 0));
      EXPECT_EQ(2u, NodeAt(nodes, 10, 0)->Chains.size());
    }
  }
}

// A line is a chain of the layer again when it runs through that chain's points, either way, within
// the tolerance; a closed ring as well as an open line.
TEST_F(GenerateTest, ALineThroughTheSamePointsRepeatsTheChain) {
  ASSERT_EQ(0, Gen({P(0, 0), P(20, 0), P(20, 20), P(0, 20), P(0, 0)}, 2));
  ASSERT_EQ(0, Gen({P(40, 0), P(60, 0)}, 2));
  struct Case {
    const char* name;
    std::vector<PlanePnt_st> line;
    bool repeats;
  } cases[] = {
      {"the ring", {P(0, 0), P(20, 0), P(20, 20), P(0, 20), P(0, 0)}, true},
      {"the ring backwards", {P(0, 0), P(0, 20), P(20, 20), P(20, 0), P(0, 0)}, true},
      {"the segment within the tolerance", {P(60, 0.0005), P(40, 0)}, true},
      {"a point more on a side", {P(40, 0), P(50, 0), P(60, 0)}, true},
      {"part of the segment", {P(40, 0), P(50, 0)}, false},
      {"the ring moved", {P(1, 0), P(21, 0), P(21, 20), P(1, 20), P(1, 0)}, false},
      {"one point", {P(40, 0)}, false},
  };
  const auto before = Stored();
  for (const Case& c : cases)
    EXPECT_EQ(c.repeats, CH_RepeatsChain(ch_, c.line.data(), static_cast<int>(c.line.size()), kEps))
        << c.name;
  EXPECT_EQ(before, Stored());
}

}  // namespace chain_generate_test
