// Boxes: construction, tolerant tests, rectangle intersection and union, and both clippers.
#include <gtest/gtest.h>

#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/tests/test_support.h"

namespace plane_box_test {

// The comparison is exact, so it suits corners that are copied from the input or summed from whole
// numbers. A failure is reported at a line in this helper, not at the calling line, so the printed
// values must identify the case.
void ExpectBox(const PlaneBox_cl& box, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_EQ(box.NXMU_GetXmin(), xmin);
  EXPECT_EQ(box.NXMU_GetYmin(), ymin);
  EXPECT_EQ(box.NXMU_GetXmax(), xmax);
  EXPECT_EQ(box.NXMU_GetYmax(), ymax);
}

TEST(PlaneBox, Construction) {
  const PlanePnt_stArr points = Points({{2, 3}, {-1, 5}, {4, -2}});
  ExpectBox(PlaneBox_cl(points, 0.001), -1, -2, 4, 5);
  // A rising then falling run: every point after the first may set either side.
  ExpectBox(PlaneBox_cl(Points({{5, 5}, {6, 4}, {7, 3}, {1, 9}}), 0.001), 1, 3, 7, 9);
  // Building from two corners keeps their order, so this box has its minimum above its maximum.
  // Copying it puts the sides in order, which the second check below relies on.
  const PlaneBox_cl reversed(PlanePnt_st{5, 5}, PlanePnt_st{0, 0}, 0.001);
  ExpectBox(reversed, 5, 5, 0, 0);
  ExpectBox(PlaneBox_cl(reversed), 0, 0, 5, 5);
  // The third and fourth numbers are a width and a height, not a corner: 4700000 + 20 gives the
  // right side.
  ExpectBox(PlaneBox_cl(4700000, 8500000, 20, 30, 0.001), 4700000, 8500000, 4700020, 8500030);
  // A rectangle is taken over as it stands, even with its sides reversed.
  ExpectBox(PlaneBox_cl(Rectangle_st{3, 4, 1, 2}, 0.001), 3, 4, 1, 2);
  ExpectBox(PlaneBox_cl(PlaneSgm_cl(PlanePnt_st{3, -1}, PlanePnt_st{-2, 7}, 0.01)), -2, -1, 3, 7);
  EXPECT_EQ(PlaneBox_cl(PlaneSgm_cl(PlanePnt_st{3, -1}, PlanePnt_st{-2, 7}, 0.01)).Precision(),
            0.01);
  // A box made from one point has no extent, and each update moves only the sides the new point
  // passes. The point (-3, 2) sets the left and top sides and (0, -4) the bottom, giving width 1 +
  // 3 = 4 and height 2 + 4 = 6.
  PlaneBox_cl box(PlanePnt_st{1, 1}, 0.001);
  box.NXMU_Update({-3, 2});
  box.NXMU_Update({0, -4});
  ExpectBox(box, -3, -4, 1, 2);
  EXPECT_EQ(box.NXMU_Width(), 4);
  EXPECT_EQ(box.NXMU_Height(), 6);
}

TEST(PlaneBox, ListsBeyondSixteenBitsAndEmptyLists) {
  PlanePnt_stArr many;
  many.SetCount(40000);
  // x rises while y falls, so the last point sets both the right and the bottom side. An index
  // limited to 32767 would stop short of it.
  for (int32_t i = 0; i < many.Count(); ++i) many[i] = {4700000.0 + i, 8500000.0 - i};
  ExpectBox(PlaneBox_cl(many, 0.001), 4700000, 8500000 - 39999, 4700000 + 39999, 8500000);
  // An empty list has no point to take the first corner from, so it is refused instead of giving a
  // box at some default place.
  ExpectCode(planemath::kErrBadInput, [] { PlaneBox_cl(PlanePnt_stArr(), 0.001); });
}

TEST(PlaneBox, BoxOfAPolyline) {
  const PlnPolyline_cl line(Points({{0, 0}, {10, 3}, {4, -6}}), 0.001, 0.001, 0.001);
  // The precision of 0.5 is not added to the sides; the box fits the vertices exactly.
  ExpectBox(PlaneBox_cl(line, 0.5), 0, -6, 10, 3);
}

TEST(PlaneBox, PointInBoxWithinThePrecision) {
  const PlaneBox_cl box(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.001);
  struct Case {
    PlanePnt_st p;
    bool inside;
  };
  // The tolerance widens each side separately, so a point 0.0005 past both the right and the top
  // side is still inside, while 0.0015 past one side is not.
  for (const Case c : {Case{{5, 5}, true}, Case{{-0.0005, 5}, true}, Case{{10.0005, 10.0005}, true},
                       Case{{-0.0015, 5}, false}, Case{{5, 10.002}, false}, Case{{0, 0}, true}})
    EXPECT_EQ(box.NXMU_PntInBox(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(PlaneBox, EqualityWithinThePrecision) {
  const PlaneBox_cl a(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.01);
  // The sides differ by 0.005, more than the right operand's precision of 0.001 but less than the
  // left one's 0.01, so the right operand's smaller value must not decide.
  EXPECT_TRUE(a == PlaneBox_cl(PlanePnt_st{0.005, 0}, PlanePnt_st{10, 10.005}, 0.001));
  EXPECT_TRUE(a != PlaneBox_cl(PlanePnt_st{0.02, 0}, PlanePnt_st{10, 10}, 0.001));
}

TEST(PlaneBox, IntersectionOfBoxes) {
  const PlaneBox_cl a(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.001);
  struct Case {
    const char* what;
    Rectangle_st b;
    bool meets;
    Rectangle_st common;
  };
  // A gap within the precision still counts as meeting, but the common box is then inverted: its
  // left side is 10.0005 and its right side 10. Code that uses the result must allow for a
  // slightly negative width.
  const Case cases[] = {
      {"overlap", {5, 5, 15, 15}, true, {5, 5, 10, 10}},
      {"inside", {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {"touching along an edge", {10, 2, 20, 8}, true, {10, 2, 10, 8}},
      {"touching a corner", {10, 10, 11, 11}, true, {10, 10, 10, 10}},
      {"gap within the precision", {10.0005, 0, 12, 1}, true, {10.0005, 0, 10, 1}},
      {"apart", {10.01, 0, 12, 1}, false, {0, 0, 0, 0}},
      {"below", {0, -5, 10, -1}, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PlaneBox_cl b(c.b, 0.001);
    EXPECT_EQ(a.NXMU_IsBoxInters(b), c.meets) << c.what;
    // The result box starts with its own precision, which the intersection must leave alone while
    // it fills in the sides.
    PlaneBox_cl out(0.25);
    EXPECT_EQ(a.NXMU_Inters(b, out), c.meets) << c.what;
    if (c.meets) {
      ExpectBox(out, c.common.xmin, c.common.ymin, c.common.xmax, c.common.ymax);
      EXPECT_EQ(out.Precision(), 0.25);
    }
    Rectangle_st common;
    // The form that takes plain rectangles has no precision, so it accepts shared edges but
    // refuses the 0.0005 gap that the box method accepts.
    const bool strict = c.b.xmin <= 10 && c.b.ymin <= 10 && c.b.xmax >= 0 && c.b.ymax >= 0;
    EXPECT_EQ(PlaneBox_cl::NXMU_Inters(a.Rectangle(), c.b, common), strict) << c.what;
    // With an explicit tolerance of 0.02 the 0.01 gap of the "apart" case is bridged too, which is
    // why that case is expected to meet here.
    EXPECT_EQ(PlaneBox_cl::NXMU_IsBoxInters(a.Rectangle(), c.b, 0.02), c.meets || c.b.xmin == 10.01)
        << c.what;
  }
  Rectangle_st both;
  PlaneBox_cl::NXMU_Union({0, 0, 1, 1}, {4700000, -5, 4700001, 0.5}, both);
  EXPECT_EQ(both.xmin, 0);
  EXPECT_EQ(both.ymin, -5);
  EXPECT_EQ(both.xmax, 4700001);
  EXPECT_EQ(both.ymax, 1);
}

// One table serves both clippers, so they must agree on visibility and on the piece. The output
// ends follow the direction of the input and are ignored when nothing is visible.
struct ClipCase {
  const char* what;
  PlanePnt_st start, end;
  bool visible;
  PlanePnt_st outStart, outEnd;
};

// Entering from (20, 10) toward (5, 5), x reaches 10 after two thirds of the way, where y is 10 -
// 10/3 = 20/3. The two "past" cases have ends outside different sides, so no single side rejects
// them and the crossing itself has to be worked out. Grazing a corner is visible as a piece of
// zero length.
const ClipCase kClipCases[] = {
    {"across", {-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},
    {"across backwards", {15, 5}, {-5, 5}, true, {10, 5}, {0, 5}},
    {"left of the box", {-5, -5}, {-1, 20}, false, {}, {}},
    {"inside", {1, 2}, {8, 9}, true, {1, 2}, {8, 9}},
    {"from inside out", {5, 5}, {5, 25}, true, {5, 5}, {5, 10}},
    {"from outside in", {20, 10}, {5, 5}, true, {10, 20.0 / 3.0}, {5, 5}},
    {"diagonal through two corners", {-5, -5}, {15, 15}, true, {0, 0}, {10, 10}},
    {"past a corner", {-5, 8}, {8, 21}, false, {}, {}},
    {"past the opposite corner", {12, 1}, {9, -2}, false, {}, {}},
    {"above", {-5, 11}, {15, 12}, false, {}, {}},
    {"grazing a corner", {-5, 5}, {5, 15}, true, {0, 10}, {0, 10}},
};

TEST(PlaneBox, CohenSutherlandClipping) {
  const PlaneBox_cl box(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.001);
  for (const ClipCase& c : kClipCases) {
    PlanePnt_st a{-1, -1}, b{-1, -1};
    ASSERT_EQ(box.NXMU_CSClip(c.start, c.end, a, b), c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_PNT_NEAR(a, c.outStart.x, c.outStart.y, 1e-12) << c.what;
    EXPECT_PNT_NEAR(b, c.outEnd.x, c.outEnd.y, 1e-12) << c.what;
  }
}

TEST(PlaneBox, ParametricClippingRejectsEverySegmentOutside) {
  const PlaneBox_cl box(PlanePnt_st{0, 0}, PlanePnt_st{10, 10}, 0.001);
  for (const ClipCase& c : kClipCases) {
    const PlaneSgm_cl segment(c.start, c.end, 0.01);
    PlaneSgm_cl out(0.5);
    ASSERT_EQ(box.NXMU_Clip(segment, out), c.visible) << c.what;
    if (!c.visible) continue;
    EXPECT_PNT_NEAR(out.Start(), c.outStart.x, c.outStart.y, 1e-12) << c.what;
    EXPECT_PNT_NEAR(out.End(), c.outEnd.x, c.outEnd.y, 1e-12) << c.what;
    EXPECT_TRUE(box.NXMU_PntInBox(out.Start()) && box.NXMU_PntInBox(out.End())) << c.what;
    // The grazing case shrinks to one point, which has no direction to compare.
    if (out.NXMU_Length() > 0) {
      // The piece keeps the direction of the input.
      EXPECT_NEAR(out.Direction().Dx(), segment.Direction().Dx(), 1e-12) << c.what;
      EXPECT_NEAR(out.Direction().Dy(), segment.Direction().Dy(), 1e-12) << c.what;
    }
  }
  const PlaneSgm_cl inside(PlanePnt_st{1, 2}, PlanePnt_st{8, 9}, 0.01);
  PlaneSgm_cl out(0.5);
  ASSERT_TRUE(box.NXMU_Clip(inside, out));
  // The output began with precision 0.5, so the check after this one shows that the whole segment
  // is taken over, not just its ends.
  EXPECT_TRUE(out == inside);
  EXPECT_EQ(out.Precision(), 0.01) << "an inside segment is copied whole";
}

TEST(PlaneBox, ClipStep) {
  struct Case {
    double numerator, denominator;
    bool leaving;
    double tmin, tmax;
    bool ok;
  };
  // The parameter is numerator over denominator. An entering side raises the lower bound and a
  // leaving side lowers the upper one, so 1/4 moves one of them to 0.25. Entering at 1.25 or
  // leaving at -0.25 empties the range and fails, while the reverse pairings leave the range as it
  // was.
  const Case cases[] = {
      {1, 4, false, 0.25, 1, true}, {1, 4, true, 0, 0.25, true}, {5, 4, false, 0, 1, false},
      {-1, 4, true, 0, 1, false},   {-1, 4, false, 0, 1, true},  {5, 4, true, 0, 1, true},
  };
  for (const Case& c : cases) {
    double tmin = 0, tmax = 1;
    EXPECT_EQ(PlaneBox_cl::NXMU_CalcT(c.numerator, c.denominator, tmin, tmax, c.leaving), c.ok);
    // After a rejection the bounds have no agreed value, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(tmin, c.tmin);
    EXPECT_EQ(tmax, c.tmax);
  }
}

}  // namespace plane_box_test
