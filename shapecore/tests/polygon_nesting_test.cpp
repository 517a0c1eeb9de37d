// Polygon nesting over a window: islands inside islands, a loop touching its outer ring, another
// polygon type and an unformed marker; the net areas, a repeated run, a failing polygon step, a
// failure of the sweep itself, and the surrounding-polygon bookkeeping it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "layerstore/pulse.h"
#include "shapecore/cached_forming.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/polygon_nesting.h"
#include "shapecore/tests/polygon_fixture.h"
#include "utils/exception.h"

namespace polygon_nesting_test {

using namespace engine_test;

struct TNesting {
  int Surround;
  std::vector<int> Nested;  // sorted
  double Area, FullArea;
  friend bool operator==(const TNesting&, const TNesting&) = default;
};

class NestingTest : public PolygonFixture {
protected:
  TNesting Nesting(int info) {
    TPrimitivePG* pg = Polygon(info);
    TNesting n{pg->Get_SurroundPG(), {}, pg->Get_Area(), pg->Get_FullArea()};
    const std::int32_t* p = pg->Get_NestedPGsPtr();
    n.Nested.assign(p, p + pg->Get_NestedPGsCount());
    std::sort(n.Nested.begin(), n.Nested.end());
    return n;
  }
  std::map<int, TNesting> All(const std::vector<int>& infos) {
    std::map<int, TNesting> all;
    for (int i : infos) all[i] = Nesting(i);
    return all;
  }
  int Nest() { return PG_Nested(layer_->Get_PG(), kAll); }

  // Outer square A holding B holding C; a triangle D hanging at a node of A's boundary; a square
  // E of polygon type 1 inside A; an unformed marker F inside A.
  void MakeIslands() {
    Square(0, 0, 100);
    Square(20, 20, 50);
    Square(30, 30, 10);
    ASSERT_EQ(0, Gen({P(0, 50), P(15, 45), P(15, 55), P(0, 50)}, 1, true, true));
    Square(80, 5, 10);
    a_ = Formed(1, 1);
    b_ = Formed(21, 21);
    c_ = Formed(31, 31);
    d_ = Formed(10, 50);
    e_ = Formed(81, 6, 1);
    f_ = Marker(95, 95, 0);
  }

  static constexpr TUWindow kAll{X0 - 500, Y0 - 500, X0 + 500, Y0 + 500};
  int a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, f_ = 0;
};

TEST_F(NestingTest, EachIslandIsNestedInTheNearestPolygonOfItsTypeThatHoldsIt) {
  MakeIslands();
  ASSERT_EQ(0, Nest());
  const TNesting a = Nesting(a_), b = Nesting(b_), c = Nesting(c_);
  EXPECT_EQ(0, a.Surround);
  EXPECT_EQ(std::vector<int>{b_}, a.Nested);
  EXPECT_EQ(a_, b.Surround);
  EXPECT_EQ(std::vector<int>{c_}, b.Nested);
  EXPECT_EQ(b_, c.Surround);
  EXPECT_TRUE(c.Nested.empty());
  EXPECT_DOUBLE_EQ(2500, b.FullArea);
  EXPECT_DOUBLE_EQ(100, c.FullArea);
  EXPECT_DOUBLE_EQ(a.FullArea - b.FullArea, a.Area);
  EXPECT_DOUBLE_EQ(b.FullArea - c.FullArea, b.Area);
  EXPECT_DOUBLE_EQ(c.FullArea, c.Area);
  // Touching the outer ring, another type, or unformed: no nesting.
  for (int other : {d_, e_, f_}) {
    SCOPED_TRACE(other);
    const TNesting n = Nesting(other);
    EXPECT_EQ(0, n.Surround);
    EXPECT_TRUE(n.Nested.empty());
    EXPECT_DOUBLE_EQ(n.FullArea, n.Area);
  }
}

TEST_F(NestingTest, ASecondRunChangesNothing) {
  MakeIslands();
  const std::vector<int> all{a_, b_, c_, d_, e_, f_};
  ASSERT_EQ(0, Nest());
  const auto once = All(all);
  ASSERT_EQ(0, Nest());
  EXPECT_EQ(once, All(all));
}

TEST_F(NestingTest, APolygonWhoseStepFailsIsSkippedTheOthersAreNested) {
  MakeIslands();
  // Changing A's area fails without a code: B cannot be nested in A, C still is in B.
  layer_->OnPGAreaChanged = [this](int, int info, double) {
    if (info == a_) throw Exception("");
  };
  EXPECT_EQ(0, Nest());
  const TNesting a = Nesting(a_), b = Nesting(b_);
  EXPECT_TRUE(a.Nested.empty());
  EXPECT_DOUBLE_EQ(a.FullArea, a.Area);
  EXPECT_EQ(0, b.Surround);
  EXPECT_EQ(std::vector<int>{c_}, b.Nested);
  EXPECT_EQ(b_, Nesting(c_).Surround);
}

TEST_F(NestingTest, AnIslandKeepsASmallerSurroundingPolygonAndDropsAMissingOne) {
  const int missing = 999999;
  for (const bool smaller : {true, false}) {
    SCOPED_TRACE(smaller ? "smaller surrounding polygon" : "missing surrounding polygon");
    TearDown();
    SetUp();
    MakeIslands();
    Square(300, 300, 5);
    const int s = Formed(301, 301);
    // As the main program's own former may have left it.
    PG_SetSurrPG(layer_->Get_PG(), c_, Nesting(c_).FullArea, 0, smaller ? s : missing);
    ASSERT_EQ(0, Nest());
    EXPECT_EQ(smaller ? s : b_, Nesting(c_).Surround);
    EXPECT_EQ(smaller ? std::vector<int>{} : std::vector<int>{c_}, Nesting(b_).Nested);
    EXPECT_EQ(std::vector<int>{b_}, Nesting(a_).Nested);
  }
}

// Fails without a code when the sweep reports its end.
class FailAtTheEnd : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (state == psProgress && info && info->Percent == 100) throw Exception("");
    return 0;
  }
};

