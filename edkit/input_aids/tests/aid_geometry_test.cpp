// The constructions of the input aids as tables: each quadrant, swapped points, directions near
// parallel, flat and impossible triangles, zero distances, base lines shorter than the limit; and
// the starting points the aids take from a locator's points.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/locator_seeds.h"

namespace aid_geometry_test {

using namespace aid_geometry;

constexpr double kClose = 1e-9;
// What the dialogs show: three decimals.
constexpr double kShown = 5e-4;

const std::string kCoincident = "Първата и втората точка съвпадат. Трябва да зададете две точки, определящи права.";
const std::string kTooClose = "Първата и втората точка са твърде близо.";
const std::string kParallel = "Посочените ъгли са неподходящи за засичане на точка.";
const std::string kNoTriangle = "Двете точки и зададените разстояния не могат да формират триъгълник.";

void ExpectNear(const TUPoint& got, const TUPoint& want, double tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// The text the construction raised, empty when it did not raise.
template <class F>
std::string Refusal(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

TEST(OrthoPoint, AbscissaRunsAlongTheLineAndOrdinateToItsLeftInEveryDirection) {
  struct Case {
    TUPoint p1, p2;
    double a, o;
    TUPoint want;
    double length;
  } cases[] = {
      {{0, 0}, {10, 0}, 3, 4, {3, 4}, 10},         {{0, 0}, {10, 0}, 3, -4, {3, -4}, 10},
      {{0, 0}, {0, 10}, 5, 2, {-2, 5}, 10},         // north: the left is the west
      {{10, 0}, {0, 0}, 3, 4, {7, -4}, 10},         // swapped: the left turns over
      {{0, 0}, {-3, -4}, 5, 0, {-3, -4}, 5},        // third quadrant, a = L lands on P2
      {{100, 200}, {97, 204}, 0, 5, {96, 197}, 5},  // second quadrant from a far base
      {{0, 0}, {3, -4}, 0, 0, {0, 0}, 5},           // fourth quadrant, no offsets: P1
      {{1, 1}, {1.01, 1}, 1, 0, {2, 1}, 0.01},      // exactly the shortest line
  };
  for (const Case& c : cases) {
    double length = 0;
    TUPoint result{};
    const TUPoint& returned = OrthoPoint(result, c.p1, c.p2, c.a, c.o, &length);
    EXPECT_EQ(&returned, &result);
    ExpectNear(result, c.want, 1e-9, "ortho");
    EXPECT_NEAR(length, c.length, kClose);
  }
}

TEST(OrthoPoint, RefusesCoincidentAndTooClosePointsAndLeavesTheLengthAlone) {
  struct Case {
    TUPoint p1, p2;
    std::string text;
  } cases[] = {
      {{5, 5}, {5, 5}, kCoincident},
      {{0, 0}, {0.005, 0}, kTooClose},
      {{0, 0}, {0.006, 0.0079}, kTooClose},  // just short of 0.01
      {{0, 0}, {1e-300, 0}, kTooClose},      // not exactly equal
  };
  for (const Case& c : cases) {
    double length = -1;
    TUPoint result{7, 7};
    EXPECT_EQ(Refusal([&] { OrthoPoint(result, c.p1, c.p2, 1, 1, &length); }), c.text);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(result.x, 7);
    EXPECT_EQ(DefinesLine(c.p1, c.p2), false);
  }
  EXPECT_TRUE(DefinesLine({0, 0}, {0.01, 0}));
}

TEST(Constructions, TurnedPointGoesClockwiseFromTheLineDirection) {
  struct Case {
    TUPoint p1, p2;
    double alpha, s;
    TUPoint want;
  } cases[] = {
      {{0, 0}, {0, 10}, 100, 5, {5, 0}},  // north turned to the east
      {{0, 0}, {0, 10}, 0, 5, {0, 5}},     {{0, 0}, {0, 10}, 300, 5, {-5, 0}},
      {{0, 0}, {0, 10}, 200, 5, {0, -5}},  {{0, 0}, {0, 10}, 400, 5, {0, 5}},
      {{0, 0}, {0, 10}, -100, 5, {-5, 0}}, {{0, 0}, {10, 0}, 50, 10, {7.0710678, -7.0710678}},
      {{0, 0}, {0, 10}, 100, 0, {0, 0}},  // a zero distance stays on P1
  };
  for (const Case& c : cases) ExpectNear(TurnedPoint(c.p1, c.p2, c.alpha, c.s), c.want, 1e-6, "turned");
  EXPECT_EQ(Refusal([] { TurnedPoint({1, 1}, {1, 1}, 100, 5); }), kCoincident);
}

TEST(Constructions, OffsetAddsDXToTheNorthingAndPolarCountsFromTheNorth) {
  ExpectNear(OffsetPoint({100, 200}, 5, -3), {97, 205}, kClose, "offset");
  ExpectNear(OffsetPoint({100, 200}, 0, 0), {100, 200}, kClose, "zero offset");
  struct Case {
    double alpha;
    TUPoint want;
  } cases[] = {{0, {0, 10}},
               {100, {10, 0}},
               {200, {0, -10}},
               {300, {-10, 0}},
               {50, {7.0710678, 7.0710678}},
               {350, {-7.0710678, 7.0710678}},
               {150, {7.0710678, -7.0710678}}};
  for (const Case& c : cases) ExpectNear(PolarPoint({0, 0}, c.alpha, 10), c.want, 1e-6, "polar");
  ExpectNear(PolarPoint({3, 4}, 123, 0), {3, 4}, kClose, "zero distance");
}

TEST(Constructions, TwoAnglesMeetOnEitherSideAndRefuseNearParallelDirections) {
  struct Case {
    TUPoint p1, p2;
    double alpha1, alpha2;
    std::optional<TUPoint> want;
    std::string refusal;
  } cases[] = {
      {{0, 0}, {10, 0}, 50, 150, TUPoint{5, -5}, ""},
      {{0, 0}, {10, 0}, 350, 250, TUPoint{5, 5}, ""},
      {{10, 0}, {0, 0}, 50, 150, TUPoint{5, 5}, ""},          // swapped points: the other side
      {{0, 0}, {0, 10}, 50, 150, TUPoint{5, 5}, ""},          // north base
      {{-5, -5}, {-5, -15}, 50, 150, TUPoint{-10, -10}, ""},  // third quadrant, south base
      {{0, 0}, {10, 0}, 80, 80, std::nullopt, kParallel},     // equal angles
      {{0, 0}, {10, 0}, 80, 81, std::nullopt, kParallel},     // one grad apart: sin 0.0157
      {{0, 0}, {10, 0}, 0, 0, std::nullopt, kParallel},
      {{0, 0}, {10, 0}, 100, 300, std::nullopt, kParallel},  // opposite directions
      // The directions are checked before the base line.
      {{1, 1}, {1, 1}, 80, 80, std::nullopt, kParallel},
      {{1, 1}, {1, 1}, 50, 150, std::nullopt, kCoincident},
      {{0, 0}, {0.005, 0}, 50, 150, std::nullopt, kTooClose},
  };
  for (const Case& c : cases) {
    std::optional<TUPoint> got;
    const std::string refusal = Refusal([&] { got = TwoAnglesPoint(c.p1, c.p2, c.alpha1, c.alpha2); });
    EXPECT_EQ(refusal, c.refusal) << c.alpha1 << " " << c.alpha2;
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) ExpectNear(*got, *c.want, 1e-9, "two angles");
  }
  // Two grads apart is accepted (sin 0.0314).
  EXPECT_EQ(Refusal([] { TwoAnglesPoint({0, 0}, {10, 0}, 80, 82); }), "");
  // The parallel refusal is told apart: the dialog marks the second angle.
  EXPECT_THROW(TwoAnglesPoint({0, 0}, {10, 0}, 80, 80), EParallelDirections);
}

TEST(Constructions, TwoDistancesTakeTheRightSideAndRefuseFlatOrImpossibleTriangles) {
  struct Case {
    TUPoint p1, p2;
    double d1, d2;
    std::optional<TUPoint> want;
    std::string refusal;
  } cases[] = {
      {{0, 0}, {10, 0}, 7.0711, 7.0711, TUPoint{5, -5}, ""},
      {{10, 0}, {0, 0}, 7.0711, 7.0711, TUPoint{5, 5}, ""},  // swapped: the other intersection
      {{0, 0}, {0, 10}, 6, 8, TUPoint{4.8, 3.6}, ""},        // north base, right is east
      {{0, 0}, {0, -10}, 6, 8, TUPoint{-4.8, -3.6}, ""},
      {{0, 0}, {10, 0}, 3, 3, std::nullopt, kNoTriangle},            // the circles do not meet
      {{0, 0}, {10, 0}, 5, 5, std::nullopt, kNoTriangle},            // exactly flat
      {{0, 0}, {10, 0}, 30, 5, std::nullopt, kNoTriangle},           // one circle holds the other
      {{0, 0}, {10, 0}, 0, 10, std::nullopt, kNoTriangle},           // a zero first distance, 0/0
      {{0, 0}, {10, 0}, 0, 7, std::nullopt, kNoTriangle},            // a zero first distance, x/0
      {{0, 0}, {10, 0}, 5.0001, 5.0001, std::nullopt, kNoTriangle},  // nearly flat
      {{3, 3}, {3, 3}, 5, 5, std::nullopt, kCoincident},
      {{0, 0}, {0, 0.005}, 5, 5, std::nullopt, kTooClose},
  };
  for (const Case& c : cases) {
    std::optional<TUPoint> got;
    const std::string refusal = Refusal([&] { got = TwoDistancesPoint(c.p1, c.p2, c.d1, c.d2); });
    EXPECT_EQ(refusal, c.refusal) << c.d1 << " " << c.d2;
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) ExpectNear(*got, *c.want, kShown, "two distances");
  }
}

TEST(Constructions, AngleAndDistanceFromAReferenceLineCarryItsDirectionToTheBase) {
  struct Case {
    TUPoint base, r1, r2;
    double alpha, s;
    TUPoint want;
  } cases[] = {
      {{100, 100}, {0, 0}, {0, 10}, 100, 5, {105, 100}},
      // From the current point (10, 0) back to (0, 0): the traverse angle.
      {{10, 0}, {10, 0}, {0, 0}, 200, 5, {15, 0}},
      {{10, 0}, {10, 0}, {0, 0}, 100, 5, {10, 5}},
      {{10, 0}, {10, 0}, {0, 0}, 300, 5, {10, -5}},
      // Swapped reference: the same angle turns by 200 more.
      {{100, 100}, {0, 10}, {0, 0}, 100, 5, {95, 100}},
  };
  for (const Case& c : cases) ExpectNear(LineAngleDistPoint(c.base, c.r1, c.r2, c.alpha, c.s), c.want, 1e-9, "line");
  EXPECT_EQ(Refusal([] { LineAngleDistPoint({5, 5}, {1, 1}, {1.001, 1}, 100, 5); }), kTooClose);
}

TEST(Constructions, TheSnapRadiusGrowsWithTheNominalScale) {
  const double at1000 = SnapRadius(kObjectSnapPixels, 1000, 500, 0.25);
  EXPECT_NEAR(at1000, 6 * 2 * 0.25, kClose);
  EXPECT_NEAR(SnapRadius(kObjectSnapPixels, 2000, 500, 0.25), 2 * at1000, kClose);
  EXPECT_NEAR(SnapRadius(kChainSnapPixels, 1000, 500, 0.25), at1000 / 3, kClose);
  EXPECT_NEAR(SnapRadius(kObjectSnapPixels, 1000, 1000, 0.5), at1000, kClose);  // zoomed out twice
}

TEST(Seeds, TheAidsStartFromTheCursorTheCurrentPointOrTheLastTwo) {
  using namespace locator_seeds;
  const TUPoint k{7, 8}, c{3, 4};
  struct Case {
    std::vector<TUPoint> accepted;
    TUPoint current;
    TUPoint base, first, second, last;
    bool lastTwo;
  } cases[] = {
      {{}, k, k, k, {17, 8}, k, false},
      {{c}, c, c, c, {13, 4}, c, false},
      {{{1, 1}, c}, c, c, {1, 1}, c, c, true},
      {{{9, 9}, {1, 1}, c}, c, c, {1, 1}, c, c, true},
  };
  for (const Case& t : cases) {
    const TLocatorPoints lp{t.accepted, t.current, k};
    ExpectNear(BasePoint(lp), t.base, 0, "base");
    const auto [first, second] = BaseLine(lp);
    ExpectNear(first, t.first, 0, "first");
    ExpectNear(second, t.second, 0, "second");
    ExpectNear(LastOrCursor(lp), t.last, 0, "last");
    const auto two = LastTwo(lp);
    ASSERT_EQ(two.has_value(), t.lastTwo);
    if (two) {
      ExpectNear(two->first, t.accepted.back(), 0, "back base");
      ExpectNear(two->second, t.accepted[t.accepted.size() - 2], 0, "back point");
    }
  }
}

}  // namespace aid_geometry_test
