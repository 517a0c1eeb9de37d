// Geodetic points: generation onto coinciding points, the visible-point lists kept two-way on
// delete, changes refused outside the redaction quad, copies of a window and the snapping of the
// chain vertices tied to a point.
#include <gtest/gtest.h>

#include <algorithm>

#include "label_fixture.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"

using engine_test::kEps;

namespace geodetic_points_test {

using namespace label_test;

constexpr int kPointClass = 5, kOtherClass = 6;

TLocalArray<unsigned int, 0> Infos(std::initializer_list<unsigned> infos) {
  TLocalArray<unsigned int, 0> list;
  for (unsigned i : infos) list.Add(i);
  return list;
}

class GeodeticPointsTest : public LabelFixture {
protected:
  TPrimitiveGS* Gs() { return static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint)); }

  int Point(double x, double y, double h, std::initializer_list<unsigned> visible = {},
            int userIndex = kPointClass) {
    const TGeoPoint p{X0 + x, Y0 + y, h};
    const auto list = Infos(visible);
    int info = 0;
    EXPECT_EQ(0, GS_Generate(Gs(), &info, userIndex, &p, 2, 3, &list));
    EXPECT_NE(0, info);
    return info;
  }

  std::vector<int> Visible(int info) {
    TVisiblePointInfoArr list;
    EXPECT_EQ(0, GS_GetVisPnts(Gs(), info, &list));
    std::vector<int> infos;
    for (const TVisiblePointInfo& v : list) infos.push_back(v.Info);
    return infos;
  }

  int Count() {
    int n = 0;
    for (bool hit = Gs()->FindFirst(kWorld, 0, nullptr); hit; hit = Gs()->FindNext()) ++n;
    return n;
  }

  engine_test::TStored Rows() { return engine_test::StoredRows(*layer_, {"GS", "TX", "CH"}); }
};

