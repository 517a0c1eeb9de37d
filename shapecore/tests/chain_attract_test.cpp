// Attraction of chain vertices to the geodetic points they are tied to: which vertices move, which
// stay, the chain's window following its points, and undo of the caller's group.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/chain_attract.h"
#include "utils/exception.h"

using namespace engine_test;

class AttractTest : public EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    TPrimitiveGS::CreateTable(path_.c_str());
  }

  // A geodetic point at the place; its Info.
  int Point(double x, double y) {
    auto* gs = static_cast<TPrimitiveGS*>(layer_->Get_Kind(6));
    gs->InsertRecord();
    const int info = gs->Get_Info();
    gs->Set_Pos({X0 + x, Y0 + y});
    gs->Set_Window({X0 + x, Y0 + y, X0 + x, Y0 + y});
    gs->PostRecord(true, true);
    return info;
  }

  int Make(const std::vector<PlanePnt_st>& pts, const std::vector<std::int32_t>& infos,
           int userIndex = 1) {
    std::vector<std::uint32_t> made;
    EXPECT_EQ(0, Gen(pts, 1, false, false, &made, &infos, userIndex));
    EXPECT_EQ(1u, made.size());
    return made.empty() ? 0 : static_cast<int>(made[0]);
  }

  // True when the chain's window holds the point of the local grid.
  bool WindowHolds(int chain, double x, double y) {
    EXPECT_TRUE(ch_->FindRecord(chain));
    const TUWindow w = ch_->Get_Window();
    return w.XMin <= X0 + x && X0 + x <= w.XMax && w.YMin <= Y0 + y && Y0 + y <= w.YMax;
  }
};

TEST_F(AttractTest, TiedVerticesMoveOntoTheirPointsInPlace) {
  const int g = Point(10.3, 5.2), far = Point(22, -3);
  const int c = Make({P(0, 0), P(10, 5), P(20, 0), P(30, 5)}, {0, g, far, 0});
  const TChainRow before = Chain(c);
  const auto stored = Stored();
  layer_->BeginUpdate();
  std::int32_t result = -1;
  ASSERT_EQ(0, CH_AttractToGS(ch_, c, 0.01, &result));
  layer_->ApplyUpdate();
  EXPECT_EQ(0, result);
  const TChainRow after = Chain(c);
  EXPECT_TRUE(SamePoint(after.Points[1], {X0 + 10.3, Y0 + 5.2}, 1e-9));
  EXPECT_TRUE(SamePoint(after.Points[2], {X0 + 22, Y0 - 3}, 1e-9));
  EXPECT_TRUE(SamePoint(after.Points[0], before.Points[0], 0));
  EXPECT_TRUE(SamePoint(after.Points[3], before.Points[3], 0));
  EXPECT_EQ(before.Infos, after.Infos);
  EXPECT_TRUE(WindowHolds(c, 22, -3));
  layer_->UndoUpdate();
  EXPECT_EQ(stored, Stored());
}

TEST_F(AttractTest, VerticesWithinTheToleranceUntiedOrTiedToNothingStay) {
  const int g = Point(10.005, 5);
  const int c = Make({P(0, 0), P(10, 5), P(20, 0), P(30, 5)}, {0, g, 0, 987654});
  const auto stored = Stored();
  std::int32_t result = -1;
  ASSERT_EQ(0, CH_AttractToGS(ch_, c, 0.01, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(stored, Stored());
  EXPECT_EQ(1, CH_AttractToGS(ch_, 987654, 0.01, &result));
}

TEST_F(AttractTest, QuadAttractionMovesTheChainsOfTheWindowThatAreNotHidden) {
  const int g = Point(10.5, 5), h = Point(110.5, 5), k = Point(60.5, 5);
  const int inside = Make({P(0, 0), P(10, 5), P(20, 0)}, {0, g, 0});
  const int outside = Make({P(100, 0), P(110, 5), P(120, 0)}, {0, h, 0});
  const int hidden = Make({P(50, 0), P(60, 5), P(70, 0)}, {0, k, 0}, 2);
  const TChainRow keptOutside = Chain(outside), keptHidden = Chain(hidden);
  const TUWindow window{X0 - 5, Y0 - 5, X0 + 80, Y0 + 10};
  const TBits mask{false, false, true};
  const auto before = Stored();
  layer_->BeginUpdate();
  ASSERT_EQ(0, CH_QuadAttractToGS(ch_, &window, &mask, 0, 0.01));
  layer_->ApplyUpdate();
  EXPECT_TRUE(SamePoint(Chain(inside).Points[1], {X0 + 10.5, Y0 + 5}, 1e-9));
  EXPECT_TRUE(SamePoint(Chain(outside).Points[1], keptOutside.Points[1], 0));
  EXPECT_TRUE(SamePoint(Chain(hidden).Points[1], keptHidden.Points[1], 0));
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(AttractTest, AttractionCoreMovesOnlyTheNearestVertexTiedToThePoint) {
  constexpr int kPoint = 41, kOther = 42;
  const TUPoint at{X0 + 10, Y0 + 10};
  struct {
    const char* Name;
    double Dy;
    std::int32_t Tie;
    bool Moves;
  } const cases[] = {
      {"tied, inside the search distance", -0.05, kPoint, true},
      {"tied to another point", -0.05, kOther, false},
      {"already on the point", -0.0005, kPoint, false},
      {"beyond the search distance", -0.15, kPoint, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    const int chain = Make({P(0, 0), P(10, 10 + c.Dy), P(20, 0)}, {0, c.Tie, 0});
    const auto before = Stored();
    layer_->BeginUpdate();
    AttractChainsToGS(*ch_, kPoint, at, 0.1, 0.001);
    layer_->ApplyUpdate();
    if (!c.Moves) {
      EXPECT_EQ(before, Stored());
      continue;
    }
    EXPECT_FALSE(ch_->FindRecord(chain));
    const auto chains = Chains();
    ASSERT_EQ(1u, chains.size());
    EXPECT_TRUE(SamePoint(chains[0].Points[1], at, 0));
    EXPECT_EQ((std::vector<std::int32_t>{0, kPoint, 0}), chains[0].Infos);
    layer_->UndoUpdate();
    EXPECT_EQ(before, Stored());
  }
}

TEST_F(AttractTest, AttractionCoreRefusesAPointOutsideTheRedactionBeforeAnyChange) {
  Make({P(0, 0), P(10, 10), P(20, 0)}, {0, 41, 0});
  const auto before = Stored();
  try {
    AttractChainsToGS(*ch_, 41, {X0 + 1500, Y0}, 0.1, 0.001);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(layer_error::kOutsideRedactionQuad, e.HelpContext());
  }
  EXPECT_EQ(before, Stored());
}
