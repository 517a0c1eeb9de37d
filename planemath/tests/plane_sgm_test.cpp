// Segments and lines: sides, distances, every kind of intersection, parallels and buffers.
#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/tests/test_support.h"

namespace plane_sgm_test {

using planemath::kPi;

// The tests share this segment and copy it before changing it. It points along x, so its left side
// is positive y.
const PlaneSgm_cl kAxis(PlanePnt_st{0, 0}, PlanePnt_st{10, 0}, 0.001);

TEST(PlaneSgm, SideOfAPoint) {
  struct Case {
    PlanePnt_st point;
    int side, onSegment;
  };
  // The side is 0 on the line, 1 to the left and 2 to the right, within 0.001. The second code
  // adds 3 for a point that is on the line but past an end, so (12, 0) gives 0 and 3, while
  // (10.0005, 0) is close enough to the end to count as on the segment.
  const Case cases[] = {
      {{5, 0.0005}, 0, 0}, {{5, 1}, 1, 1},       {{5, -1}, 2, 2}, {{12, 0}, 0, 3},
      {{-3, 0}, 0, 3},     {{10.0005, 0}, 0, 0}, {{0, 0}, 0, 0},  {{5, -0.0011}, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kAxis.NXMU_PntPos(c.point), c.side) << c.point.x << "," << c.point.y;
    EXPECT_EQ(kAxis.NXMU_PntOnSeg(c.point), c.onSegment) << c.point.x << "," << c.point.y;
  }
  // A steep segment on the national grid: the side is a distance in metres.
  const PlaneSgm_cl grid(PlanePnt_st{4700000, 8500000}, PlanePnt_st{4700001, 8501000}, 0.001);
  // The segment is about 1000 long, so the raw cross product for this offset is about 0.9. Only
  // after division by the length does it become 0.0009 and fall within the tolerance.
  EXPECT_EQ(grid.NXMU_PntPos({4700000.5 - 0.0009, 8500500}), 0);
  EXPECT_EQ(grid.NXMU_PntPos({4700000.5 - 0.01, 8500500}), 1);
  EXPECT_EQ(grid.NXMU_PntPos({4700000.5 + 0.01, 8500500}), 2);
}

TEST(PlaneSgm, CopiedSwappedAndTransformedSegmentsKeepAConsistentDirection) {
  const PlaneSgm_cl copy(kAxis);
  EXPECT_EQ(copy.NXMU_PntPos({5, 1}), 1);
  PlaneSgm_cl assigned;
  assigned = kAxis;
  EXPECT_EQ(assigned.NXMU_PntPos({5, -1}), 2);
  PlaneSgm_cl swapped(kAxis);
  // Reversing the ends must reverse the direction too, so the same point changes from left to
  // right.
  swapped.NXMU_Swap();
  EXPECT_PNT_NEAR(swapped.Start(), 10, 0, 0);
  EXPECT_EQ(swapped.NXMU_PntPos({5, 1}), 2);
  TrMatrix33_cl turn;
  // The quarter turn takes (10, 0) to (0, 10), so left becomes negative x. If the direction were
  // not turned with the ends, the side tests below would answer for the old position.
  turn.NXMU_Rotate(kPi / 2, true);
  const PlaneSgm_cl turned = kAxis * turn;  // now from (0, 0) up to (0, 10)
  EXPECT_EQ(turned.NXMU_PntPos({-1, 5}), 1);
  // The direction has unit length: it is 1 here although the segment is 10 long.
  EXPECT_NEAR(turned.Direction().Dy(), 1, 1e-12);
  PlaneSgm_cl inPlace(kAxis);
  inPlace *= turn;
  EXPECT_EQ(inPlace.NXMU_PntPos({1, 5}), 2);
}

TEST(PlaneSgm, EqualEndsAreRefused) {
  // Ends count as equal when they lie within the precision, not only when they are identical.
  // These are 0.0005 apart, refused at 0.001 and accepted at 0.0001 in the last check.
  ExpectCode(planemath::kErrEqualEnds, [] {
    PlaneSgm_cl s(PlanePnt_st{1, 1}, PlanePnt_st{1.0005, 1}, 0.001);
  });
  PlaneSgm_cl s(kAxis);
  // The ends must be tested before they are stored, so that a refusal leaves the old segment
  // usable.
  ExpectCode(planemath::kErrEqualEnds, [&] { s.NXMU_Set({4700000, 8500000}, {4700000, 8500000}); });
  EXPECT_PNT_NEAR(s.End(), 10, 0, 0) << "a refused set leaves the segment";
  EXPECT_NO_THROW(PlaneSgm_cl(PlanePnt_st{1, 1}, PlanePnt_st{1.0005, 1}, 0.0001));
}

TEST(PlaneSgm, SegmentEqualityInEitherOrder) {
  const PlaneSgm_cl a(PlanePnt_st{0, 0}, PlanePnt_st{5, 5}, 0.01);
  // The ends match crosswise and differ by 0.005, which the left operand's precision of 0.01
  // allows and the right one's would not.
  EXPECT_TRUE(a == PlaneSgm_cl(PlanePnt_st{5.005, 5}, PlanePnt_st{0, 0}, 0.001));
  EXPECT_TRUE(a == PlaneSgm_cl(PlanePnt_st{0, 0.005}, PlanePnt_st{5, 5}, 0.001));
  EXPECT_FALSE(a == PlaneSgm_cl(PlanePnt_st{0, 0}, PlanePnt_st{5, 5.02}, 0.001));
}

TEST(PlaneSgm, DistanceOfAPoint) {
  struct Case {
    PlanePnt_st point;
    bool inner;
    int result;
    PlanePnt_st foot;
    double distance, t;
  };
  // The result is 0 when the foot lies between the ends, 1 when it is moved to the start and 2
  // when it is moved to the end. The parameter is never clamped: x = 12 gives 1.2 even though the
  // foot becomes (10, 0). Without the inner flag the segment acts as an endless line. With it, a
  // foot within 0.001 of an end snaps to that end, and the distance is then measured to the end.
  const Case cases[] = {
      {{-1, 1}, true, 1, {0, 0}, std::sqrt(2.0), -0.1},
      {{-1, 1}, false, 0, {-1, 0}, 1, -0.1},
      {{12, -2}, true, 2, {10, 0}, std::sqrt(8.0), 1.2},
      {{4, 3}, true, 0, {4, 0}, 3, 0.4},
      {{0.0005, 2},
       true,
       1,
       {0, 0},
       std::sqrt(2.0 * 2.0 + 0.0005 * 0.0005),
       0.00005},  // within the tolerance of the start
      {{9.9995, -1}, true, 2, {10, 0}, std::sqrt(1 + 0.0005 * 0.0005), 0.99995},
  };
  for (const Case& c : cases) {
    PlanePnt_st foot;
    double distance, t;
    EXPECT_EQ(kAxis.NXMU_PntDistInner(c.point, c.inner, foot, distance, t, 0.001), c.result)
        << c.point.x;
    EXPECT_PNT_NEAR(foot, c.foot.x, c.foot.y, 1e-12);
    EXPECT_NEAR(distance, c.distance, 1e-12);
    EXPECT_NEAR(t, c.t, 1e-12);
  }
  PlanePnt_st foot;
  double distance, t;
  // The plain call limits the foot to the segment, while the same call on a line does not, so one
  // point gives 1 here and 0 there.
  EXPECT_EQ(kAxis.NXMU_PntDist({-1, 1}, foot, distance, t, 0.001), 1);
  EXPECT_EQ(PlaneLine_cl(kAxis).NXMU_PntDist({-1, 1}, foot, distance, t, 0.001), 0);
  EXPECT_PNT_NEAR(foot, -1, 0, 0);
  // A segment given only a precision and no ends raises the degenerate code instead of returning a
  // foot.
  ExpectCode(planemath::kErrDegenerate, [&] {
    PlaneSgm_cl(1e-20).NXMU_PntDist({1, 1}, foot, distance, t, 0.001);
  });
}

TEST(PlaneSgm, LineIntersectionParameters) {
  const PlaneSgm_cl a(PlanePnt_st{0, 0}, PlanePnt_st{2, 2}, 0.001);
  const PlaneSgm_cl vertical(PlanePnt_st{3, -1}, PlanePnt_st{3, 5}, 0.001);
  PlanePnt_st p;
  double t, s;
  // Both parameters run from 0 at the start to 1 at the end and may fall outside that range,
  // because the lines are intersected, not the segments. The meeting point (3, 3) is 3/2 along the
  // first segment and (3 + 1) / 6 along the second.
  ASSERT_TRUE(a.NXMU_Intersection(vertical, 0.001, p, t, s));
  EXPECT_PNT_NEAR(p, 3, 3, 1e-12);
  EXPECT_NEAR(t, 1.5, 1e-12);
  EXPECT_NEAR(s, 4.0 / 6.0, 1e-12) << "measured on y for a vertical segment";
  bool onA, onVertical;
  // The overload with flags still returns true for a crossing outside a segment; the flags tell
  // which segment contains it.
  ASSERT_TRUE(a.NXMU_Intersection(vertical, 0.001, p, onA, onVertical));
  EXPECT_FALSE(onA);
  EXPECT_TRUE(onVertical);
  const PlaneSgm_cl parallel(PlanePnt_st{1, 0}, PlanePnt_st{3, 2}, 0.001);
  EXPECT_FALSE(a.NXMU_Intersection(parallel, 0.001, p));
}

// The points are listed in the order the method must return them, as they are compared by index.
struct CrossingCase {
  const char* what;
  PlanePnt_st a0, a1, b0, b1;
  bool result;
  std::vector<PlanePnt_st> points;
};

TEST(PlaneSgm, FullSegmentIntersection) {
  // For overlaps, the ends of the first segment that lie on the second come first, then the ends
  // of the second that lie on the first. So 0 to 4 against 2 to 6 gives 4 and then 2, whichever
  // way the second runs. A shared end is reported once. Near-parallel ends keep their own y of
  // 0.0005, while a segment that stops 0.0005 short yields the crossing of the lines, at y = 0.
  const CrossingCase cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {{1, 1}}},
      {"lines cross outside", {0, 0}, {2, 2}, {3, 0}, {4, -1}, false, {}},
      {"parallel apart", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},
      {"parallel within the box",
       {0, 0},
       {4, 0},
       {1, 0.0005},
       {3, 0.0005},
       true,
       {{1, 0.0005}, {3, 0.0005}}},
      {"parallel off the line", {0, 0}, {4, 0}, {1, 0.002}, {3, 0.002}, false, {}},
      {"colinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, true, {{4, 0}, {2, 0}}},
      {"colinear overlap reversed", {0, 0}, {4, 0}, {6, 0}, {2, 0}, true, {{4, 0}, {2, 0}}},
      {"colinear containing", {0, 0}, {10, 0}, {3, 0}, {5, 0}, true, {{3, 0}, {5, 0}}},
      {"colinear contained", {3, 0}, {5, 0}, {0, 0}, {10, 0}, true, {{3, 0}, {5, 0}}},
      {"colinear touching", {0, 0}, {4, 0}, {4, 0}, {8, 0}, true, {{4, 0}}},
      {"colinear apart", {0, 0}, {4, 0}, {5, 0}, {8, 0}, false, {}},
      {"vertical overlap", {1, 0}, {1, 4}, {1, 3}, {1, 9}, true, {{1, 4}, {1, 3}}},
      {"touching ends", {0, 0}, {2, 2}, {2, 2}, {5, 0}, true, {{2, 2}}},
      {"end on the interior", {0, 0}, {4, 0}, {2, 0}, {2, 3}, true, {{2, 0}}},
      {"just short", {0, 0}, {4, 0}, {2, 0.01}, {2, 3}, false, {}},
      {"short within tolerance", {0, 0}, {4, 0}, {2, 0.0005}, {2, 3}, true, {{2, 0}}},
      {"grid crossing",
       {4700000, 8500000},
       {4700100, 8500100},
       {4700000, 8500100},
       {4700100, 8500000},
       true,
       {{4700050, 8500050}}},
  };
  for (const CrossingCase& c : cases) {
    const PlaneSgm_cl a(c.a0, c.a1, 0.001), b(c.b0, c.b1, 0.001);
    // The stale point must be gone afterwards, also when nothing is found, since the count is then
    // expected to be zero.
    PlanePnt_stArr points = Points({{-7, -7}});
    EXPECT_EQ(a.NXMU_Intersection(b, 0.001, points), c.result) << c.what;
    ASSERT_EQ(points.Count(), int32_t(c.points.size())) << c.what;
    for (int32_t i = 0; i < points.Count(); ++i)
      EXPECT_PNT_NEAR(points[i], c.points[i].x, c.points[i].y, 1e-6) << c.what;
  }
}

