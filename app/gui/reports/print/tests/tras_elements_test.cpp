// The staking-out elements and the order of the card as tables: polar and orthogonal elements with
// their edge cases, the card's grads, the order of numbers, angles and abscissae (a cycle that a
// mixed comparison of numbers and texts would make), the picture's window, the enabling rules and
// the texts of the station blocks.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

#include "app/gui/reports/print/tras_card_dlg.h"
#include "app/gui/reports/print/tras_document.h"
#include "app/gui/reports/print/tras_elements.h"

namespace tras_elements_test {

// A station with a nonzero Info at the given place. Positions are east first, north second, as the
// north case below shows by adding 10 to the second coordinate. The second station stays at its
// defaults, so a test that needs a measuring line sets Station2 itself.
TrasGS Station(TUPoint at, const std::string& number = "101") {
  TrasGS station;
  station.Station.Info = 1;
  station.Station.Pos = at;
  station.Station.Number = number;
  return station;
}

TEST(TrasElementsTest, PolarElementsAreTheDistanceAndTheDirectionAngleFromNorthInGrads) {
  // The stored angle runs counterclockwise in radians from the east axis, while the card's grads
  // run clockwise from north, so grads are 100 minus the angle in grads, brought into 0 to 400.
  // North-west: 3π/4 is 150 grads, 100 - 150 = -50, which becomes 350. A point on the station has
  // no direction; its angle is 0 and so it reads as 100.
  struct Case {
    const char* name;
    TUPoint point;
    double dist, angle, grads;
    const char* angleText;
  } cases[] = {
      {"north", {1000, 2010}, 10, M_PI / 2, 0, "0.0000"},
      {"east", {1010, 2000}, 10, 0, 100, "100.0000"},
      {"south", {1000, 1990}, 10, 3 * M_PI / 2, 200, "200.0000"},
      {"west", {990, 2000}, 10, M_PI, 300, "300.0000"},
      {"north-west", {990, 2010}, std::sqrt(200.0), 3 * M_PI / 4, 350, "350.0000"},
      {"on the station", {1000, 2000}, 0, 0, 100, "100.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrasGS station = Station({1000, 2000});
    station.Points.emplace_back(c.point, "1", true);
    EXPECT_EQ(CalcStation(station, TrasMethod::kPolar), 1);
    const TrasPoint& p = station.Points[0];
    EXPECT_NEAR(p.Dist, c.dist, 1e-9);
    EXPECT_NEAR(p.Angle, c.angle, 1e-12);
    // The range is checked exactly, without a tolerance: 0 belongs to it and a full turn does not.
    // South must therefore come out as 3π/2 and not as -π/2.
    EXPECT_GE(p.Angle, 0);
    EXPECT_LT(p.Angle, 2 * M_PI);
    EXPECT_NEAR(DirectionGrads(p.Angle), c.grads, 1e-9);
    // The polar method has no measuring line, so the abscissa stays 0.
    EXPECT_EQ(p.Abscissa, 0);
    EXPECT_EQ(TrasPointAngle(p, TrasMethod::kPolar), c.angleText);
  }
}

TEST(TrasElementsTest, OrthogonalElementsAreTheFootItsDistancesFromBothEndsAndTheOrdinate) {
  // The measuring line from (0, 0) to (100, 0), and one askew from (0, 0) to (30, 40).
  struct Case {
    // The foot is the point's projection on the endless line through both stations, so it may fall
    // outside the segment, and both abscissae are lengths without a sign. Behind the station the
    // foot is (-20, 0): 20 from the first end and 120 from the second. Askew, (-40, 30) is
    // perpendicular to (30, 40), so the foot is the first station itself, the ordinate is 50 and
    // the second abscissa is the whole line, 50. The angle is the direction from the foot to the
    // point, and 0 when the ordinate is 0.
    const char* name;
    TUPoint second, point, foot;
    double ordinate, abscissa, abscissa2, angle;
  } cases[] = {
      {"left of the line", {100, 0}, {40, 7}, {40, 0}, 7, 40, 60, M_PI / 2},
      {"right of the line", {100, 0}, {40, -7}, {40, 0}, 7, 40, 60, 3 * M_PI / 2},
      {"behind the station", {100, 0}, {-20, 5}, {-20, 0}, 5, 20, 120, M_PI / 2},
      {"beyond the second station", {100, 0}, {130, -5}, {130, 0}, 5, 130, 30, 3 * M_PI / 2},
      {"on the line", {100, 0}, {25, 0}, {25, 0}, 0, 25, 75, 0},
      {"askew", {30, 40}, {-40, 30}, {0, 0}, 50, 0, 50, M_PI - std::atan2(30, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrasGS station = Station({0, 0});
    // The dialog takes a second station with Info 0 as absent, so the line gets a nonzero Info
    // along with its position.
    station.Station2.Info = 2;
    station.Station2.Pos = c.second;
    station.Points.emplace_back(c.point, "1", true);
    CalcStation(station, TrasMethod::kOrthogonal);
    const TrasPoint& p = station.Points[0];
    EXPECT_NEAR(p.Foot.x, c.foot.x, 1e-9);
    EXPECT_NEAR(p.Foot.y, c.foot.y, 1e-9);
    EXPECT_NEAR(p.Dist, c.ordinate, 1e-9);
    EXPECT_NEAR(p.Abscissa, c.abscissa, 1e-9);
    EXPECT_NEAR(p.Abscissa2, c.abscissa2, 1e-9);
    EXPECT_NEAR(p.Angle, c.angle, 1e-9);
  }
}

// The refusal goes by position alone: neither the number nor the kind of point matters. With
// coordinates in metres, 0.9 mm away is refused and 1.1 mm away is accepted. The first point
// stays, and a refused one leaves no trace, which is why number 4 ends up second.
TEST(TrasElementsTest, AStationHoldsAPointOnceWithinAMillimetre) {
  TrasGS station = Station({0, 0});
  EXPECT_TRUE(station.Add(TrasPoint({10, 10}, "1", true)));
  EXPECT_FALSE(station.Add(TrasPoint({10.0009, 10}, "2", true)));
  EXPECT_FALSE(station.Add(TrasPoint({10, 10}, "3", false))) << "a geodetic point on a detail point";
  EXPECT_TRUE(station.Add(TrasPoint({10.0011, 10}, "4", true)));
  ASSERT_EQ(station.Points.size(), 2u);
  EXPECT_EQ(station.Points[1].Number, "4");
  // The same spot in another station is a point of its own there.
  TrasGS other = Station({5, 5});
  EXPECT_TRUE(other.Add(TrasPoint({10, 10}, "1", true)));
}

// Takes the points by value, so the tables of cases stay as written, and gives back the numbers in
// their sorted order. The prefix "г" marks geodetic points, so a wrong place for one of them shows
// in the comparison.
std::vector<std::string> Sorted(std::vector<TrasPoint> points, TrasSortMode mode) {
  TrasGS station = Station({0, 0});
  // The list is assigned whole and not built through Add, because the cases put all their points
  // at (0, 0) and Add would refuse every one after the first.
  station.Points = std::move(points);
  SortPoints(station, mode);
  std::vector<std::string> numbers;
  for (const TrasPoint& p : station.Points) numbers.push_back((p.IsDetail ? "" : "г") + p.Number);
  return numbers;
}

TEST(TrasElementsTest, NumbersSortIntegersByValueBeforeTextsAndGeodeticPointsFirst) {
  auto detail = [](const char* number) { return TrasPoint({0, 0}, number, true); };
  auto geodetic = [](const char* number) { return TrasPoint({0, 0}, number, false); };
  // Geodetic points form the first group; within a group integers come before texts. Of the
  // negatives, -7 counts as an integer and goes before 5, while -1 goes after it with the texts.
  // 007, 7 and 07 all have the value 7, so they must keep the order in which they were given.
  struct Case {
    const char* name;
    std::vector<TrasPoint> points;
    std::vector<std::string> expected;
  } cases[] = {
      {"integers by value", {detail("101"), detail("12"), detail("9")}, {"9", "12", "101"}},
      {"an integer before a text", {detail("12a"), detail("101")}, {"101", "12a"}},
      {"texts by the locale", {detail("b"), detail("12a"), detail("a")}, {"12a", "a", "b"}},
      {"-1 is a text", {detail("-1"), detail("5"), detail("-7")}, {"-7", "5", "-1"}},
      {"an empty number is a text", {detail(""), detail("3")}, {"3", ""}},
      // 2 < 10 as integers, 10 < 1a and 1a < 2 as texts: a mixed comparison goes round in a circle.
      {"the cycle of a mixed comparison", {detail("1a"), detail("10"), detail("2")}, {"2", "10", "1a"}},
      {"geodetic points first",
       {detail("1"), geodetic("900"), detail("2"), geodetic("800")},
       {"г800", "г900", "1", "2"}},
      {"equal keys keep their order", {detail("007"), detail("7"), detail("07")}, {"007", "7", "07"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sorted(c.points, TrasSortMode::kByNumber), c.expected);
  }
}

TEST(TrasElementsTest, TheOrderIsStrictAndTransitiveOverEveryTripleOfNumbers) {
  // The standard sorting algorithms require a strict weak ordering; with a comparison that breaks
  // it their behaviour is undefined. The list mixes integers and texts to provoke a cycle, and
  // holds 007 and 7 so that two different points with equal keys take part. Ten numbers give 1000
  // triples.
  const char* numbers[] = {"2", "10", "1a", "-1", "", "a", "B", "12", "007", "7"};
  std::vector<TrasPoint> points;
  for (const char* n : numbers) points.emplace_back(TUPoint{0, 0}, n, true);
  auto less = [](const TrasPoint& a, const TrasPoint& b) { return TrasPointLess(a, b, TrasSortMode::kByNumber); };
  for (const TrasPoint& a : points) {
    EXPECT_FALSE(less(a, a)) << a.Number;
    for (const TrasPoint& b : points) {
      if (less(a, b)) {
        EXPECT_FALSE(less(b, a)) << a.Number << " " << b.Number;
      }
      for (const TrasPoint& c : points) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a.Number << " " << b.Number << " " << c.Number;
        }
        // Incomparability is transitive too.
        const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
        if (ab && bc) {
          EXPECT_TRUE(!less(a, c) && !less(c, a)) << a.Number << " " << b.Number << " " << c.Number;
        }
      }
    }
  }
}

TEST(TrasElementsTest, AnglesSortClockwiseFromNorthAndAbscissaeByLength) {
  // The given orders are shuffled, and CalcStation has to run before SortPoints, since sorting by
  // angle or abscissa reads the elements it computes.
  auto at = [](TUPoint p, const char* number, bool detail = true) { return TrasPoint(p, number, detail); };
  TrasGS polar = Station({0, 0});
  // NW lies just left of north, at about 394 grads, so it must come last although its stored angle
  // is close to N's. G is at 50 grads, between N and E, yet goes first because geodetic points
  // precede detail points in this mode too.
  polar.Points = {at({-10, 0}, "W"), at({0, -10}, "S"),  at({10, 0}, "E"),
                  at({0, 10}, "N"),  at({-1, 10}, "NW"), at({5, 5}, "G", false)};
  CalcStation(polar, TrasMethod::kPolar);
  SortPoints(polar, TrasSortMode::kByAngle);
  std::vector<std::string> order;
  for (const TrasPoint& p : polar.Points) order.push_back(p.Number);
  EXPECT_EQ(order, (std::vector<std::string>{"G", "N", "E", "S", "W", "NW"}));

  TrasGS line = Station({0, 0});
  line.Station2.Info = 2;
  line.Station2.Pos = {100, 0};
  // The abscissae are 70, 10, 40 and 5 in this order. The ordinates are 3, 3, 8 and 1, so a sort
  // by ordinate would put b last and fail.
  line.Points = {at({70, 3}, "c"), at({10, -3}, "a"), at({40, 8}, "b"), at({-5, 1}, "d")};
  CalcStation(line, TrasMethod::kOrthogonal);
  SortPoints(line, TrasSortMode::kByAbscissa);
  // The list still holds the polar result and would otherwise be appended to.
  order.clear();
  for (const TrasPoint& p : line.Points) order.push_back(p.Number);
  // Abscissae are lengths: the point behind the station is 5 from it.
  EXPECT_EQ(order, (std::vector<std::string>{"d", "a", "b", "c"}));
}

// The flag is the state of the dialog's second sort button, whose meaning depends on the method:
// the angle for polar, the abscissa for orthogonal.
TEST(TrasElementsTest, TheSortChoiceFollowsTheMethod) {
  EXPECT_EQ(SortModeOf(TrasMethod::kPolar, false), TrasSortMode::kByNumber);
  EXPECT_EQ(SortModeOf(TrasMethod::kOrthogonal, false), TrasSortMode::kByNumber);
  EXPECT_EQ(SortModeOf(TrasMethod::kPolar, true), TrasSortMode::kByAngle);
  EXPECT_EQ(SortModeOf(TrasMethod::kOrthogonal, true), TrasSortMode::kByAbscissa);
}

TEST(TrasElementsTest, ThePictureHoldsEveryStationAndPointButNoSecondStation) {
  TUWindow window{};
  // Without stations there is nothing to frame, and the call reports it by returning false.
  EXPECT_FALSE(CalcSketchWindow({}, window));
  TrasGS lone = Station({50, 60});
  // One station without points gives a window of zero width and height, which still counts as a
  // success.
  ASSERT_TRUE(CalcSketchWindow({lone}, window));
  EXPECT_EQ(window.XMin, 50);
  EXPECT_EQ(window.XMax, 50);
  EXPECT_EQ(window.YMin, 60);
  EXPECT_EQ(window.YMax, 60);
  TrasGS line = Station({10, 20});
  // The place (1000, 1000) must not widen the window. The minima come from this station and its
  // point, -5 and 20, and the maxima from the lone station, 50 and 60.
  line.Station2.Pos = {1000, 1000};
  line.Points.emplace_back(TUPoint{-5, 30}, "1", true);
  ASSERT_TRUE(CalcSketchWindow({lone, line}, window));
  EXPECT_EQ(window.XMin, -5);
  EXPECT_EQ(window.YMin, 20);
  EXPECT_EQ(window.XMax, 50);
  EXPECT_EQ(window.YMax, 60);
}

TEST(TrasElementsTest, TheDialogsRulesComeFromTheStationsAndTheDirectionLines) {
  struct Case {
    std::size_t stations;
    bool lines;
    // The braces below give Print, Delete, Method and Distances in this order. The first three
    // follow from the number of stations, the last from the direction lines alone.
    TrasEnabling expected;
  } cases[] = {
      {0, true, {false, false, true, true}},
      {0, false, {false, false, true, false}},
      {1, true, {true, true, false, true}},
      {3, false, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stations) + (c.lines ? " with lines" : " without lines"));
    const TrasEnabling e = TrasEnablingOf(c.stations, c.lines);
    EXPECT_EQ(e.Print, c.expected.Print);
    EXPECT_EQ(e.Delete, c.expected.Delete);
    EXPECT_EQ(e.Method, c.expected.Method);
    EXPECT_EQ(e.Distances, c.expected.Distances);
  }
}

TEST(TrasElementsTest, TheStationBlocksTextsNameTheStationsAndThePoints) {
  TrasGS station = Station({4321.5, 1234.25}, "101");
  station.Station2.Info = 2;
  // Offsets of 30 and 40 make a line of 50, the S expected below.
  station.Station2.Pos = {4321.5 + 30, 1234.25 + 40};
  station.Station2.Number = "102";
  EXPECT_EQ(TrasStationNumber(station, TrasMethod::kPolar), "101");
  EXPECT_EQ(TrasStationNumber(station, TrasMethod::kOrthogonal), "101 - № 102");
  // The printed x is the northing, which is the position's second coordinate, so the two values
  // appear swapped.
  EXPECT_EQ(TrasStationData(station, TrasMethod::kPolar), "x = 1234.250,[м], y = 4321.500,[м]");
  EXPECT_EQ(TrasStationData(station, TrasMethod::kOrthogonal), "S = 50.000 [м]");
  TrasPoint point({0, 0}, "17", false);
  // The elements are set by hand, without CalcStation, so only the formatting is tested: the polar
  // distance has four decimals and the orthogonal one three.
  point.Dist = 12.34567;
  point.Abscissa = 3.5;
  point.Abscissa2 = 46.5;
  EXPECT_EQ(TrasPointNumber(point), "г.т. 17");
  EXPECT_EQ(TrasPointNumber(TrasPoint({0, 0}, "", false)), "г.т. ");
  EXPECT_EQ(TrasPointNumber(TrasPoint({0, 0}, "5", true)), "5");
  EXPECT_EQ(TrasPointDist(point, TrasMethod::kPolar), "12.3457");
  EXPECT_EQ(TrasPointDist(point, TrasMethod::kOrthogonal), "12.346");
  EXPECT_EQ(TrasPointAngle(point, TrasMethod::kOrthogonal), "3.500, 46.500");
}

}  // namespace tras_elements_test
