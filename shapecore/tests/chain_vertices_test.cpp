// Vertex edits of chains: cutting at every vertex, setting, inserting and moving vertices (with
// the chains of an end node), dropping colinear vertices; refusals change nothing and every edit
// is undone exactly.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/pulse.h"
#include "shapecore/chain_vertices.h"
#include "shapecore/engine_errors.h"

namespace chain_vertices_test {

using namespace engine_test;

using TPointEdit = int (*)(TPrimitiveCH*, int, int, const PlanePnt_st*, std::int32_t, std::uint8_t,
                           TLocalArray<unsigned int, 0>*);

// CH_SetPnt works in its caller's group, CH_MovePnt opens its own.
struct TEditCase {
  const char* Name;
  TPointEdit Edit;
  bool OwnGroup;
};
void PrintTo(const TEditCase& c, std::ostream* os) { *os << c.Name; }

class VertexTest : public EngineFixture {
protected:
  // The chain generated from the points, its Info.
  int Make(const std::vector<PlanePnt_st>& pts, const std::vector<std::int32_t>* infos = nullptr) {
    std::vector<std::uint32_t> made;
    EXPECT_EQ(0, Gen(pts, 1, true, false, &made, infos));
    EXPECT_EQ(1u, made.size());
    return made.empty() ? 0 : static_cast<int>(made[0]);
  }
};

TEST_F(VertexTest, DetailCutsEveryInnerVertexOneUndoStepPerCut) {
  const std::vector<std::int32_t> infos{1, 2, 3, 4, 5};
  const int c = Make({P(0, 0), P(10, 5), P(20, 0), P(30, 5), P(40, 0)}, &infos);
  const auto before = Stored();
  ASSERT_EQ(0, CH_Detail(ch_, c, 0.01));
  const auto pieces = Chains();
  ASSERT_EQ(4u, pieces.size());
  std::vector<std::int32_t> ends;
  for (const TChainRow& r : pieces) {
    EXPECT_EQ(2u, r.Points.size());
    ends.insert(ends.end(), r.Infos.begin(), r.Infos.end());
  }
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 2, 3, 3, 4, 4, 5}), ends);
  EXPECT_EQ(5u, Nodes().size());
  for (const std::size_t left : {3u, 2u}) {
    layer_->UndoUpdate();
    EXPECT_EQ(left, Chains().size());
  }
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

// Records the progress of a sweep and asks it to stop from the given percentage on.
class StopAt : public TPulseReceiver {
public:
  explicit StopAt(int percent) : percent_(percent) {}
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (!info || state != psProgress) return 0;
    Seen.push_back(info->Percent);
    if (info->Percent >= percent_) info->Stop = 1;
    return 0;
  }
  std::vector<int> Seen;

private:
  int percent_;
};

TEST_F(VertexTest, DetailReportsProgressPerCutAndAStopKeepsTheCutsDone) {
  const int c = Make({P(0, 0), P(10, 5), P(20, 0), P(30, 5), P(40, 0)});
  StopAt stop(40);
  layer_->SetPulseHandle(&stop);
  EXPECT_THROW(CH_Detail(ch_, c, 0.01), EUserBreak);
  layer_->SetPulseHandle(nullptr);
  EXPECT_EQ((std::vector<int>{20, 40}), stop.Seen);
  EXPECT_EQ(3u, Chains().size());
}

TEST_F(VertexTest, DetailOfAMissingChainOrATwoPointChainChangesNothing) {
  const int c = Make({P(0, 0), P(10, 0)});
  const auto before = Stored();
  EXPECT_EQ(0, CH_Detail(ch_, 987654, 0.01));
  EXPECT_EQ(0, CH_Detail(ch_, c, 0.01));
  EXPECT_EQ(before, Stored());
}