TEST(PlaneSgm, Parallels) {
  PlaneSgm_st out;
  kAxis.CalcParallel(drLeft, 2, out);
  EXPECT_PNT_NEAR(out.start, 0, 2, 1e-12);
  EXPECT_PNT_NEAR(out.end, 10, 2, 1e-12);
  kAxis.CalcParallel(drRight, 2, out);
  EXPECT_PNT_NEAR(out.start, 0, -2, 1e-12);
  const PlaneSgm_cl diagonal(PlanePnt_st{4700000, 8500000}, PlanePnt_st{4700003, 8500004}, 0.001);
  diagonal.CalcParallel(drLeft, 5, out);
  // The direction is (0.6, 0.8), so its left normal is (-0.8, 0.6), and five times that is (-4,
  // 3).
  EXPECT_PNT_NEAR(out.start, 4700000 - 4, 8500000 + 3, 1e-6);
  struct Case {
    PlanePnt_st through;
    double y;
  };
  // The parallel keeps the extent of the segment even when the given point lies far beyond an end.
  // A point within the precision of the line gives back the line itself, so 0.0002 becomes 0.
  for (const Case c : {Case{{3, 1.5}, 1.5}, Case{{-20, -0.75}, -0.75}, Case{{4, 0.0002}, 0}}) {
    kAxis.CalcParallel(c.through, out);
    EXPECT_PNT_NEAR(out.start, 0, c.y, 1e-12);
    EXPECT_PNT_NEAR(out.end, 10, c.y, 1e-12);
  }
}