TEST_F(NestingTest, ACodelessFailureOfTheSweepGivesTheSystemErrorAndUndoesTheNesting) {
  MakeIslands();
  const std::vector<int> all{a_, b_, c_, d_, e_, f_};
  const auto before = All(all);
  FailAtTheEnd fail;
  layer_->SetPulseHandle(&fail);
  EXPECT_EQ(engine_error::kSystem, Nest());
  layer_->SetPulseHandle(nullptr);
  EXPECT_EQ(before, All(all));
  EXPECT_FALSE(layer_->Get_InUpdate());
}

TEST_F(NestingTest, MovingAPolygonBetweenSurroundingPolygonsMovesItsArea) {
  Square(0, 0, 100);
  Square(200, 0, 100);
  Square(300, 300, 10);
  const int o = Formed(1, 1), n = Formed(201, 1), i = Formed(301, 301);
  const double a = Nesting(i).FullArea, full = Nesting(o).FullArea;
  PG_SetSurrPG(layer_->Get_PG(), i, a, 0, o);
  EXPECT_DOUBLE_EQ(full - a, Nesting(o).Area);
  EXPECT_EQ(std::vector<int>{i}, Nesting(o).Nested);

  PG_SetSurrPG(layer_->Get_PG(), i, a, o, n);
  EXPECT_DOUBLE_EQ(full, Nesting(o).Area);
  EXPECT_TRUE(Nesting(o).Nested.empty());
  EXPECT_DOUBLE_EQ(Nesting(n).FullArea - a, Nesting(n).Area);
  EXPECT_EQ(std::vector<int>{i}, Nesting(n).Nested);
  EXPECT_EQ(n, Nesting(i).Surround);

  // The same polygon as old and new leaves its list and area as they were.
  const auto before = All({o, n, i});
  PG_SetSurrPG(layer_->Get_PG(), i, a, n, n);
  EXPECT_EQ(before, All({o, n, i}));
}

// The second nesting takes the smallest polygon whose outline holds the marker, moves the nested
// polygon's net area, and gives the container the outer side of the nested polygon's chains.
TEST_F(NestingTest, TheSecondNestingNestsByTheMarkerAndUndoTakesItBack) {
  MakeIslands();
  const TStored before = Stored();
  ASSERT_EQ(0, PG_NestedNEW(layer_->Get_PG(), &kAll));
  const TNesting a = Nesting(a_), b = Nesting(b_), c = Nesting(c_);
  EXPECT_EQ(a_, b.Surround);
  EXPECT_EQ(b_, c.Surround);
  // D touches A's ring, but its marker lies inside A: it is nested too. E is of another type.
  const TNesting d = Nesting(d_);
  EXPECT_EQ(a_, d.Surround);
  EXPECT_EQ((std::vector<int>{std::min(b_, d_), std::max(b_, d_)}), a.Nested);
  EXPECT_EQ(std::vector<int>{c_}, b.Nested);
  EXPECT_DOUBLE_EQ(a.FullArea - b.FullArea - d.Area, a.Area);
  EXPECT_DOUBLE_EQ(2500 - 100, b.Area);
  EXPECT_EQ(0, Nesting(e_).Surround);
  TPrimitivePG* pg = Polygon(b_);
  for (int i = 0; i < pg->Get_ChainsCount(); ++i) {
    ASSERT_TRUE(ch_->FindRecord(pg->Get_Chains(i)));
    const TNeighbourPGs s = ch_->Get_ChainPGneighbours(0);
    EXPECT_TRUE((s.Left == b_ && s.Right == a_) || (s.Right == b_ && s.Left == a_));
  }
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

}  // namespace polygon_nesting_test
