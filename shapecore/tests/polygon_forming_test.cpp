// Polygon forming on a block of parcels: rings around markers with islands, dangling chains and
// bridges, the sides the rings claim, freeing, the ring limit and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/ring_tracer.h"

using namespace engine_test;

class FormingTest : public EngineFixture {
protected:
  int Marker(double x, double y, int type = 0) {
    TPrimitivePG* pg = layer_->Get_PG();
    pg->InsertRecord();
    pg->Set_Pos({X0 + x, Y0 + y});
    pg->Set_PGType(type);
    pg->Set_Window({X0 + x, Y0 + y, X0 + x, Y0 + y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    return info;
  }
  int Form(int info) { return PG_Forming(layer_->Get_PG(), info); }
  TPrimitivePG* Polygon(int info) {
    EXPECT_TRUE(layer_->Get_PG()->FindRecord(info));
    return layer_->Get_PG();
  }
  // Chains whose side of class 0 holds the polygon.
  int ChainsHolding(int polygon) {
    int n = 0;
    for (const auto& c : Chains()) {
      ch_->FindRecord(c.Info);
      const TNeighbourPGs s = ch_->Get_ChainPGneighbours(0);
      n += (s.Left == polygon) + (s.Right == polygon);
    }
    return n;
  }
  void Square(double x, double y, double side, int type = 1) {
    ASSERT_EQ(0, Gen({P(x, y), P(x + side, y), P(x + side, y + side), P(x, y + side), P(x, y)},
                     type, true, true));
  }

  // Two by two parcels of 10 m, drawn as long lines that cut each other.
  void Block() {
    for (double v : {0.0, 10.0, 20.0}) {
      ASSERT_EQ(0, Gen({P(0, v), P(20, v)}));
      ASSERT_EQ(0, Gen({P(v, 0), P(v, 20)}));
    }
  }
};

TEST_F(FormingTest, BlockWithIslandDanglingChainAndBridge) {
  Block();
  Square(3, 3, 4);                                 // island in the lower left parcel
  ASSERT_EQ(0, Gen({P(15, 0), P(15, 5)}));         // dangling into the lower right parcel
  ASSERT_EQ(0, Gen({P(0, 15), P(3, 15)}));         // bridge from the upper left parcel's edge
  Square(3, 13, 4);                                // to a square inside it
  struct Case {
    double x, y, area;
    int chains;
  } cases[] = {
      {1, 1, 100, 4},        // around the island, which it does not touch
      {5, 5, 16, 1},         // the island: a closed single chain
      {12, 8, 100, 5},       // the dangling chain is cut out; the bottom edge is cut at its foot
      {8, 11, 100, 5},       // bridge and square are cut out; the left edge is cut by the bridge
      {5, 15, 16, 2},        // the square, a closed line cut at the bridge's node
      {18, 18, 100, 4},      // a plain parcel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int pg = Marker(c.x, c.y);
    ASSERT_EQ(0, Form(pg));
    TPrimitivePG* p = Polygon(pg);
    EXPECT_NEAR(c.area, p->Get_Area(), 1e-6);
    EXPECT_NEAR(c.area, p->Get_FullArea(), 1e-6);
    EXPECT_EQ(c.chains, p->Get_ChainsCount());
    EXPECT_EQ(c.chains, ChainsHolding(pg));
    const TUWindow w = p->Get_Window();
    EXPECT_LE(w.XMin, X0 + c.x);
    EXPECT_GE(w.XMax, X0 + c.x);
  }
}

TEST_F(FormingTest, ASideAlreadyTakenIsNotClaimedAgain) {
  Block();
  const int a = Marker(1, 1), b = Marker(2, 2);
  ASSERT_EQ(0, Form(a));
  EXPECT_EQ(engine_error::kFailed, Form(b));  // reported, not swallowed
  EXPECT_FALSE(Polygon(b)->Get_IsFormed());
  EXPECT_EQ(0, Form(a));  // formed already: nothing changes
  EXPECT_EQ(4, ChainsHolding(a));
  EXPECT_EQ(1, Form(987654));
}

TEST_F(FormingTest, ChainTypesOutsideTheClassNeverBound) {
  Square(0, 0, 10, 6);
  EXPECT_EQ(engine_error::kFailed, Form(Marker(5, 5)));
  Square(20, 0, 10, 1);
  EXPECT_EQ(engine_error::kFailed, Form(Marker(25, 5, 2)));
  EXPECT_EQ(0, Form(Marker(25, 5, 1)));
}

TEST_F(FormingTest, CuttingABoundaryDissolvesThePolygonAndFreeingClearsItsSides) {
  Block();
  const int a = Marker(1, 1), b = Marker(11, 11);
  ASSERT_EQ(0, Form(a));
  ASSERT_EQ(0, Form(b));
  ASSERT_EQ(0, Gen({P(5, -5), P(5, 5)}));  // cuts the bottom edge of a
  EXPECT_FALSE(Polygon(a)->Get_IsFormed());
  EXPECT_EQ(0, ChainsHolding(a));
  EXPECT_TRUE(Polygon(b)->Get_IsFormed());
  EXPECT_EQ(0, PG_Free(layer_->Get_PG(), b, 0));
  EXPECT_EQ(0, ChainsHolding(b));
  EXPECT_DOUBLE_EQ(0, Polygon(b)->Get_Area());
  EXPECT_EQ(0, PG_Free(layer_->Get_PG(), b, 0));  // unformed: nothing to do
  EXPECT_EQ(engine_error::kFailed, PG_Free(layer_->Get_PG(), 987654, 0));
}

TEST_F(FormingTest, QuadFormingFormsEveryMarkerOfTheWindowAndUndoTakesItBack) {
  Block();
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) Marker(x, y);
  const int outside = Marker(30, 30);
  const auto before = Stored();
  int notified = 0;
  EXPECT_EQ(engine_error::kPartlyDone,
            PG_QuadForming(layer_->Get_PG(), {X0 - 1, Y0 - 1, X0 + 40, Y0 + 40}, nullptr,
                           [&](TPrimitivePG*) { ++notified; }));
  EXPECT_EQ(4, notified);
  EXPECT_FALSE(Polygon(outside)->Get_IsFormed());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

// A ring of n chains around the centre, each a two-point chain between nodes on a circle.
class RingLimitTest : public FormingTest {
protected:
  void Ring(int n) {
    layer_->Get_Database()->begin();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, b = 2 * std::numbers::pi * (i + 1) / n;
      ASSERT_EQ(0, Gen({P(500 * std::cos(a), 500 * std::sin(a)),
                        P(500 * std::cos(b), 500 * std::sin(b))}, 1, false));
    }
    layer_->Get_Database()->commit();
  }
};

TEST_F(RingLimitTest, ARingOfMoreThanTheLimitIsAnError) {
  Ring(kRingLimit + 1);
  EXPECT_EQ(engine_error::kRingTooLong, Form(Marker(0, 0)));
}

TEST_F(RingLimitTest, ARingOfTheLimitForms) {
  Ring(kRingLimit);
  const int pg = Marker(0, 0);
  ASSERT_EQ(0, Form(pg));
  EXPECT_EQ(kRingLimit, Polygon(pg)->Get_ChainsCount());
}