TEST(PlaneSgm, Slope) {
  double slope = -99;
  bool vertical = true;
  PlaneSgm_cl(PlanePnt_st{0, 0}, PlanePnt_st{4, 2}, 0.001).NXMU_Slope(slope, vertical);
  EXPECT_FALSE(vertical);
  EXPECT_EQ(slope, 0.5);
  slope = -99;
  // A run of 1e-7 in x already counts as vertical. The slope is then left unwritten, so callers
  // must look at the flag before using it.
  PlaneSgm_cl(PlanePnt_st{1, 0}, PlanePnt_st{1 + 1e-7, 2}, 0.0000001).NXMU_Slope(slope, vertical);
  EXPECT_TRUE(vertical);
  EXPECT_EQ(slope, -99);
}

TEST(PlaneSgm, OffsetIsAClosedStadium) {
  const PlaneSgm_cl s(PlanePnt_st{4700000, 8500000}, PlanePnt_st{4700030, 8500040}, 0.001);
  PlanePnt_stArr ring;
  s.NXMU_Offset(2, 0.5, ring);
  ASSERT_GT(ring.Count(), 10);
  // The closing point must equal the first exactly, with no tolerance.
  EXPECT_PNT_NEAR(*ring.Last(), ring[0].x, ring[0].y, 0);
  for (const PlanePnt_st& p : ring) {
    PlanePnt_st foot;
    double distance, t;
    // The distance is measured to the segment and not to its line, so the straight sides and the
    // round ends alike must lie at 2.
    s.NXMU_PntDist(p, foot, distance, t, 0.001);
    EXPECT_NEAR(distance, 2, 1e-6);
  }
  // The ring starts on the left side at the start and turns counterclockwise.
  EXPECT_EQ(s.NXMU_PntPos(ring[0]), 1);
  // This sums the trapezoids between the ring and a horizontal base, which gives minus twice the
  // area for a counterclockwise ring. Taking 8500000 off each y does not change the sum of a
  // closed ring but keeps the terms small enough to preserve digits.
  double area2 = 0;
  for (int32_t i = 1; i < ring.Count(); ++i)
    area2 += (ring[i].x - ring[i - 1].x) * (ring[i].y + ring[i - 1].y - 2 * 8500000);
  EXPECT_LT(area2, 0) << "counterclockwise";
  // The expected area is a 50 by 4 rectangle plus a full circle of radius 2, about 212.6. The
  // chords cut inside the arcs, so the ring is slightly smaller and the margin is wide.
  EXPECT_NEAR(-area2 / 2, 50 * 4 + kPi * 4, 1.0);
}

