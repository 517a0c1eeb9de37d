// Polygons: point in polygon on edges and vertices, orientation, centroid, buffers, the area on one
// side of a line and the intersection of squares, concave polygons and polygons that only touch.
#include "planemath/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/tests/test_support.h"

namespace polygon_test {

PlnPolygon_cl Ring(std::initializer_list<PlanePnt_st> points, double d = 0.01) {
  PlnPolygon_cl ring(0, 1, 0.001, d, 0.001);
  for (const PlanePnt_st& p : points) ring.NXMU_Add(p);
  ring.NXMU_Cls();
  return ring;
}

PlnPolygon_cl Square(double x0, double y0, double size) {
  return Ring({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
}

PlnPolygon_cl Moved(const PlnPolygon_cl& ring, double dx, double dy) {
  PlnPolygon_cl moved(ring);
  for (PlanePnt_st& p : moved.DataRef()) p = {p.x + dx, p.y + dy};
  return moved;
}

TEST(PolygonPointIn, InsideOutsideAndOnTheBoundary) {
  const PlnPolygon_cl square = Square(0, 0, 10);
  const PlnPolygon_cl diamond = Ring({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
  // Concave: a U whose ray from the notch passes through two vertices at the same height.
  const PlnPolygon_cl u = Ring({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
  struct Case {
    const char* name;
    const PlnPolygon_cl& ring;
    PlanePnt_st point;
    int expected;
  } cases[] = {
      {"centre", square, {5, 5}, 1},
      {"right of it", square, {15, 5}, 0},
      {"on an edge", square, {10, 5}, -1},
      {"near an edge within d", square, {5, 10.005}, -1},
      {"just beyond d", square, {5, 10.02}, 0},
      {"on a vertex", square, {0, 0}, -1},
      {"level with the bottom edge, outside", square, {-5, 0}, 0},
      {"ray through a vertex, inside", diamond, {7, 5}, 1},
      {"ray through a vertex, outside", diamond, {12, 5}, 0},
      {"ray through two vertices, outside left", diamond, {-2, 5}, 0},
      {"in the notch", u, {4.5, 6}, 0},
      {"right arm, ray along the notch top", u, {7.5, 3}, 1},
      {"right arm, ray through the arm tops", u, {7.5, 9 - 0.5}, 1},
      {"beyond the arms", u, {10, 9}, 0},
      {"notch bottom edge", u, {4.5, 3}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ring.NXMU_PntInPolygon(c.point), c.expected) << c.name;
}

TEST(PolygonPointIn, FarFromTheOrigin) {
  const PlnPolygon_cl parcel =
      Moved(Ring({{0, 0}, {20, 0}, {20, 5}, {10, 12}, {0, 5}}), 4700000, 8500000);
  EXPECT_EQ(parcel.NXMU_PntInPolygon({4700010, 8500011}), 1);
  EXPECT_EQ(parcel.NXMU_PntInPolygon({4700010, 8500012.005}), -1);
  EXPECT_EQ(parcel.NXMU_PntInPolygon({4700019.99, 8500011}), 0);
}

TEST(PolygonDirection, OrientationOfRings) {
  const PlnPolygon_cl square = Square(0, 0, 10);
  PlnPolygon_cl reversed(square);
  ~reversed;
  // The leftmost vertex sits in the middle of a straight left edge.
  const PlnPolygon_cl middle = Ring({{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(square.NXMU_Direction(), drCounterClockwise);
  EXPECT_EQ(reversed.NXMU_Direction(), drClockwise);
  EXPECT_EQ(middle.NXMU_Direction(), drCounterClockwise);
  EXPECT_EQ(Moved(reversed, -4700000, -8500000).NXMU_Direction(), drClockwise);
  ExpectCode(planemath::kErrBadInput, [] { Ring({{0, 0}, {1, 1}, {2, 2}}).NXMU_Direction(); });
}

TEST(PolygonCentre, CentroidForEitherOrientationAndAnySign) {
  const PlnPolygon_cl l = Ring({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
  struct Case {
    const char* name;
    PlnPolygon_cl ring;
    PlanePnt_st centre;
  } cases[] = {
      {"square", Square(100, 100, 10), {105, 105}},
      {"L shape", l, {25.0 / 3, 25.0 / 3}},
      // The mass of the L lies toward its corner; a quotient of absolute values would not know
      // which side of the origin it is.
      {"across the origin", Moved(l, -15, -15), {25.0 / 3 - 15, 25.0 / 3 - 15}},
      {"negative quadrant", Moved(l, -100, -100), {25.0 / 3 - 100, 25.0 / 3 - 100}},
      {"national grid", Moved(l, 4700000, 8500000), {4700000 + 25.0 / 3, 8500000 + 25.0 / 3}},
  };
  for (Case& c : cases) {
    for (int turn = 0; turn < 2; ++turn) {
      PlanePnt_st centre{};
      c.ring.NXMU_WeightCentre(centre);
      EXPECT_PNT_NEAR(centre, c.centre.x, c.centre.y, 1e-6) << c.name << (turn ? " reversed" : "");
      ~c.ring;
    }
  }
  ExpectCode(planemath::kErrBadInput, [] {
    PlanePnt_st centre;
    Ring({{0, 0}, {10, 0}, {20, 0}}).NXMU_WeightCentre(centre);
  });
}

TEST(PolygonArea, NationalGridParcel) {
  // 0.5 m² in a parcel at the national grid's coordinates.
  const PlnPolygon_cl parcel = Moved(Ring({{0, 0}, {1, 0}, {0, 1}}), 4712345.678, 8523456.789);
  EXPECT_NEAR(parcel.NXMU_Area(), 0.5, 1e-7);
}

TEST(PolygonBuffers, CircleSegmentAndPolyline) {
  const double r = 2, d = 0.01;
  const PlnPolygon_cl circle(PlanePnt_cl(3, 4, 0.001), r, 0.001, d, 0.0001);
  EXPECT_NEAR(circle.NXMU_Area(), planemath::kPi * r * r, 0.01);
  EXPECT_EQ(circle.NXMU_PntInPolygon({3, 4}), 1);
  EXPECT_EQ(circle.NXMU_PntInPolygon({3, 6.5}), 0);

  const PlnPolygon_cl stadium(PlaneSgm_cl({0, 0}, {10, 0}, 0.001), r, 0.001, d, 0.0001);
  EXPECT_NEAR(stadium.NXMU_Area(), 2 * r * 10 + planemath::kPi * r * r, 0.02);

  PlnPolyline_cl path(0, 1, 0.001, d, 0.0001);
  for (const PlanePnt_st& p : {PlanePnt_st{0, 0}, {10, 0}, {10, 10}}) path.NXMU_Add(p);
  const PlnPolygon_cl band(path, 1, 0.001, d, 0.0001);
  EXPECT_NEAR(band.NXMU_Area(), 39 + 1.25 * planemath::kPi, 0.02);
  EXPECT_EQ(band.NXMU_PntInPolygon({10.5, 5}), 1);
  EXPECT_EQ(band.NXMU_PntInPolygon({5, 5}), 0);

  // A polygon grown by the distance: its sides moved out, its corners rounded.
  for (const bool reversed : {false, true}) {
    PlnPolygon_cl square = Square(0, 0, 10);
    if (reversed) ~square;
    const PlnPolygon_cl grown(square, 1, 0.001, d, 0.0001);
    EXPECT_NEAR(grown.NXMU_Area(), 100 + 40 + planemath::kPi, 0.02);
    EXPECT_EQ(grown.NXMU_Direction(), square.NXMU_Direction()) << "turns as the polygon";
    EXPECT_EQ(grown.NXMU_PntInPolygon({10.9, 5}), 1);
    EXPECT_EQ(grown.NXMU_PntInPolygon({10.8, 10.8}), 0) << "the corner is round";
  }
  EXPECT_EQ(PlnPolygon_cl(Square(0, 0, 10), 0, 0.001, d, 0.0001).NXMU_GetNumPnts(), 0u);
}

TEST(PolygonSplit, CrossPolOnAConcaveRingCountsEveryPiece) {
  // A comb: the line y = 5 crosses it six times; below it lie three teeth of 2 x 5 plus the base.
  PlnPolygon_cl comb = Ring({{0, -2},
                             {10, -2},
                             {10, 10},
                             {8, 10},
                             {8, 0},
                             {6, 0},
                             {6, 10},
                             {4, 10},
                             {4, 0},
                             {2, 0},
                             {2, 10},
                             {0, 10}});
  std::vector<PlanePnt_st> buffer(comb.DataRef().begin(), comb.DataRef().end());
  double area = 0;
  PlanePnt_st s, e;
  ASSERT_TRUE(PlnPolygon_cl::Cross_pol({-5, 5}, {15, 5}, static_cast<int32_t>(buffer.size()) - 1,
                                       buffer.data(), {1, 1}, area, s, e));
  EXPECT_NEAR(area, 20 + 3 * 2 * 5, 1e-9);
  EXPECT_PNT_NEAR(s, 0, 5, 1e-9);
  EXPECT_PNT_NEAR(e, 10, 5, 1e-9);
}

double TotalArea(const PlnPolyline_clArr& rings) {
  double total = 0;
  for (const PlnPolyline_cl& r : rings) total += r.NXMU_Area();
  return total;
}

TEST(PolygonIntersection, SquaresConcaveAndTouching) {
  const PlnPolygon_cl u = Ring({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
  struct Case {
    const char* name;
    PlnPolygon_cl a, b;
    int contours;
    double area;
  } cases[] = {
      {"overlapping squares", Square(0, 0, 10), Square(5, 5, 10), 1, 25},
      {"disjoint squares", Square(0, 0, 10), Square(20, 20, 10), 0, 0},
      {"touching along an edge", Square(0, 0, 10), Square(10, 0, 10), 0, 0},
      {"touching at a corner", Square(0, 0, 10), Square(10, 10, 10), 0, 0},
      {"one inside the other", Square(0, 0, 10), Square(2, 2, 3), 1, 9},
      {"bar across a U gives two pieces", u, Ring({{-1, 6}, {10, 6}, {10, 7}, {-1, 7}}), 2, 6},
      {"national grid", Moved(Square(0, 0, 10), 4700000, 8500000),
       Moved(Square(5, 5, 10), 4700000, 8500000), 1, 25},
  };
  for (const Case& c : cases) {
    PlnPolyline_clArr out;
    out.Add(PlnPolyline_cl());  // results are appended to what the list holds
    c.a.NXMU_Intersection(c.b, out);
    ASSERT_EQ(out.Count(), c.contours + 1) << c.name;
    out.Delete(0);
    EXPECT_NEAR(TotalArea(out), c.area, 1e-6) << c.name;
    for (const PlnPolyline_cl& ring : out) {
      const PlnPolygon_cl contour(ring);
      ASSERT_GE(ring.NXMU_GetNumPnts(), 4u) << c.name;
      EXPECT_PNT_NEAR(ring[0], ring.DataRef().Last()->x, ring.DataRef().Last()->y, 0)
          << c.name << ": closed";
      EXPECT_EQ(contour.NXMU_Direction(), c.a.NXMU_Direction())
          << c.name << ": turns as the first polygon";
      EXPECT_DOUBLE_EQ(ring.DistPrec(), 0.01);
    }
  }
  // The overlap of the squares is the square (5, 5)-(10, 10).
  PlnPolyline_clArr out;
  Square(0, 0, 10).NXMU_Intersection(Square(5, 5, 10), out);
  ASSERT_EQ(out.Count(), 1);
  for (const PlanePnt_st& p : out[0].DataRef()) {
    EXPECT_TRUE((p.x == 5 || p.x == 10) && (p.y == 5 || p.y == 10)) << p.x << "," << p.y;
  }
}

TEST(PolygonIntersection, ClockwiseFirstPolygonGivesClockwiseRings) {
  PlnPolygon_cl a = Square(0, 0, 10);
  ~a;
  PlnPolyline_clArr out;
  a.NXMU_Intersection(Square(5, 5, 10), out);
  ASSERT_EQ(out.Count(), 1);
  EXPECT_EQ(PlnPolygon_cl(out[0]).NXMU_Direction(), drClockwise);
}

TEST(PolygonIntersection, FlatFormRepeatsFirstVertices) {
  const PlnPolygon_cl a = Square(0, 0, 10), b = Square(5, 5, 10);
  PlanePnt_st* points = nullptr;
  int32_t* counts = nullptr;
  int32_t contours = -1;
  EXPECT_EQ(PlnPolygon_cl::NXMU_pln_plgs_intersection(a.DataRef().Items(), a.DataRef().Count(),
                                                      b.DataRef().Items(), b.DataRef().Count(),
                                                      0.01, points, counts, contours),
            0);
  ASSERT_EQ(contours, 1);
  ASSERT_EQ(counts[0], 4);
  EXPECT_PNT_NEAR(points[4], points[0].x, points[0].y, 0);
  delete[] points;
  delete[] counts;
  PlnPolygon_cl::NXMU_pln_plgs_intersection(a.DataRef().Items(), a.DataRef().Count(),
                                            Square(50, 50, 1).DataRef().Items(), 5, 0.01, points,
                                            counts, contours);
  EXPECT_EQ(contours, 0);
  EXPECT_EQ(points, nullptr);
  EXPECT_EQ(counts, nullptr);
}

TEST(PolygonIntersection, SelfCrossingRingIsIntersectedByItsAreas) {
  // A bow tie: GEOS refuses it as it stands; its two triangles are what it encloses.
  const PlnPolygon_cl bowtie = Ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  PlnPolyline_clArr out;
  bowtie.NXMU_Intersection(Square(-1, -1, 12), out);
  EXPECT_NEAR(TotalArea(out), 50, 1e-6);
}

TEST(PolygonContainment, CheckInIntersAppendsOnlyAContainedPolygon) {
  PlnPolyline_clArr out;
  out.Add(PlnPolyline_cl());
  EXPECT_EQ(Square(2, 2, 3).NXMU_CheckInInters(Square(0, 0, 10), out), 0);
  ASSERT_EQ(out.Count(), 1);
  EXPECT_DOUBLE_EQ(out[0].NXMU_Area(), 9);
  EXPECT_EQ(Square(2, 2, 3).NXMU_CheckInInters(Square(3, 3, 10), out), 0);
  EXPECT_EQ(out.Count(), 0);
  EXPECT_EQ(Square(0, 0, 10).NXMU_CheckInInters(Square(0, 0, 10), out), 0)
      << "vertices on the boundary count";
  EXPECT_EQ(out.Count(), 1);
}

}  // namespace polygon_test

namespace polygon_test {

// The crossings of every segment of a with every segment of b, as the overlay expects them.
void Crossings(const PlnPolygon_cl& a, const PlnPolygon_cl& b, PlanePnt_stArr& points, IntArr& onA,
               IntArr& onB, IntArr& flags) {
  for (int32_t i = 0; i + 1 < a.DataRef().Count(); ++i)
    for (int32_t j = 0; j + 1 < b.DataRef().Count(); ++j) {
      PlanePnt_stArr found;
      PlaneSgm_cl(a[i], a[i + 1], 0.001)
          .NXMU_Intersection(PlaneSgm_cl(b[j], b[j + 1], 0.001), 0.001, found);
      for (const PlanePnt_st& p : found) {
        points.Add(p);
        onA.Add(i);
        onB.Add(j);
        flags.Add(0);
      }
    }
}

TEST(PolygonOverlay, MakePlgWalksTheStretchesInside) {
  const PlnPolygon_cl u = Ring({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
  struct Case {
    const char* name;
    PlnPolygon_cl a, b;
    std::vector<double> areas;
  } cases[] = {
      {"overlapping squares", Square(0, 0, 10), Square(5, 5, 10), {25}},
      {"bar across a U", u, Ring({{-1, 6}, {10, 6}, {10, 7}, {-1, 7}}), {3, 3}},
      {"the U across a bar", Ring({{-1, 6}, {10, 6}, {10, 7}, {-1, 7}}), u, {3, 3}},
  };
  for (const Case& c : cases) {
    PlanePnt_stArr points;
    IntArr onA, onB, flags;
    Crossings(c.a, c.b, points, onA, onB, flags);
    PlnPolyline_clArr out;
    c.a.NXMU_MakePlg(c.b, points, onA, onB, flags, drCounterClockwise, true, out);
    ASSERT_EQ(out.Count(), static_cast<int32_t>(c.areas.size())) << c.name;
    for (int32_t k = 0; k < out.Count(); ++k) {
      EXPECT_NEAR(out[k].NXMU_Area(), c.areas[k], 1e-9) << c.name;
      EXPECT_PNT_NEAR(out[k][0], out[k].DataRef().Last()->x, out[k].DataRef().Last()->y, 0)
          << c.name;
    }
    // Sorted along the first polygon: segment indexes never decrease.
    for (int32_t i = 1; i < onA.Count(); ++i) EXPECT_LE(onA[i - 1], onA[i]) << c.name;
  }
}

TEST(PolygonOverlay, ListHelpers) {
  PlanePnt_stArr points = Points({{5, 0}, {1, 0}, {3, 0}});
  IntArr a, b;
  for (int i : {0, 1, 2}) {
    a.Add(i);
    b.Add(10 * i);
  }
  PlnPolygon_cl::NXMU_SortSgmIntersPnts({0, 0}, points.Items(), a.Items(), b.Items(), 3);
  EXPECT_PNT_NEAR(points[0], 1, 0, 0);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(b[2], 0);
  PlnPolygon_cl::NXMU_ExclPoint(points, a, b, 1);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(PlnPolygon_cl::NXMU_NewIndex(a, 0), 1);
  EXPECT_EQ(PlnPolygon_cl::NXMU_NewIndex(a, 7), 2) << "absent: the count";
  const PlanePnt_st more[] = {{8, 8}, {9, 9}};
  PlnPolygon_cl::NXMU_AddNewPnts(points, 2, more);
  EXPECT_PNT_NEAR(points[3], 9, 9, 0);
}

}  // namespace polygon_test
