// Polylines: cleaning, measures, nearest vertex and point, ray crossings, clipping, joining,
// parallels, buffer outlines and smoothing.
#include "planemath/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/tests/test_support.h"

namespace polyline_test {

using planemath::kPi;

PlnPolyline_cl Line(std::initializer_list<PlanePnt_st> points, double d = 0.01, double c = 0.01) {
  PlnPolyline_cl line(0, 1, 0.001, d, c);
  for (const PlanePnt_st& p : points) line.NXMU_Add(p);
  return line;
}

void ExpectPoints(const PlanePnt_stArr& actual, std::initializer_list<PlanePnt_st> expected,
                  double tol = 1e-9) {
  ASSERT_EQ(actual.Count(), static_cast<int32_t>(expected.size()));
  int32_t i = 0;
  for (const PlanePnt_st& p : expected) {
    EXPECT_NEAR(actual[i].x, p.x, tol) << "x of point " << i;
    EXPECT_NEAR(actual[i].y, p.y, tol) << "y of point " << i;
    ++i;
  }
}

TEST(PolylineArea, SquareClosedOrOpenEitherOrientation) {
  struct Case {
    const char* name;
    PlnPolyline_cl line;
    double area;
  } cases[] = {
      {"open ccw", Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 100},
      {"closed ccw", Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 100},
      {"closed cw", Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), 100},
      {"triangle", Line({{0, 0}, {4, 0}, {0, 3}}), 6},
      {"two points", Line({{0, 0}, {4, 0}}), 0},
      // A 1 m square of the national grid: the digits of the coordinates must not swamp it.
      {"national grid",
       Line({{4700000.25, 8500000.5},
             {4700001.25, 8500000.5},
             {4700001.25, 8500001.5},
             {4700000.25, 8500001.5}}),
       1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.line.NXMU_Area(), c.area) << c.name;
}

TEST(PolylineLength, SumsSegments) {
  EXPECT_DOUBLE_EQ(Line({{0, 0}, {3, 4}, {3, 10}}).NXMU_Length(), 11);
  EXPECT_DOUBLE_EQ(Line({{1, 1}}).NXMU_Length(), 0);
}

TEST(PolylineClean, CoincidentVertices) {
  const double t = 0.01;
  struct Case {
    const char* name;
    PlanePnt_stArr in;
    std::vector<PlanePnt_st> out;
    int result;
  } cases[] = {
      {"runs shrink",
       Points({{0, 0}, {0.001, 0}, {5, 0}, {5.002, 0}, {5, 0.003}, {9, 9}, {9.001, 9}, {20, 0}}),
       {{0, 0}, {5, 0}, {9, 9}, {20, 0}},
       0},
      {"all equal", Points({{1, 1}, {1.001, 1}, {1, 1.001}}), {{1.001, 1}}, 1},
      {"ring end snaps to start",
       Points({{0, 0}, {10, 0}, {10, 10}, {0.004, 0}}),
       {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
       0},
      {"single", Points({{1, 1}}), {{1, 1}}, 1},
  };
  for (Case& c : cases) {
    EXPECT_EQ(PlnPolyline_cl::NXMU_ExclCoincidePnts(c.in, t), c.result) << c.name;
    ASSERT_EQ(c.in.Count(), static_cast<int32_t>(c.out.size())) << c.name;
    for (size_t i = 0; i < c.out.size(); ++i)
      EXPECT_PNT_NEAR(c.in[static_cast<int32_t>(i)], c.out[i].x, c.out[i].y, 1e-12);
  }
}

TEST(PolylineClean, ColinearVertices) {
  struct Case {
    const char* name;
    PlanePnt_stArr in;
    std::vector<PlanePnt_st> out;
  } cases[] = {
      {"bump below tolerance", Points({{0, 0}, {1, 0.001}, {2, 0}}), {{0, 0}, {2, 0}}},
      {"real corner stays", Points({{0, 0}, {1, 0.5}, {2, 0}}), {{0, 0}, {1, 0.5}, {2, 0}}},
      {"straight runs of a ring",
       Points({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}),
       // a ring always keeps its second vertex: the split of a closed chain starts there
       {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
  };
  for (Case& c : cases) {
    PlnPolyline_cl line(c.in, 0.001, 0.01, 0.01);
    const std::vector<PlanePnt_st> got = Vector(line.DataRef());
    ASSERT_EQ(got.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_PNT_NEAR(got[i], c.out[i].x, c.out[i].y, 1e-12);
  }
}

TEST(PolylineNearest, ClosestVertexAndPoint) {
  const PlnPolyline_cl line = Line({{0, 0}, {10, 0}, {10, 10}});
  uint32_t index = 99;
  double distance = 0;
  EXPECT_TRUE(line.NXMU_ClosestVertex({5, 5}, 10, index, distance));
  EXPECT_EQ(index, 0u) << "the first of equally near vertices";
  EXPECT_DOUBLE_EQ(distance, std::sqrt(50.0));
  EXPECT_FALSE(line.NXMU_ClosestVertex({5, 5}, 1, index, distance));

  struct Case {
    PlanePnt_st point;
    PlanePnt_st foot;
    double distance;
    uint32_t segment;
    int result;
  } cases[] = {
      {{4, 2}, {4, 0}, 2, 0, 0},
      {{12, 5}, {10, 5}, 2, 1, 0},
      {{-3, -4}, {0, 0}, 5, 0, 1},
      {{10, 13}, {10, 10}, 3, 1, 2},
  };
  for (const Case& c : cases) {
    PlanePnt_st foot;
    uint32_t segment = 99;
    double t;
    EXPECT_EQ(line.NXMU_PntDist(c.point, foot, distance, segment, t, 0.001), c.result);
    EXPECT_PNT_NEAR(foot, c.foot.x, c.foot.y, 1e-12);
    EXPECT_DOUBLE_EQ(distance, c.distance);
    EXPECT_EQ(segment, c.segment);
  }
}

TEST(PolylineNearest, PointOnPolylineSnapsToVertices) {
  const PlnPolyline_cl line = Line({{0, 0}, {10, 0}, {10, 10}});
  struct Case {
    PlanePnt_st point;
    int result;
    int position;
    PlanePnt_st foot;
  } cases[] = {
      {{5, 0.05}, 1, 0, {5, 0}},
      {{9.95, 0.05}, 1, 2, {10, 0}},
      {{0.05, 0}, 1, 1, {0, 0}},
      {{5, 1}, 0, -1, {0, 0}},
  };
  for (const Case& c : cases) {
    PlanePnt_st foot{};
    uint32_t segment = 0;
    int position = -1;
    EXPECT_EQ(line.NXMU_PntOnPlln(c.point, 0.1, foot, segment, position), c.result);
    if (c.result == 0) continue;
    EXPECT_EQ(position, c.position);
    EXPECT_PNT_NEAR(foot, c.foot.x, c.foot.y, 1e-12);
  }
}

TEST(PolylineNearest, CoincidentVerticesRaise) {
  const PlnPolyline_cl line = Line({{0, 0}, {0, 0}, {5, 0}});
  PlanePnt_st foot;
  double distance, t;
  uint32_t segment;
  ExpectCode(planemath::kErrEqualEnds, [&] {
    line.NXMU_PntDist({1, 1}, foot, distance, segment, t, 0.001);
  });
}

TEST(PolylineRay, CrossingsBeyondTheLineEndSorted) {
  // A comb crossed by a ray that starts at x = 2 and runs toward +x.
  const PlnPolyline_cl comb = Line({{0, -1}, {0, 1}, {4, 1}, {4, -1}, {8, -1}, {8, 1}});
  const PlaneLine_cl line({-10, 0}, {2, 0}, 0.001);
  PlanePnt_stArr points;
  IntArr segments;
  comb.NXMU_Intersection(line, 0.001, true, points, segments);
  ExpectPoints(points, {{4, 0}, {8, 0}});
  ASSERT_EQ(segments.Count(), 2);
  EXPECT_EQ(segments[0], 2);
  EXPECT_EQ(segments[1], 4);

  PlanePnt_stArr sorted = Points({{9, 0}, {3, 0}, {5, 0}, {3, 0}});
  IntArr indexes;
  for (int i : {0, 1, 2, 3}) indexes.Add(i);
  PlnPolyline_cl::NXMU_SortPnts({0, 0}, sorted, indexes);
  ExpectPoints(sorted, {{3, 0}, {3, 0}, {5, 0}, {9, 0}});
  EXPECT_EQ(indexes[0], 1) << "first of equals kept first";
  EXPECT_EQ(indexes[1], 3);
}

TEST(PolylineRay, HighestCrossingBelowAPoint) {
  const PlnPolyline_cl line = Line({{0, 0}, {10, 2}, {0, 5}, {10, 9}});
  double y = -1e9;
  int direction = -1;
  line.NXMU_DownCHupY({5, 6}, y, direction);
  EXPECT_DOUBLE_EQ(y, 3.5);
  EXPECT_EQ(direction, 1) << "the segment runs toward smaller x";
  y = -1e9;
  line.NXMU_DownCHupY({5, 0.5}, y, direction);
  EXPECT_EQ(y, -1e9) << "nothing lies below";
}

TEST(PolylineClip, PiecesInsideTheBox) {
  const PlaneBox_cl box(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.001);
  const PlanePnt_stArr path = Points({{-5, 5}, {5, 5}, {5, 15}, {8, 15}, {8, 5}, {15, 5}});
  IntArr starts;
  PlanePnt_stArr out;
  EXPECT_EQ(PlnPolyline_cl::NXMU_Clip(path.Count(), path.Items(), box, starts, out, 0.001), 5);
  ASSERT_EQ(starts.Count(), 2);
  EXPECT_EQ(starts[0], 0);
  EXPECT_EQ(starts[1], 3);
  ExpectPoints(out, {{0, 5}, {5, 5}, {5, 10}, {8, 10}, {8, 5}, {10, 5}});
}

TEST(PolylineSelfCrossing, FirstCrossingPair) {
  int i = 0, j = 0;
  PlanePnt_stArr crossing;
  const PlanePnt_stArr loop = Points({{0, 0}, {10, 0}, {10, 10}, {5, -10}});
  EXPECT_EQ(PlnPolyline_cl::IsPllnSelfInters(loop, 0.001, i, j, crossing), 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 2);
  ExpectPoints(crossing, {{7.5, 0}});
  const PlanePnt_stArr simple = Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(PlnPolyline_cl::IsPllnSelfInters(simple, 0.001, i, j, crossing), 0);
}

TEST(PolylineJoin, AtEveryCommonEnd) {
  struct Case {
    const char* name;
    PlnPolyline_cl own;
    PlanePnt_stArr other;
    int result;
    std::vector<PlanePnt_st> out;
  } cases[] = {
      {"last to first",
       Line({{0, 0}, {1, 0}}),
       Points({{1, 0}, {2, 0}}),
       0,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"last to last",
       Line({{0, 0}, {1, 0}}),
       Points({{2, 0}, {1, 0}}),
       0,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"other's last to first",
       Line({{1, 0}, {2, 0}}),
       Points({{0, 0}, {1, 0}}),
       0,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"first to first",
       Line({{1, 0}, {2, 0}}),
       Points({{1, 0}, {0, 5}}),
       0,
       {{2, 0}, {1, 0}, {0, 5}}},
      {"no common end", Line({{0, 0}, {1, 0}}), Points({{5, 5}, {6, 6}}), 1, {{0, 0}, {1, 0}}},
      {"empty takes the other", Line({}), Points({{5, 5}, {6, 6}}), 0, {{5, 5}, {6, 6}}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.own.Join(c.other), c.result) << c.name;
    const std::vector<PlanePnt_st> got = Vector(c.own.DataRef());
    ASSERT_EQ(got.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_PNT_NEAR(got[i], c.out[i].x, c.out[i].y, 0);
  }
}

TEST(PolylineParallel, CornersMeetAtTheOffsetLines) {
  struct Case {
    const char* name;
    PlanePnt_stArr in;
    double distance;
    Direction_en side;
    std::vector<PlanePnt_st> out;
  } cases[] = {
      {"inner corner", Points({{0, 0}, {10, 0}, {10, 10}}), 1, drLeft, {{0, 1}, {9, 1}, {9, 10}}},
      {"right, outer corner",
       Points({{0, 0}, {10, 0}, {10, 10}}),
       1,
       drRight,
       {{0, -1}, {11, -1}, {11, 10}}},
      {"single segment", Points({{0, 0}, {10, 0}}), 2, drLeft, {{0, 2}, {10, 2}}},
      {"straight vertex",
       Points({{0, 0}, {5, 0}, {10, 0}}),
       1,
       drRight,
       {{0, -1}, {5, -1}, {10, -1}}},
      // End segments shorter than the distance on the inner side: their parallels would run back
      // toward the line.
      {"short last segment", Points({{0, 0}, {10, 0}, {10, -0.3}}), 1, drRight, {{0, -1}, {9, -1}}},
      {"short first segment", Points({{0, 0.3}, {0, 0}, {10, 0}}), 1, drLeft, {{1, 1}, {10, 1}}},
  };
  for (Case& c : cases) {
    PlanePnt_stArr out;
    PlnPolyline_cl::NXMU_Parallel(c.in, c.distance, c.side, 0.001, out);
    const std::vector<PlanePnt_st> got = Vector(out);
    ASSERT_EQ(got.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_PNT_NEAR(got[i], c.out[i].x, c.out[i].y, 1e-9);
  }
}

TEST(PolylineParallel, ShortEdgeTurnedRoundIsTakenOut) {
  // A notch narrower than twice the distance: its inner offset would run backwards and loop.
  const PlanePnt_stArr notch = Points({{0, 0}, {10, 0}, {10, -1}, {11, -1}, {11, 0}, {20, 0}});
  PlanePnt_stArr out;
  PlnPolyline_cl::NXMU_Parallel(notch, 2, drLeft, 0.001, out);
  ASSERT_GE(out.Count(), 2);
  int i, j;
  PlanePnt_stArr crossing;
  EXPECT_EQ(PlnPolyline_cl::IsPllnSelfInters(out, 0.001, i, j, crossing), 0);
  for (const PlanePnt_st& p : out) EXPECT_NEAR(p.y, 2, 1e-9) << "the offset passes above the notch";
  EXPECT_PNT_NEAR(out[0], 0, 2, 1e-9);
  EXPECT_PNT_NEAR(*out.Last(), 20, 2, 1e-9);
}

TEST(PolylineParallel, ParallelSegmentsThatDoNotTouchGiveNothing) {
  // Two consecutive segments on parallel lines at different offsets: a reversal with a jog.
  const PlanePnt_stArr back = Points({{0, 0}, {10, 0}, {0, 0.0}});
  PlanePnt_stArr out;
  PlnPolyline_cl::NXMU_Parallel(back, 1, drLeft, 0.001, out);
  EXPECT_EQ(out.Count(), 0);
}

// The outline at a distance r: every outline point lies r from the polyline, the ring is simple,
// and its area is that of the buffer.
TEST(PolylineOffset, OutlineIsARingAtTheDistance) {
  struct Case {
    const char* name;
    PlanePnt_stArr in;
    double r;
    double area;  // the exact buffer area
  } cases[] = {
      // 2rL + pi r^2, less r^2 (1 - pi/4) for each right-angle corner
      {"segment", Points({{0, 0}, {10, 0}}), 1, 20 + kPi},
      {"left turn", Points({{0, 0}, {10, 0}, {10, 10}}), 1, 39 + 1.25 * kPi},
      {"right turn", Points({{0, 0}, {10, 0}, {10, -10}}), 1, 39 + 1.25 * kPi},
      {"zigzag", Points({{0, 0}, {10, 0}, {10, 10}, {20, 10}}), 1, 58 + 1.5 * kPi},
      {"straight vertex", Points({{0, 0}, {5, 0}, {10, 0}}), 1, 20 + kPi},
      // A U-turn narrower than the buffer: the two sides' bands overlap. The rectangle of the
      // bands, the right strip, two quarter discs, and half of two overlapping discs at the left.
      {"narrow U-turn", Points({{0, 0}, {20, 0}, {20, 3}, {0, 3}}), 2,
       140 + 6 + 2 * kPi + (8 * kPi - (8 * std::acos(0.75) - 1.5 * std::sqrt(7.0))) / 2},
  };
  const double chord = 0.05;
  for (Case& c : cases) {
    PlanePnt_stArr out;
    PlnPolyline_cl::NXMU_Offset(c.in, c.r, chord, out);
    ASSERT_GT(out.Count(), 4) << c.name;
    EXPECT_PNT_NEAR(out[0], out.Last()->x, out.Last()->y, 0) << c.name << ": closed";
    const PlnPolyline_cl source(c.in, 0.001, 0.0001, 0);
    for (const PlanePnt_st& p : out) {
      PlanePnt_st foot;
      double distance, t;
      uint32_t segment;
      source.NXMU_PntDist(p, foot, distance, segment, t, 0);
      EXPECT_NEAR(distance, c.r, 1e-3) << c.name << " at " << p.x << "," << p.y;
    }
    EXPECT_NEAR(PlnPolyline_cl::NXMU_Area(out.Count(), out.Items()), c.area, 0.01) << c.name;
    // The ring without its closing segment, whose shared end the search would report.
    PlanePnt_stArr open(out);
    open.SetCount(open.Count() - 1);
    int i, j;
    PlanePnt_stArr crossing;
    EXPECT_EQ(PlnPolyline_cl::IsPllnSelfInters(open, 1e-9, i, j, crossing), 0)
        << c.name << ": a simple ring";
  }
}

TEST(PolylineSmoothing, InterpolatedPointsKeepTheVertices) {
  PlnPolyline_cl line = Line({{0, 0}, {10, 0}, {10, 10}});
  line.NXMU_Interpolate(1);
  ASSERT_EQ(line.NXMU_GetNumPnts(), 19u);
  EXPECT_PNT_NEAR(line[0], 0, 0, 0);
  EXPECT_PNT_NEAR(line[9], 10, 0, 0);
  EXPECT_PNT_NEAR(line[18], 10, 10, 0);
  // The corner is symmetric in the line x + y = 10, and so are the tangents: point i mirrors
  // point 18 - i.
  for (int32_t i = 1; i < 9; ++i)
    EXPECT_PNT_NEAR(line[18 - i], 10 - line[i].y, 10 - line[i].x, 1e-9);
  EXPECT_GT(std::fabs(line[8].y), 1e-3) << "the inner points are not on the chords";

  struct Unchanged {
    const char* name;
    PlnPolyline_cl line;
    double step;
  } unchanged[] = {
      {"one segment", Line({{0, 0}, {10, 0}}), 1},
      {"too few points per segment", Line({{0, 0}, {1, 0}, {1, 1}}), 1},
      {"ring of two segments", Line({{0, 0}, {10, 0}, {0, 0}}), 0.1},
  };
  for (Unchanged& u : unchanged) {
    const PlnPolyline_cl before = u.line;
    u.line.NXMU_Interpolate(u.step);
    EXPECT_TRUE(u.line == before) << u.name;
  }
  ExpectCode(planemath::kErrBadInput, [&] { line.NXMU_Interpolate(0); });
  ExpectCode(planemath::kErrBadInput, [&] { line.NXMU_Interpolate(1e-9); });
}

TEST(PolylineSmoothing, TangentsOfAStraightLineFollowIt) {
  const PlnPolyline_cl line = Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  PlanePnt_stArr tangents;
  line.NXMU_CalcDerivs(4, false, tangents);
  ASSERT_EQ(tangents.Count(), 4);
  for (const PlanePnt_st& t : tangents) EXPECT_PNT_NEAR(t, 1, 0, 1e-12);
  double h00, h01, h10, h11;
  PlnPolyline_cl::NXMU_EvalErmitPrms(0.5, h00, h01, h10, h11);
  EXPECT_DOUBLE_EQ(h00 + h01, 1);
  EXPECT_DOUBLE_EQ(h10, 0.125);
  EXPECT_DOUBLE_EQ(h11, -0.125);
}

TEST(PolylineOperators, ReverseCompareAppend) {
  PlnPolyline_cl a = Line({{0, 0}, {1, 0}, {2, 5}});
  PlnPolyline_cl b = Line({{2, 5}, {1, 0}, {0, 0}});
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(~b == a);
  a += Line({{2, 5}, {3, 8}, {4, 11}});
  ExpectPoints(a.DataRef(), {{0, 0}, {1, 0}, {2, 5}, {4, 11}});
}

}  // namespace polyline_test
