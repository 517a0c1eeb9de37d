// Polygon queries and overlays on nested squares: the outline, the polygon and marker at a point,
// the centroid, the neighbours, the net areas shared with the polygons of a second layer, the
// chains along the intersections and the offset line.
#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "planemath/polygon.h"
#include "polygon_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_overlay.h"
#include "shapecore/polygon_queries.h"

using namespace engine_test;

class PolygonQueryTest : public PolygonFixture {
protected:
  // A 30 m square with a 10 m island in the middle, both formed and the island nested.
  void Nested() {
    Square(0, 0, 30);
    Square(10, 10, 10);
    outer_ = Formed(5, 5);
    inner_ = Formed(15, 15);
    PG_SetSurrPG(Polygon(inner_), inner_, 100, 0, outer_);
  }
  int outer_ = 0, inner_ = 0;
};

TEST_F(PolygonQueryTest, FindAnswersTheSmallestPolygonHoldingThePoint) {
  Nested();
  const int loose = Marker(50, 50);
  struct Case {
    double x, y;
    int answer;  // 0: none
    std::vector<int> hits;
  } cases[] = {
      {15, 15, inner_, {outer_, inner_}},  // the nested one last
      {5, 5, outer_, {outer_}},
      {50.0005, 50, loose, {loose}},  // a marker within the tolerance
      {80, 80, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    TLocalArray<TPrimInfo, 0> hits;
    int info = -1;
    const TUPoint at{X0 + c.x, Y0 + c.y};
    EXPECT_EQ(c.answer == 0 ? 1 : 0, PG_Find(layer_->Get_PG(), &at, 0.01, nullptr, &info, &hits));
    EXPECT_EQ(c.answer, info);
    if (c.answer != 0) {
      EXPECT_EQ(c.answer, layer_->Get_PG()->Get_Info());
    }
    std::vector<int> got;
    for (int i = 0; i < hits.Count(); ++i) got.push_back(hits[i].Info);
    if (!got.empty()) {
      EXPECT_EQ(c.answer, got.back());
    }
    std::ranges::sort(got);
    EXPECT_EQ(c.hits, got);
  }
  int info = 0;
  const TUPoint near{X0 + 50.004, Y0 + 50};
  EXPECT_EQ(0, PG_MKFind(layer_->Get_PG(), &near, 0.01, nullptr, &info, nullptr));
  EXPECT_EQ(loose, info);
  const TUPoint far{X0 + 50.5, Y0 + 50};
  EXPECT_EQ(1, PG_MKFind(layer_->Get_PG(), &far, 0.01, nullptr, &info, nullptr));
}

TEST_F(PolygonQueryTest, OutlineCentroidAndNeighbours) {
  Block();
  const int a = Formed(5, 5), b = Formed(15, 5);
  const int loose = Marker(50, 50);
  PlnPolygon_cl outline;
  PG_GetPnts(Polygon(a), &outline);
  ASSERT_EQ(5u, outline.NXMU_GetNumPnts());
  EXPECT_NEAR(100, outline.NXMU_Area(), 1e-9);
  PG_GetPnts(Polygon(loose), &outline);
  EXPECT_EQ(0u, outline.NXMU_GetNumPnts());
  TUPoint centre{};
  PG_WeightCentre(Polygon(a), &centre);
  EXPECT_NEAR(X0 + 5, centre.x, 1e-6);
  EXPECT_NEAR(Y0 + 5, centre.y, 1e-6);
  PG_WeightCentre(Polygon(loose), &centre);
  EXPECT_DOUBLE_EQ(X0 + 50, centre.x);
  std::vector<TNeighbour> neighbours;
  ASSERT_EQ(0, PG_GetNeighbours(Polygon(a), &neighbours));
  ASSERT_EQ(4u, neighbours.size());
  EXPECT_EQ(0, neighbours[0].Polygon);
  EXPECT_EQ(b, neighbours.back().Polygon);
  EXPECT_EQ(0, neighbours[2].Polygon);
}

TEST_F(PolygonQueryTest, IntersectionCountsNetAreasOfTheOtherLayersNestingTree) {
  // B: a 30 m square with a nested 10 m island; A: the square from (5, 5) to (25, 25).
  Square(0, 0, 30, 1, Other().Get_CH());
  Square(10, 10, 10, 1, Other().Get_CH());
  const int q = Formed(5, 5, 0, &Other()), hole = Formed(15, 15, 0, &Other());
  PG_SetSurrPG(Polygon(hole, &Other()), hole, 100, 0, q);
  const int typed = Formed(15, 15, 1, &Other());  // the island as a polygon of another type
  Square(5, 5, 20);
  const int a = Formed(6, 6);
  TLocalArray<PlgIntersPrms_st, 0> out;
  PG_Intersection(Polygon(a), Other().Get_PG(), nullptr, &out, false);
  std::map<int, double> areas;
  for (int i = 0; i < out.Count(); ++i) areas[out[i].Info] += out[i].Area;
  EXPECT_NEAR(300, areas[q], 1e-6);  // 400 without the island's 100
  EXPECT_NEAR(100, areas[hole], 1e-6);
  EXPECT_NEAR(100, areas[typed], 1e-6);
  PG_Intersection(Polygon(a), Other().Get_PG(), nullptr, &out, true);
  for (int i = 0; i < out.Count(); ++i) EXPECT_NE(typed, out[i].Info);
  EXPECT_EQ(1, PG_IntersectionInfo(layer_->Get_PG(), 987654, Other().Get_PG(), nullptr, &out));

  TLocalArray<PlgIntersPrms_cl, 1> rows;
  PG_QuadIntersection(layer_->Get_PG(), &kGround, nullptr, 0, Other().Get_PG(), nullptr, &rows);
  ASSERT_EQ(1, rows.Count());
  EXPECT_EQ(a, rows[0].Info);
  EXPECT_NEAR(400, rows[0].Area, 1e-6);
}

TEST_F(PolygonQueryTest, ChainsAlongIntersectionsFormTheSharedParcels) {
  Square(0, 0, 20, 1, Other().Get_CH());
  const int q = Formed(5, 5, 0, &Other());
  Square(10, 10, 20);
  const int a = Formed(15, 15);
  TLayer& target = Other(1);  // empty: the rings run along chains of both other layers
  const TStored before = OtherStored(1);
  TLocalArray<unsigned int, 0> hit;
  ASSERT_EQ(0, PG_Intersection3(Polygon(a), Other().Get_PG(), nullptr, target.Get_CH(), 3, 1, true,
                                &hit));
  ASSERT_EQ(1, hit.Count());
  EXPECT_EQ(q, static_cast<int>(hit[0]));
  ExpectTopology(target);
  // The square (10, 10)-(20, 20) is now bounded in the other layer.
  const int shared = Formed(15, 15, 0, &target);
  EXPECT_NEAR(100, Polygon(shared, &target)->Get_Area(), 1e-6);
  target.UndoUpdate();  // the forming
  target.UndoUpdate();
  EXPECT_EQ(before, OtherStored(1));
}

TEST_F(PolygonQueryTest, OffsetLineIsGeneratedAroundThePolygon) {
  Square(0, 0, 10);
  const int a = Formed(5, 5);
  const TStored before = Stored();
  TLocalArray<unsigned int, 0> made;
  ASSERT_EQ(0, PG_Offset(Polygon(a), 2, 0.5, ch_, 5, 1, true, &made));
  ASSERT_GE(made.Count(), 1);
  ExpectTopology(*layer_);
  const int ring = Formed(-1, 5);
  // 10 x 10 grown by 2 with round corners: 14 x 14 less four corners of 4 - pi.
  EXPECT_NEAR(196 - 4 * (4 - std::numbers::pi), Polygon(ring)->Get_Area(), 0.5);
  layer_->UndoUpdate();
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}