TEST_F(VertexTest, ExcludeColinPntsDropsVerticesAtTheToleranceAndKeepsTheirNeighboursInfos) {
  const std::vector<std::int32_t> infos{1, 2, 3, 4};
  const int c = Make({P(0, 0), P(10, 0.05), P(20, 0), P(30, 10)}, &infos);
  const auto before = Stored();
  ch_->FindRecord(c);
  // The layer's own tolerance finds nothing more to drop: the chain stays as it is.
  EXPECT_EQ(0, CH_ExcludeColinPnts(ch_, 0.01));
  EXPECT_EQ(c, Only());
  ch_->FindRecord(c);
  ASSERT_EQ(0, CH_ExcludeColinPnts(ch_, 0.1));
  const TChainRow after = Chain(Only());
  ASSERT_EQ(3u, after.Points.size());
  EXPECT_DOUBLE_EQ(X0 + 20, after.Points[1].x);
  EXPECT_EQ((std::vector<std::int32_t>{1, 3, 4}), after.Infos);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(VertexTest, ExcludeColinPntsRefusals) {
  const int bent = Make({P(0, 0), P(10, 0.05), P(20, 0)});
  const int straight = Make({P(0, 10), P(10, 10)});
  const auto before = Stored();
  struct {
    int Chain;
    double Tolerance;
  } const cases[] = {{bent, kEps}, {bent, kEps / 2}, {straight, 1}};
  for (const auto& c : cases) {
    ch_->FindRecord(c.Chain);
    EXPECT_EQ(engine_error::kFailed, CH_ExcludeColinPnts(ch_, c.Tolerance)) << c.Tolerance;
  }
  EXPECT_EQ(before, Stored());
}

TEST_F(VertexTest, VertexEditsRefuseAChainReachingOutOfTheRedaction) {
  const int c = Make({P(0, 0), P(10, 0.05), P(30, 0)});
  layer_->ApplyRedaction();
  layer_->BeginRedaction({kQuad.XMin, kQuad.YMin, static_cast<int>(X0) + 20, kQuad.YMax}, "");
  const auto before = Stored();
  ch_->FindRecord(c);
  EXPECT_EQ(layer_error::kOutsideRedactionQuad, CH_ExcludeColinPnts(ch_, 0.1));
  const PlanePnt_st to = P(10, 3);
  TLocalArray<unsigned int, 0> list;
  EXPECT_EQ(layer_error::kOutsideRedactionQuad, CH_MovePnt(ch_, c, 1, &to, 0, 1, &list));
  EXPECT_EQ(before, Stored());
}

class PointEditTest : public VertexTest, public ::testing::WithParamInterface<TEditCase> {
protected:
  // Runs the edit as its caller would: CH_SetPnt inside a group of the caller's, cancelled when
  // the edit fails.
  int Edit(int chain, int index, PlanePnt_st to, std::int32_t info, int mode,
           TLocalArray<unsigned int, 0>* list) {
    if (!GetParam().OwnGroup) layer_->BeginUpdate();
    const int code =
        GetParam().Edit(ch_, chain, index, &to, info, static_cast<std::uint8_t>(mode), list);
    if (!GetParam().OwnGroup) code == 0 ? layer_->ApplyUpdate() : layer_->CancelUpdate();
    return code;
  }
};

TEST_P(PointEditTest, FirstVertexAtANodeOfThreeChainsMovesEveryChainToOneNewNode) {
  const std::vector<std::int32_t> infos{5, 6};
  const int a = Make({P(0, 0), P(10, 0)}, &infos);
  const int b = Make({P(0, 0), P(0, 10)});
  const int c = Make({P(-10, -10), P(0, 0)});
  ASSERT_EQ(3u, NodeAt(Nodes(), 0, 0)->Chains.size());
  const auto before = Stored();
  TLocalArray<unsigned int, 0> list;
  ASSERT_EQ(0, Edit(a, 0, P(2, 2), 77, 1, &list));
  ASSERT_EQ(3, list.Count());
  const auto nodes = Nodes();
  EXPECT_EQ(nullptr, NodeAt(nodes, 0, 0));
  ASSERT_NE(nullptr, NodeAt(nodes, 2, 2));
  EXPECT_EQ(3u, NodeAt(nodes, 2, 2)->Chains.size());
  for (const int old : {a, b, c}) EXPECT_FALSE(ch_->FindRecord(old));
  // Every moved end carries the new value; the other vertices keep theirs.
  std::vector<std::vector<std::int32_t>> seen;
  for (const TChainRow& r : Chains()) seen.push_back(r.Infos);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{0, 77}, {77, 0}, {77, 6}}), seen);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_P(PointEditTest, TheNodeOfAClosedChainMovesBothEnds) {
  const int ring = Make({P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
  const auto before = Stored();
  TLocalArray<unsigned int, 0> list;
  ASSERT_EQ(0, Edit(ring, 0, P(-2, -2), 0, 1, &list));
  ASSERT_EQ(1, list.Count());
  const TChainRow r = Chain(static_cast<int>(list[0]));
  EXPECT_EQ(r.First, r.Last);
  EXPECT_TRUE(SamePoint(r.Points.front(), {X0 - 2, Y0 - 2}, 1e-9));
  EXPECT_TRUE(SamePoint(r.Points.back(), {X0 - 2, Y0 - 2}, 1e-9));
  const auto nodes = Nodes();
  EXPECT_EQ(1u, nodes.size());
  EXPECT_NE(nullptr, NodeAt(nodes, -2, -2));
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_P(PointEditTest, InnerPlacesReinsertOnlyTheirChain) {
  struct {
    int Index, Mode;
    std::vector<PlanePnt_st> Points;
    std::vector<std::int32_t> Infos;
  } const cases[] = {
      {1, 1, {P(0, 0), P(10, 8), P(20, 0)}, {0, 9, 0}},
      {0, 2, {P(0, 0), P(10, 8), P(20, 0)}, {0, 9, 0}},
      {0, 0, {P(0, 0), P(10, 8), P(10, 5), P(20, 0)}, {0, 9, 0, 0}},
      {1, 0, {P(0, 0), P(10, 5), P(10, 8), P(20, 0)}, {0, 0, 9, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Index << "/" << c.Mode);
    TearDown();
    SetUp();
    const int a = Make({P(0, 0), P(10, 5), P(20, 0)});
    const int b = Make({P(20, 0), P(30, 0)});
    const TChainRow other = Chain(b);
    const auto before = Stored();
    TLocalArray<unsigned int, 0> list;
    ASSERT_EQ(0, Edit(a, c.Index, P(10, 8), 9, c.Mode, &list));
    ASSERT_EQ(1, list.Count());
    const TChainRow r = Chain(static_cast<int>(list[0]));
    ASSERT_EQ(c.Points.size(), r.Points.size());
    for (std::size_t i = 0; i < r.Points.size(); ++i)
      EXPECT_TRUE(SamePoint(r.Points[i], {c.Points[i].x, c.Points[i].y}, 1e-9)) << i;
    EXPECT_EQ(c.Infos, r.Infos);
    const TChainRow kept = Chain(b);
    EXPECT_EQ(other.Points.size(), kept.Points.size());
    EXPECT_EQ(other.First, kept.First);
    layer_->UndoUpdate();
    EXPECT_EQ(before, Stored());
  }
}

TEST_P(PointEditTest, RefusalsChangeNothing) {
  const int c = Make({P(0, 0), P(10, 5), P(20, 0)});
  const int broken = Make({P(0, 20), P(10, 20)});
  // A chain whose first node is gone from the node table.
  ch_->FindRecord(broken);
  ch_->ModifyRecord();
  ch_->Set_FirstPointNode(987654);
  ch_->PostRecord(true, true);
  const auto before = Stored();
  struct {
    int Chain, Index, Mode, Code;
  } const cases[] = {
      {987654, 1, 1, engine_error::kFailed},
      {c, 3, 1, engine_error::kFailed},
      {c, 2, 2, engine_error::kFailed},
      {c, 2, 0, engine_error::kFailed},
      {c, -1, 1, engine_error::kFailed},
      {c, 1, 3, engine_error::kFailed},
      {broken, 0, 1, engine_error::kMissingRecord},
  };
  for (const auto& k : cases) {
    TLocalArray<unsigned int, 0> list;
    list.Add(1);
    EXPECT_EQ(k.Code, Edit(k.Chain, k.Index, P(5, 5), 0, k.Mode, &list))
        << k.Chain << " " << k.Index << "/" << k.Mode;
    EXPECT_EQ(0, list.Count());
  }
  EXPECT_EQ(before, Stored());
}

TEST_P(PointEditTest, AFailedReinsertionLeavesTheLayerAsBefore) {
  const int a = Make({P(0, 0), P(10, 0)});
  Make({P(0, 0), P(0, 10)});
  ASSERT_EQ(0, Gen({P(20, 0), P(0, 10)}, 1, false));
  const auto before = Stored();
  TLocalArray<unsigned int, 0> list;
  // At the new place the second chain would be the third one again.
  EXPECT_EQ(engine_error::kDuplicateLine, Edit(a, 0, P(20, 0), 0, 1, &list));
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(before, Stored());
}

TEST_P(PointEditTest, APointOutsideTheRedactionIsRefusedAndEarlierStepsStayUndoable) {
  const int a = Make({P(0, 0), P(10, 0), P(20, 5)});
  Make({P(0, 0), P(0, 10)});
  const auto first = Stored();
  Make({P(50, 50), P(60, 50)});
  const auto before = Stored();
  for (const auto& [index, mode] : {std::pair{0, 1}, std::pair{1, 1}}) {
    TLocalArray<unsigned int, 0> list;
    EXPECT_EQ(layer_error::kOutsideRedactionQuad, Edit(a, index, P(1500, 0), 0, mode, &list));
    EXPECT_EQ(before, Stored());
  }
  layer_->UndoUpdate();
  EXPECT_EQ(first, Stored());
}

INSTANTIATE_TEST_SUITE_P(Edits, PointEditTest,
                         ::testing::Values(TEditCase{"SetPnt", CH_SetPnt, false},
                                           TEditCase{"MovePnt", CH_MovePnt, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace chain_vertices_test