TEST_F(GeodeticPointsTest, GenerationUpdatesOnlyAPointOfTheClassCoincidingInSpace) {
  const int a = Point(0, 0, 100, {7, 8});
  struct Case {
    const char* what;
    double dx, dh;
    int userIndex;
    bool same;
  } cases[] = {
      {"the same place", 0, 0, kPointClass, true},
      {"half the tolerance away", kEps / 2, 0, kPointClass, true},
      {"half the tolerance away and a height apart", kEps / 2, kEps, kPointClass, false},
      {"the same place, another class", 0, 0, kOtherClass, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Count();
    const TGeoPoint p{X0 + c.dx, Y0, 100 + c.dh};
    const auto list = Infos({9});
    const int found = GS_FindCoinciding(Gs(), c.userIndex, &p);
    int info = 0;
    ASSERT_EQ(0, GS_Generate(Gs(), &info, c.userIndex, &p, 4, 5, &list));
    EXPECT_EQ(c.same, info == a);
    EXPECT_EQ(c.same ? a : 0, found) << "the search names the point the generation updates";
    EXPECT_EQ(before + (c.same ? 0 : 1), Count());
    int got = 0, user = 0;
    TGeoPoint q{};
    std::uint8_t symbolClass = 0, heightClass = 0;
    TLocalArray<unsigned int, 0> visible;
    ASSERT_TRUE(Gs()->FindRecord(info));
    GS_GetPrms(Gs(), &got, &user, &q, &symbolClass, &heightClass, &visible);
    EXPECT_EQ(info, got);
    EXPECT_EQ(c.userIndex, user);
    EXPECT_DOUBLE_EQ(p.x, q.x);
    EXPECT_DOUBLE_EQ(p.h, q.h);
    EXPECT_EQ(4, symbolClass);
    EXPECT_EQ(5, heightClass);
    ASSERT_EQ(1u, visible.Count());  // the list is replaced, not merged
    EXPECT_EQ(9u, visible[0]);
  }
}

// Points of class 1 ask for label 1 of points.
TEST_F(GeodeticPointsTest, NewPointsOfALabelledClassGetTheirLabelsOnceOnly) {
  const int a = Point(0, 0, 1, {}, 1);
  const std::vector<int> words = Words(Gs(), a);
  ASSERT_NE(0, words[0]);
  EXPECT_EQ(0, words[1]);
  EXPECT_EQ(a, Label(words[0]).OwnerInfo);
  EXPECT_EQ(a, Point(0, 0, 1, {}, 1));
  EXPECT_EQ(words, Words(Gs(), a));
  EXPECT_EQ(1u, Labels().size());
}

TEST_F(GeodeticPointsTest, DeleteTakesThePointOutOfTheListsOfThePointsItLists) {
  const int b = Point(10, 0, 0), c = Point(20, 0, 0);
  const int a = Point(0, 0, 0, {static_cast<unsigned>(b), static_cast<unsigned>(c)});
  const int d = Point(30, 0, 0, {static_cast<unsigned>(a), static_cast<unsigned>(b)});
  ASSERT_TRUE(Gs()->FindRecord(b));
  TVisiblePointInfoArr list;
  list.Add({a, 12.5});
  list.Add({c, 3.0});
  Gs()->ModifyRecord();
  EXPECT_EQ(2, GS_SetVisPnts(Gs(), 0, &list));
  Gs()->PostRecord(true, true);

  ASSERT_TRUE(Gs()->FindRecord(a));
  ASSERT_EQ(0, GS_Delete(Gs()));
  EXPECT_FALSE(Gs()->FindRecord(a));
  EXPECT_EQ((std::vector<int>{c}), Visible(b));
  TVisiblePointInfoArr kept;
  ASSERT_EQ(0, GS_GetVisPnts(Gs(), b, &kept));
  EXPECT_DOUBLE_EQ(3.0, kept[0].Value);             // the values of the other entries stay
  EXPECT_EQ((std::vector<int>{a, b}), Visible(d));  // D was not listed by A

  // An empty list leaves no visible points; a missing point answers 1 and leaves the list.
  ASSERT_TRUE(Gs()->FindRecord(b));
  Gs()->ModifyRecord();
  TVisiblePointInfoArr none;
  EXPECT_EQ(0, GS_SetVisPnts(Gs(), 0, &none));
  Gs()->PostRecord(true, true);
  EXPECT_TRUE(Visible(b).empty());
  EXPECT_EQ(1, GS_GetVisPnts(Gs(), 99999, &kept));
  EXPECT_EQ(1u, kept.Count());
}

TEST_F(GeodeticPointsTest, ChangesOutsideTheQuadOrOfMissingPointsWriteNothing) {
  const int a = Point(0, 0, 5);
  const auto before = Rows();
  const TGeoPoint outside{X0 + 2000, Y0, 5};
  EXPECT_EQ(12293, GS_SetPrms(Gs(), a, kPointClass, &outside, 1, 1));
  EXPECT_EQ(engine_error::kMissingRecord, GS_SetPrms(Gs(), 99999, kPointClass, &outside, 1, 1));
  EXPECT_EQ(engine_error::kMissingRecord, GS_ChangeInd(Gs(), 99999, 3));
  EXPECT_EQ(before, Rows());

  const TGeoPoint moved{X0 + 50, Y0 + 60, 7};
  ASSERT_EQ(0, GS_SetPrms(Gs(), a, kOtherClass, &moved, 8, 9));
  ASSERT_EQ(0, GS_ChangeInd(Gs(), a, 0x10003));
  ASSERT_TRUE(Gs()->FindRecord(a));
  EXPECT_EQ(3, Gs()->Get_UserIndex());
  EXPECT_DOUBLE_EQ(moved.y, Gs()->Get_Pos().y);
  EXPECT_DOUBLE_EQ(7, Gs()->Get_Height());
  EXPECT_EQ(TLayer::WindToQuad({moved.x - 1, moved.y - 1, moved.x + 1, moved.y + 1}).XMin,
            Gs()->Get_PrimKey().XMin);
}

TEST_F(GeodeticPointsTest, CopyAndMoveOfAWindowAndUndo) {
  const int a = Point(0, 0, 1, {77});
  Point(500, 500, 1);
  const auto before = Rows();
  const std::size_t depth = layer_->Undo_Depth();
  const TUWindow window{X0 - 10, Y0 - 10, X0 + 10, Y0 + 10};
  ASSERT_EQ(0, GS_CopyQuad(Gs(), &window, 0, nullptr, Gs(), false));
  // The copy coincides with its source and updates it instead of doubling it.
  EXPECT_EQ(2, Count());
  ASSERT_EQ(0, GS_CopyQuad(Gs(), &window, 0, nullptr, Gs(), true));
  EXPECT_EQ(1, Count());
  EXPECT_FALSE(Gs()->FindRecord(a));
  // With one layer as source and target each copy is an undo step of its own.
  while (layer_->Undo_Depth() > depth) layer_->UndoUpdate();
  EXPECT_EQ(before, Rows());
}

TEST_F(GeodeticPointsTest, AttractionMovesOnlyTheVerticesTiedToThePoint) {
  const int g = Point(10, 5, 0), other = Point(20, 5, 0);
  // Both vertices lie within the layer's tolerance of g; the second is tied to the other point.
  const std::vector<PlanePnt_st> pts{P(0, 0), P(10.0006, 5), P(10.0004, 15)};
  const std::vector<PlanePnt_st> pts2{P(0, 30), P(10.0006, 5.0002), P(0, 40)};
  const std::vector<std::int32_t> tied{0, g, 0}, wrong{0, other, 0};
  std::uint32_t* out = nullptr;
  std::int32_t n = 0;
  ASSERT_EQ(0, CH_Generate(Ch(), 2, 255, pts.data(), tied.data(), 3, false, false, kEps, &out, &n));
  const int c1 = static_cast<int>(out[0]);
  delete[] out;
  ASSERT_EQ(0,
            CH_Generate(Ch(), 2, 255, pts2.data(), wrong.data(), 3, false, false, kEps, &out, &n));
  delete[] out;
  ASSERT_EQ(0, GS_AttractCHs(Gs(), g, 1e-5));
  bool movedTied = false;
  for (bool hit = Ch()->FindFirst(kWorld, 0, nullptr); hit; hit = Ch()->FindNext()) {
    const TUPoint v = Ch()->Get_Points(1);
    if (Ch()->Get_Points(0).y == P(0, 0).y) {
      movedTied = v.x == P(10, 5).x && v.y == P(10, 5).y;
    } else {
      EXPECT_DOUBLE_EQ(P(10.0006, 0).x, v.x);  // tied to the other point: stays
    }
  }
  EXPECT_TRUE(movedTied) << c1;
  const TUWindow window{X0 - 100, Y0 - 100, X0 + 100, Y0 + 100};
  EXPECT_EQ(0, GS_QuadAttractCHs(Gs(), &window, nullptr, 0, 1e-5));
}

// A command's tolerance wider than the layer's: a tied vertex within the command's reaches the
// point, one beyond it stays, and one within the layer's already lies on the point.
TEST_F(GeodeticPointsTest, ACommandsToleranceWiderThanTheLayersIsHowFarTiedVerticesAreTaken) {
  constexpr double kCommand = 0.01;  // ten times the layer's
  const struct {
    const char* what;
    double off;
    bool moved;
  } cases[] = {
      {"within the command's tolerance", 0.004, true},
      {"beyond it", 0.02, false},
      {"within the layer's tolerance", 0.0005, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double y = 50 + 10 * (&c - cases);
    const int g = Point(10, y, 0);
    const std::vector<PlanePnt_st> pts{P(0, y), P(10 + c.off, y), P(10, y + 5)};
    const std::vector<std::int32_t> tied{0, g, 0};
    std::uint32_t* out = nullptr;
    std::int32_t n = 0;
    ASSERT_EQ(0,
              CH_Generate(Ch(), 2, 255, pts.data(), tied.data(), 3, false, false, kEps, &out, &n));
    const int chain = static_cast<int>(out[0]);
    delete[] out;
    ASSERT_EQ(0, GS_AttractCHs(Gs(), g, kCommand));
    const TUWindow around{P(-1, y - 1).x, P(-1, y - 1).y, P(11, y + 6).x, P(11, y + 6).y};
    bool seen = false;
    for (bool hit = Ch()->FindFirst(around, 0, nullptr); hit; hit = Ch()->FindNext()) {
      if (Ch()->Get_PointsCount() != 3 || Ch()->Get_Points(0).x != P(0, y).x) continue;
      seen = true;
      const TUPoint v = Ch()->Get_Points(1);
      EXPECT_DOUBLE_EQ(v.x, c.moved ? P(10, y).x : P(10 + c.off, y).x) << chain;
      EXPECT_DOUBLE_EQ(v.y, P(10, y).y);
    }
    EXPECT_TRUE(seen);
  }
}

// Several points in one sweep, two of them tied to one chain: each re-insertion of that chain must
// be seen by the next point, and the sweep must end where the points attracted one by one end.
TEST_F(GeodeticPointsTest, SweepOverSeveralPointsEndsAsThePointsOneByOne) {
  const int g1 = Point(10, 5, 0), g2 = Point(20, 5, 0), g3 = Point(30, 5, 0),
            far = Point(200, 5, 0);
  const auto chain = [&](std::vector<PlanePnt_st> pts, std::vector<std::int32_t> infos) {
    std::uint32_t* out = nullptr;
    std::int32_t n = 0;
    ASSERT_EQ(0, CH_Generate(Ch(), 2, 255, pts.data(), infos.data(), static_cast<int>(pts.size()),
                             false, false, kEps, &out, &n));
    delete[] out;
  };
  chain({P(0, 0), P(10.0006, 5), P(20.0004, 5.0003), P(25, 20)}, {0, g1, g2, 0});
  chain({P(30, -10), P(30.0005, 5.0002), P(40, 0)}, {0, g3, 0});
  chain({P(190, 0), P(200.0006, 5), P(210, 0)}, {0, far, 0});
  // Every chain's points, in a stable order.
  const auto chains = [&] {
    std::vector<std::vector<std::pair<double, double>>> all;
    for (bool hit = Ch()->FindFirst(kWorld, 0, nullptr); hit; hit = Ch()->FindNext()) {
      std::vector<std::pair<double, double>> points;
      for (int i = 0; i < Ch()->Get_PointsCount(); ++i)
        points.emplace_back(Ch()->Get_Points(i).x, Ch()->Get_Points(i).y);
      all.push_back(points);
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto before = Rows();
  const std::size_t depth = layer_->Undo_Depth();
  for (int g : {g1, g2, g3}) ASSERT_EQ(0, GS_AttractCHs(Gs(), g, 1e-5));
  const auto oneByOne = chains();
  while (layer_->Undo_Depth() > depth) layer_->UndoUpdate();
  ASSERT_EQ(before, Rows());

  const TUWindow window{X0 - 5, Y0 - 5, X0 + 100, Y0 + 100};  // not the far point
  ASSERT_EQ(0, GS_QuadAttractCHs(Gs(), &window, nullptr, 0, 1e-5));
  const auto swept = chains();
  EXPECT_EQ(oneByOne, swept);
  const auto at = [](double x, double y) { return std::pair{P(x, y).x, P(x, y).y}; };
  const std::vector<std::vector<std::pair<double, double>>> expected = [&] {
    std::vector<std::vector<std::pair<double, double>>> e{
        {at(0, 0), at(10, 5), at(20, 5), at(25, 20)},
        {at(30, -10), at(30, 5), at(40, 0)},
        {at(190, 0), at(200.0006, 5), at(210, 0)},  // outside the window: stays
    };
    std::sort(e.begin(), e.end());
    return e;
  }();
  EXPECT_EQ(expected, swept);
  layer_->UndoUpdate();  // the sweep is one step of undo
  EXPECT_EQ(before, Rows());
}

}  // namespace geodetic_points_test
