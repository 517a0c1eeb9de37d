// Arcs and circles by chord: point counts and spacing, angle wrapping, full circles, and the
// circle through three points.
#include "planemath/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/tests/test_support.h"

namespace arc_test {

using planemath::kPi;
using planemath::kTwoPi;

TEST(ArcByChord, PointCountAndSpacing) {
  struct Case {
    const char* name;
    double start, end, radius, chord;
    int32_t points;
    PlanePnt_st first, last;
  } cases[] = {
      // h = 2.5, theta = 2 asin(0.25) = 0.5054, q = 3.108: 4 steps of pi / 8.
      {"quarter, chord 5", 0, kPi / 2, 10, 5, 5, {10, 0}, {0, 10}},
      // h is halved from 25 to 6.25, theta = 2 asin(0.625) = 1.3507, q = 1.163: 2 steps.
      {"quarter, chord 50", 0, kPi / 2, 10, 50, 3, {10, 0}, {0, 10}},
      {"start above 2 pi",
       7,
       7 + kPi / 2,
       10,
       5,
       5,
       {10 * std::cos(7), 10 * std::sin(7)},
       {10 * std::cos(7 + kPi / 2), 10 * std::sin(7 + kPi / 2)}},
      {"through 0, not through pi", 3 * kPi / 2, kPi / 2, 10, 5, 8, {0, -10}, {0, 10}},
      {"full circle",
       1,
       1,
       10,
       5,
       14,
       {10 * std::cos(1), 10 * std::sin(1)},
       {10 * std::cos(1), 10 * std::sin(1)}},
  };
  for (const Case& c : cases) {
    const PlnArc_cl arc({0, 0}, c.start, c.end, c.radius, c.chord, 0.001, 0.001);
    ASSERT_EQ(arc.DataRef().Count(), c.points) << c.name;
    EXPECT_PNT_NEAR(arc[0], c.first.x, c.first.y, 1e-9) << c.name;
    EXPECT_PNT_NEAR(arc[c.points - 1], c.last.x, c.last.y, 1e-9) << c.name;
    const double step = PlanePnt_cl::NXMU_Dist(arc[0], arc[1]);
    for (int32_t i = 1; i < c.points; ++i) {
      EXPECT_NEAR(std::hypot(arc[i].x, arc[i].y), c.radius, 1e-9) << c.name;
      EXPECT_NEAR(PlanePnt_cl::NXMU_Dist(arc[i - 1], arc[i]), step, 1e-9)
          << c.name << ": equal steps";
      EXPECT_LE(step, c.chord) << c.name;
    }
  }
  // The arc through 0 stays on the side of positive x.
  const PlnArc_cl right({0, 0}, 3 * kPi / 2, kPi / 2, 10, 5, 0.001, 0.001);
  for (const PlanePnt_st& p : right.DataRef()) EXPECT_GE(p.x, -1e-9);
}

TEST(ArcByChord, DegenerateAndTooFineInput) {
  const PlnArc_cl none({0, 0}, 0, 1, 1e-10, 5, 0.001, 0.001);
  EXPECT_EQ(none.DataRef().Count(), 0);
  // A chord below the minimum is raised to it: 0.5 instead of 0.0001 on a radius of 1.
  PlnArc_cl arc(0, 1, 0.001, 0.001);
  arc.NXMU_CalcArcPoints({0, 0}, 0, kPi, 1, 0.0001, 0.5);
  EXPECT_EQ(arc.DataRef().Count(), 8);
  ExpectCode(planemath::kErrBadInput, [] { PlnArc_cl({0, 0}, 0, 1, 1e6, 1e-6, 1e-9, 0.001); });
}

TEST(ArcThroughThreePoints, CentreRadiusAndOrder) {
  struct Case {
    const char* name;
    PlanePnt_st a, b, c;
    PlanePnt_st centre;
    double radius;
  } cases[] = {
      {"upper half", {10, 0}, {0, 10}, {-10, 0}, {0, 0}, 10},
      {"upper half reversed", {-10, 0}, {0, 10}, {10, 0}, {0, 0}, 10},
      {"vertical first chord", {5, 0}, {5, 10}, {10, 5}, {5, 5}, 5},
      {"horizontal first chord", {0, 0}, {10, 0}, {5, 5}, {5, 0}, 5},
      {"national grid",
       {4700010, 8500000},
       {4700000, 8500010},
       {4699990, 8500000},
       {4700000, 8500000},
       10},
  };
  for (const Case& c : cases) {
    double radius = 0;
    PlanePnt_st centre{};
    PlnArc_cl::NXMU_CalcArcRadCen(c.a, c.b, c.c, radius, centre, 0.001);
    EXPECT_PNT_NEAR(centre, c.centre.x, c.centre.y, 1e-6) << c.name;
    EXPECT_NEAR(radius, c.radius, 1e-6) << c.name;
  }
  // Both orders give the upper half circle from (10, 0) to (-10, 0).
  for (const auto& [a, c] :
       {std::pair<PlanePnt_st, PlanePnt_st>{{10, 0}, {-10, 0}}, {{-10, 0}, {10, 0}}}) {
    const PlnArc_cl arc(a, {0, 10}, c, 2, 0.001, 0.001);
    ASSERT_GT(arc.DataRef().Count(), 2);
    EXPECT_PNT_NEAR(arc[0], 10, 0, 1e-9);
    EXPECT_PNT_NEAR(*arc.DataRef().Last(), -10, 0, 1e-9);
    for (const PlanePnt_st& p : arc.DataRef()) EXPECT_GE(p.y, -1e-9);
  }
  ExpectCode(planemath::kErrBadInput, [] { PlnArc_cl({0, 0}, {1, 1}, {2, 2}, 1, 0.001, 0.001); });
  ExpectCode(planemath::kErrBadInput, [] { PlnArc_cl({0, 0}, {0, 5}, {0, 9}, 1, 0.001, 0.001); });
}

TEST(ArcThroughThreePoints, AngleOrder) {
  struct Case {
    double a1, a2, a3;
    double first, last;
  } cases[] = {
      {0, kPi / 2, kPi, 0, kPi},
      {kPi, kPi / 2, 0, 0, kPi},
      {0, -kPi / 2, kPi / 2, kPi / 2, 0},
      {kPi / 2, kPi, -kPi / 2, kPi / 2, -kPi / 2},
  };
  for (const Case& c : cases) {
    double first = c.a1, last = c.a3;
    PlnArc_cl::NXMU_SortAngles(first, c.a2, last);
    EXPECT_DOUBLE_EQ(first, c.first);
    EXPECT_DOUBLE_EQ(last, c.last);
  }
}

TEST(Circle, FullCircleThroughCalcArcPoints) {
  PlnCircle_cl circle(0, 1, 0.001, 0.001);
  circle.NXMU_CalcArcPoints({1, 1}, 0, 0, 1, 0.1, 0.001);
  ASSERT_GT(circle.DataRef().Count(), 60);
  EXPECT_PNT_NEAR(circle[0], 2, 1, 1e-12);
  EXPECT_PNT_NEAR(*circle.DataRef().Last(), 2, 1, 0) << "the last point repeats the first";
  EXPECT_NEAR(circle.NXMU_Area(), kPi, 0.01);
  EXPECT_DOUBLE_EQ(circle.Colinear(), 0.001);
}

}  // namespace arc_test