TEST(PlaneLine, MeetingASegment) {
  const PlaneLine_cl line(PlanePnt_st{0, 0}, PlanePnt_st{10, 0}, 0.001);
  struct Case {
    const char* what;
    PlanePnt_st s0, s1;
    bool beyondEnd;
    std::vector<PlanePnt_st> points;
  };
  // With the flag set, only points at or past the end of the line are kept, so x = 10 and x = 15
  // count and x = 5 does not. Without it the line runs on both ways, while the segment stays
  // bounded: the one from (5, 1) to (6, 3) would reach the line only at x = 4.5, outside its ends.
  // A segment lying on the line reports both of its ends.
  const Case cases[] = {
      {"crossing inside", {5, -1}, {5, 1}, false, {{5, 0}}},
      {"crossing behind the end", {5, -1}, {5, 1}, true, {}},
      {"crossing beyond the end", {15, -1}, {15, 1}, true, {{15, 0}}},
      {"crossing at the end", {10, -1}, {10, 1}, true, {{10, 0}}},
      {"crossing before the start", {-5, -1}, {-5, 1}, false, {{-5, 0}}},
      {"segment misses", {5, 1}, {6, 3}, false, {}},
      {"segment on the line", {20, 0}, {30, 0}, false, {{20, 0}, {30, 0}}},
      {"parallel apart", {20, 1}, {30, 1}, false, {}},
  };
  for (const Case& c : cases) {
    PlanePnt_stArr points = Points({{-7, -7}});
    line.NXMU_Intersection(PlaneSgm_cl(c.s0, c.s1, 0.001), 0.001, c.beyondEnd, points);
    ASSERT_EQ(points.Count(), int32_t(c.points.size())) << c.what;
    for (int32_t i = 0; i < points.Count(); ++i)
      EXPECT_PNT_NEAR(points[i], c.points[i].x, c.points[i].y, 1e-9) << c.what;
  }
  PlanePnt_st p;
  // The overload that returns one point extends the segment as well: going back from (40, 1) with
  // slope 1 reaches y = 0 at x = 39.
  EXPECT_TRUE(
      line.NXMU_Intersection(PlaneSgm_cl(PlanePnt_st{40, 1}, PlanePnt_st{41, 2}, 0.001), 0.001, p));
  EXPECT_PNT_NEAR(p, 39, 0, 1e-9);
}

}  // namespace plane_sgm_test
