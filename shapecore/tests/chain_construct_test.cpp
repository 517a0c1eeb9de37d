// Chain construction: arcs, circles, parallel lines and the copy or move of a window's chains to
// another layer or within one, each checked for the layer's topology and undone byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "layerstore/layer_errors.h"
#include "polygon_fixture.h"
#include "shapecore/chain_construct.h"

using namespace engine_test;

class ConstructTest : public PolygonFixture {
protected:
  std::vector<int> Infos(const TLocalArray<unsigned int, 0>& list) {
    std::vector<int> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(static_cast<int>(list[i]));
    return v;
  }
  // The line (0, 0)-(20, 0) and its parallels.
  int Linear(unsigned copies, std::uint8_t side, bool base, TLocalArray<unsigned int, 0>& list) {
    const PlanePnt_st line[] = {P(0, 0), P(10, 0), P(20, 0)};
    return CH_LinearObjectGen(ch_, 1, 1, line, 3, true, false, copies, side, 2, kEps, &list, base);
  }
  double YOf(int chain) { return Chain(chain).Points.front().y - Y0; }
};

TEST_F(ConstructTest, LinearObjectOnBothSidesWithTheBaseLine) {
  const TStored before = Stored();
  TLocalArray<unsigned int, 0> list;
  ASSERT_EQ(0, Linear(2, 0, true, list));
  const std::vector<int> made = Infos(list);
  ASSERT_EQ(5u, made.size());
  EXPECT_EQ(5u, Chains().size());
  const double expected[] = {2, 4, -2, -4, 0};  // the left side first, the base line last
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(expected[i], YOf(made[i]), 1e-9);
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(ConstructTest, LinearObjectSides) {
  for (auto [side, sign] : {std::pair<std::uint8_t, double>{1, 1}, {2, -1}}) {
    SCOPED_TRACE(static_cast<int>(side));
    TLocalArray<unsigned int, 0> list;
    ASSERT_EQ(0, Linear(2, side, false, list));
    const std::vector<int> made = Infos(list);
    ASSERT_EQ(2u, made.size());
    EXPECT_NEAR(2 * sign, YOf(made[0]), 1e-9);
    EXPECT_NEAR(4 * sign, YOf(made[1]), 1e-9);
    layer_->UndoUpdate();
  }
}

TEST_F(ConstructTest, AFailedLinearObjectStoresNothing) {
  ASSERT_EQ(0, Gen({P(0, 4), P(20, 4)}));  // the second left parallel duplicates it
  const TStored before = Stored();
  TLocalArray<unsigned int, 0> list;
  EXPECT_NE(0, Linear(2, 0, true, list));
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(before, Stored());
}

TEST_F(ConstructTest, CircleIsOneClosedChainCutByALineAcrossIt) {
  ASSERT_EQ(0, Gen({P(-20, 0), P(20, 0)}));
  TLocalArray<unsigned int, 0> list;
  ASSERT_EQ(0, CH_CircleGenerate(ch_, 1, 1, P(0, 0), 10, 1, kEps, true, &list));
  EXPECT_EQ(2, list.Count());      // the circle's two halves
  EXPECT_EQ(5u, Chains().size());  // and the line in three pieces
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  ASSERT_EQ(0, CH_CircleGenerate(ch_, 1, 1, P(100, 100), 10, 1, kEps, true, &list));
  ASSERT_EQ(1, list.Count());
  const TChainRow circle = Chain(static_cast<int>(list[0]));
  EXPECT_EQ(circle.First, circle.Last);
  for (const TUPoint& p : circle.Points)
    EXPECT_NEAR(10, std::hypot(p.x - X0 - 100, p.y - Y0 - 100), 1e-6);
}

TEST_F(ConstructTest, ArcThroughThreePoints) {
  TLocalArray<unsigned int, 0> list;
  const TStored before = Stored();
  EXPECT_EQ(1, CH_ArcGenerate(ch_, 1, 1, P(0, 0), P(5, 0), P(10, 0), 1, kEps, true, &list));
  EXPECT_EQ(before, Stored());
  ASSERT_EQ(0, CH_ArcGenerate(ch_, 1, 1, P(-10, 0), P(0, 10), P(10, 0), 1, kEps, true, &list));
  ASSERT_EQ(1, list.Count());
  const TChainRow arc = Chain(static_cast<int>(list[0]));
  EXPECT_TRUE(SamePoint(arc.Points.front(), {X0 - 10, Y0}, 1e-6) ||
              SamePoint(arc.Points.back(), {X0 - 10, Y0}, 1e-6));
  for (const TUPoint& p : arc.Points) EXPECT_NEAR(10, std::hypot(p.x - X0, p.y - Y0), 1e-6);
}

TEST_F(ConstructTest, CopyAndMoveAWindowToAnotherLayer) {
  Block();
  const TUWindow window{X0 - 1, Y0 - 1, X0 + 21, Y0 + 21};
  const TStored source = Stored(), target = OtherStored();
  const std::size_t chains = Chains().size();
  ASSERT_EQ(0, CH_CopyQuad(ch_, &window, 1, nullptr, Other().Get_CH(), false));
  EXPECT_EQ(source, Stored());
  ExpectTopology(Other());
  Other().UndoUpdate();
  EXPECT_EQ(target, OtherStored());
  ASSERT_EQ(0, CH_CopyQuad(ch_, &window, 1, nullptr, Other().Get_CH(), true));
  EXPECT_TRUE(Chains().empty());
  EXPECT_TRUE(Nodes().empty());
  TPrimitiveCH* other = Other().Get_CH();
  std::size_t copied = 0;
  for (bool hit = other->FindFirst(kGround, 0, nullptr); hit; hit = other->FindNext()) ++copied;
  EXPECT_EQ(chains, copied);
  ExpectTopology(Other());
  layer_->UndoUpdate();
  Other().UndoUpdate();
  EXPECT_EQ(source, Stored());
  EXPECT_EQ(target, OtherStored());
}

TEST_F(ConstructTest, AMoveKeepsEveryChainWhoseCopyWasNotStored) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
  ASSERT_EQ(0, Gen({P(0, 50), P(10, 50)}));
  // The target already has the second line: its copy is a duplicate and is not stored.
  ASSERT_EQ(0, CH_Generate(Other().Get_CH(), 1, 1, std::vector{P(0, 50), P(10, 50)}.data(), nullptr,
                           2, true, false, kEps, nullptr, nullptr));
  const TUWindow window{X0 - 1, Y0 - 1, X0 + 21, Y0 + 51};
  ASSERT_EQ(0, CH_CopyQuad(ch_, &window, 1, nullptr, Other().Get_CH(), true));
  const std::vector<TChainRow> left = Chains();
  ASSERT_EQ(1u, left.size());
  EXPECT_DOUBLE_EQ(Y0 + 50, left[0].Points[0].y);
  ExpectTopology(*layer_);
  ExpectTopology(Other());
}

TEST_F(ConstructTest, AMoveWithinTheLayerAndAFailedRunKeepNothingHalfDone) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
  const TUWindow window{X0 - 1, Y0 - 1, X0 + 11, Y0 + 1};
  const TStored before = Stored();
  // Within one layer the copy would duplicate its source: the move takes the source first.
  ASSERT_EQ(0, CH_CopyQuad(ch_, &window, 1, nullptr, ch_, true));
  ASSERT_EQ(1u, Chains().size());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
  // A target whose redaction does not hold the window: nothing is copied, nothing moves.
  Other().ApplyRedaction();
  Other().BeginRedaction({static_cast<int>(X0) + 500, static_cast<int>(Y0) + 500,
                          static_cast<int>(X0) + 600, static_cast<int>(Y0) + 600},
                         "");
  const TStored target = OtherStored();
  EXPECT_EQ(0, CH_CopyQuad(ch_, &window, 1, nullptr, Other().Get_CH(), true));
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(target, OtherStored());
}
