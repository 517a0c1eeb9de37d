// The area split checked against GEOS: the parcel is cut along the line returned, GEOS forms the
// faces, and the face that holds the reference point must have the area asked for, on random
// convex and concave parcels, directions and targets; a split that cannot be made is refused, and
// the areas a direction allows are GEOS's faces round the reference point up to the whole parcel.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "planemath/constants.h"
#include "planemath/polygon.h"
#include "planemath/tests/split_faces.h"
#include "planemath/tests/test_support.h"

namespace polygon_split_test {

class Geos {
public:
  Geos() : ctx_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(ctx_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  // The parcel as GEOS reads it.
  GEOSGeometry* Polygon(const PlnPolygon_cl& ring) const {
    return GEOSGeom_createPolygon_r(
        ctx_, GEOSGeom_createLinearRing_r(ctx_, Sequence(ring.DataRef())), nullptr, 0);
  }
  double Area(const GEOSGeometry* g) const {
    double area = -1;
    GEOSArea_r(ctx_, g, &area);
    return area;
  }
  double FaceArea(const PlnPolygon_cl& ring, PlanePnt_st a, PlanePnt_st b, PlanePnt_st at) const {
    return split_faces::FaceArea(ctx_, Vector(ring.DataRef()), a, b, at);
  }
  // The area of the parcel on the side of the line through the point with the direction that lies
  // to the left of it.
  double LeftOf(const GEOSGeometry* parcel, PlanePnt_st through, PlanePnt_st direction) const {
    const double len = std::hypot(direction.x, direction.y);
    const double ux = direction.x / len * 1e6, uy = direction.y / len * 1e6;
    PlanePnt_stArr half = Points({{through.x - ux, through.y - uy},
                                  {through.x + ux, through.y + uy},
                                  {through.x + ux - uy, through.y + uy + ux},
                                  {through.x - ux - uy, through.y - uy + ux},
                                  {through.x - ux, through.y - uy}});
    GEOSGeometry* plane = GEOSGeom_createPolygon_r(
        ctx_, GEOSGeom_createLinearRing_r(ctx_, Sequence(half)), nullptr, 0);
    GEOSGeometry* part = GEOSIntersection_r(ctx_, parcel, plane);
    const double area = Area(part);
    GEOSGeom_destroy_r(ctx_, part);
    GEOSGeom_destroy_r(ctx_, plane);
    return area;
  }
  bool Inside(const GEOSGeometry* parcel, PlanePnt_st p) const {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y);
    const bool inside = GEOSContains_r(ctx_, parcel, point) == 1;
    GEOSGeom_destroy_r(ctx_, point);
    return inside;
  }
  double DistanceToBoundary(const PlnPolygon_cl& ring, PlanePnt_st p) const {
    GEOSGeometry* line = GEOSGeom_createLineString_r(ctx_, Sequence(ring.DataRef()));
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y);
    double d = -1;
    GEOSDistance_r(ctx_, line, point, &d);
    GEOSGeom_destroy_r(ctx_, line);
    GEOSGeom_destroy_r(ctx_, point);
    return d;
  }
  void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx_, g); }

private:
  GEOSCoordSequence* Sequence(const PlanePnt_stArr& points) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(points.Count()), 2);
    for (int32_t i = 0; i < points.Count(); ++i)
      GEOSCoordSeq_setXY_r(ctx_, seq, i, points[i].x, points[i].y);
    return seq;
  }
  GEOSContextHandle_t ctx_;
};

PlnPolygon_cl Ring(std::initializer_list<PlanePnt_st> points) {
  PlnPolygon_cl ring(0, 1, 0.001, 0.01, 0.001);
  for (const PlanePnt_st& p : points) ring.NXMU_Add(p);
  ring.NXMU_Cls();
  return ring;
}

PlnPolygon_cl Moved(const PlnPolygon_cl& ring, double dx, double dy) {
  PlnPolygon_cl moved(ring);
  for (PlanePnt_st& p : moved.DataRef()) p = {p.x + dx, p.y + dy};
  return moved;
}

// The tolerance the split promises.
double Tolerance(double target) {
  return std::max(target * planemath::kAreaSplitRelTolerance, planemath::kFineTolerance);
}

// What a split that reports success must give: the cut along the direction, its ends on the
// boundary, and the face it makes at the reference point of the target area by GEOS.
void ExpectSound(const Geos& geos, const PlnPolygon_cl& ring, PlanePnt_st direction,
                 PlanePnt_st reference, double target, const PlanePnt_stArr& cut,
                 const std::string& name) {
  ASSERT_EQ(cut.Count(), 2) << name;
  const double len = std::hypot(cut[1].x - cut[0].x, cut[1].y - cut[0].y);
  ASSERT_GT(len, 0.001) << name;
  const double cross = ((cut[1].x - cut[0].x) * direction.y - (cut[1].y - cut[0].y) * direction.x) /
                       (len * std::hypot(direction.x, direction.y));
  EXPECT_NEAR(cross, 0, 1e-9) << name << ": the cut runs along the direction";
  EXPECT_LT(geos.DistanceToBoundary(ring, cut[0]), 1e-6) << name;
  EXPECT_LT(geos.DistanceToBoundary(ring, cut[1]), 1e-6) << name;
  // GEOS's noding of national-grid coordinates adds its own rounding to the split's tolerance.
  EXPECT_NEAR(geos.FaceArea(ring, cut[0], cut[1], reference), target,
              Tolerance(target) * 1.01 + 2e-5)
      << name;
}

TEST(PolygonSplit, CutsOffTheWantedArea) {
  Geos geos;
  struct Case {
    const char* name;
    PlnPolygon_cl ring;
    PlanePnt_st from, to, reference;
    double area;
  } cases[] = {
      {"vertical cut of a rectangle",
       Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}}),
       {0, 0},
       {0, 10},
       {10, 25},
       1500},
      {"horizontal cut",
       Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}}),
       {0, 0},
       {10, 0},
       {50, 45},
       1000},
      {"slanted cut of a trapezoid",
       Ring({{0, 0}, {120, 0}, {90, 60}, {10, 60}}),
       {0, 0},
       {3, 10},
       {100, 10},
       2000},
      {"national grid",
       Moved(Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), 4700000, 8500000),
       {0, 0},
       {0, 10},
       {4700090, 8500025},
       1234.5},
      // The lines through the reference point's row missed this cut and took 1 368.9 m² for it.
      {"square at 45 degrees",
       Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}}),
       {20, 20},
       {27.07, 27.07},
       {25, 20},
       1500},
      {"square at 45 degrees, national grid",
       Moved(Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}}), 4700000, 8500000),
       {0, 0},
       {-3, -3},
       {4700025, 8500020},
       1500},
      {"a direction shorter than a metre",
       Ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}}),
       {0, 0},
       {0.1, 0.3},
       {5, 5},
       600},
      {"the part less than the half behind the inner point",
       Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}}),
       {0, 0},
       {0, 10},
       {90, 25},
       600},
      // A U: the cut through both arms leaves the base and the arms' feet one piece.
      {"both arms of a U",
       Ring({{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}}),
       {0, 0},
       {10, 0},
       {45, 10},
       3600},
  };
  for (const Case& c : cases) {
    PlanePnt_stArr cut;
    ASSERT_EQ(c.ring.NXMU_SplitArea(c.from, c.to, c.reference, c.area, 1, cut), 1) << c.name;
    ExpectSound(geos, c.ring, {c.to.x - c.from.x, c.to.y - c.from.y}, c.reference, c.area, cut,
                c.name);
  }
}

TEST(PolygonSplit, RefusesWhatCannotBeCut) {
  const PlnPolygon_cl rect = Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  const PlnPolygon_cl u =
      Ring({{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}});
  struct Case {
    const char* name;
    const PlnPolygon_cl& ring;
    PlanePnt_st from, to, reference;
    double area;
    unsigned mode;
  } cases[] = {
      {"mode 0", rect, {0, 0}, {0, 10}, {10, 25}, 1500, 0},
      {"more than the parcel", rect, {0, 0}, {0, 10}, {10, 25}, 6000, 1},
      {"reference outside", rect, {0, 0}, {0, 10}, {150, 25}, 100, 1},
      {"reference outside between the rows of the parcel", u, {0, 0}, {10, 0}, {45, 60}, 100, 1},
      {"reference on the boundary", rect, {0, 0}, {0, 10}, {0, 25}, 100, 1},
      {"smaller than what lies behind the inner point on either side",
       rect,
       {0, 0},
       {0, 10},
       {50, 25},
       1000,
       1},
      {"no direction", rect, {3, 3}, {3, 3}, {10, 25}, 1000, 1},
      {"no area", rect, {0, 0}, {0, 10}, {10, 25}, 0, 1},
      {"a negative area", rect, {0, 0}, {0, 10}, {10, 25}, -100, 1},
      {"not a number", rect, {0, 0}, {0, 10}, {10, 25}, std::nan(""), 1},
      // In the left arm's top: the cut through both arms would leave the right arm's top, 1 200 m²
      // of the 2 400 asked, as a contour of its own.
      {"two arm tops", u, {0, 0}, {10, 0}, {15, 80}, 2400, 1},
  };
  for (const Case& c : cases) {
    PlanePnt_stArr cut = Points({{7, 7}});
    EXPECT_EQ(c.ring.NXMU_SplitArea(c.from, c.to, c.reference, c.area, c.mode, cut), 0) << c.name;
    ASSERT_EQ(cut.Count(), 1) << c.name;
    EXPECT_PNT_NEAR(cut[0], 7, 7, 0) << c.name << ": failure leaves the out points alone";
  }
}

TEST(PolygonSplit, AStepOfThePartAcrossTheAreaIsNamed) {
  const PlnPolygon_cl rect = Ring({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  const PlnPolygon_cl u =
      Ring({{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}});
  const PlnPolygon_cl uOnGrid = Moved(u, 4700000, 8500000);
  struct Case {
    const char* name;
    const PlnPolygon_cl& ring;
    PlanePnt_st to, reference;
    double area;
    bool step;
    double below, above;
  } cases[] = {
      // Down from the left arm's top the part reaches 1 800 m² at the arms' feet, where the base
      // and the right arm join it: 3 600 m².
      {"two arm tops", u, {10, 0}, {15, 80}, 2400, true, 1800, 3600},
      {"two arm tops, national grid", uOnGrid, {10, 0}, {4700015, 8500080}, 2400, true, 1800, 3600},
      {"within the left arm", u, {10, 0}, {15, 80}, 1000, false, 0, 0},
      {"past the step", u, {10, 0}, {15, 80}, 5000, false, 0, 0},
      {"less than the line through the inner point leaves", u, {10, 0}, {15, 80}, 200, false, 0, 0},
      {"more than the parcel", u, {10, 0}, {15, 80}, 8000, false, 0, 0},
      {"along the arms the part grows without a step", u, {0, 10}, {15, 80}, 2400, false, 0, 0},
      {"a rectangle", rect, {0, 10}, {50, 25}, 1000, false, 0, 0},
      {"reference outside", u, {10, 0}, {45, 60}, 2400, false, 0, 0},
  };
  for (const Case& c : cases) {
    const PlanePnt_st from{c.ring.DataRef()[0]};
    double below = -1, above = -1;
    EXPECT_EQ(c.ring.NXMU_SplitAreaStep(from, {from.x + c.to.x, from.y + c.to.y}, c.reference,
                                        c.area, below, above),
              c.step)
        << c.name;
    if (!c.step) continue;
    EXPECT_NEAR(below, c.below, 1e-6) << c.name;
    EXPECT_NEAR(above, c.above, 1e-6) << c.name;
  }
}

// Convex rings of points at random angles on an ellipse; concave ones of points at random radii in
// sectors about a centre (no gap of half a turn).
PlnPolygon_cl RandomParcel(std::mt19937& rng, PlanePnt_st centre, bool convex) {
  std::uniform_int_distribution<int> count(4, 30);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = count(rng);
  const double a = 20 + 200 * unit(rng), b = a * (0.2 + 0.8 * unit(rng)),
               turn = planemath::kPi * unit(rng);
  std::vector<double> angles(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    angles[static_cast<size_t>(i)] =
        convex ? planemath::kTwoPi * unit(rng) : (i + 0.8 * unit(rng)) * planemath::kTwoPi / n;
  std::sort(angles.begin(), angles.end());
  PlnPolygon_cl ring(n + 1, 1, 0.001, 0.01, 0.001);
  for (double t : angles) {
    const double r = convex ? 1 : 0.15 + 0.85 * unit(rng);
    const double x = a * r * std::cos(t), y = b * r * std::sin(t);
    ring.NXMU_Add({centre.x + x * std::cos(turn) - y * std::sin(turn),
                   centre.y + x * std::sin(turn) + y * std::cos(turn)});
  }
  if (unit(rng) < 0.5) ~ring;
  ring.NXMU_Cls();
  return ring;
}

TEST(PolygonSplit, RandomParcelsDirectionsAndTargetsAreCutWithinTheToleranceOrRefused) {
  Geos geos;
  std::mt19937 rng(19870325);
  std::uniform_real_distribution<double> unit(0, 1);
  const PlanePnt_st origins[] = {{0, 0}, {4700000, 8500000}, {-350, -1200}};
  int convexCuts = 0, concaveCuts = 0, concaveRefusals = 0, steps = 0;
  for (int round = 0; round < 1200; ++round) {
    const bool convex = round % 2 == 0;
    const PlanePnt_st o = origins[round % 3];
    const PlnPolygon_cl ring = RandomParcel(rng, o, convex);
    GEOSGeometry* parcel = geos.Polygon(ring);
    const double total = geos.Area(parcel);
    // An inner point from the ring's box, drawn until it lies inside.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const PlanePnt_st& p : ring.DataRef()) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
      y1 = std::max(y1, p.y);
    }
    PlanePnt_st reference{};
    do reference = {x0 + (x1 - x0) * unit(rng), y0 + (y1 - y0) * unit(rng)};
    while (!geos.Inside(parcel, reference));
    const double angle = planemath::kTwoPi * unit(rng);
    const PlanePnt_st from{o.x + 1000 * unit(rng), o.y},
        direction{10 * std::cos(angle), 10 * std::sin(angle)};
    const double target = total * (0.02 + 0.96 * unit(rng));
    const std::string name = "round " + std::to_string(round);

    PlanePnt_stArr cut;
    const int done = ring.NXMU_SplitArea(from, {from.x + direction.x, from.y + direction.y},
                                         reference, target, 1, cut);
    if (done == 1) {
      ExpectSound(geos, ring, direction, reference, target, cut, name);
      (convex ? convexCuts : concaveCuts) += 1;
    } else {
      EXPECT_EQ(cut.Count(), 0) << name;
      concaveRefusals += !convex;
    }
    // What the direction allows: from the smaller of GEOS's two faces that the line through the
    // inner point makes round it, up to the whole parcel; every cut made lies within.
    double least = 0, most = 0;
    ASSERT_TRUE(ring.NXMU_SplitAreaRange(from, {from.x + direction.x, from.y + direction.y},
                                         reference, least, most))
        << name;
    const PlanePnt_st along{direction.x * 1e5, direction.y * 1e5},
        aside{-direction.y * 1e-6, direction.x * 1e-6};
    const PlanePnt_st a{reference.x - along.x, reference.y - along.y},
        b{reference.x + along.x, reference.y + along.y};
    const double faces =
        std::min(geos.FaceArea(ring, a, b, {reference.x + aside.x, reference.y + aside.y}),
                 geos.FaceArea(ring, a, b, {reference.x - aside.x, reference.y - aside.y}));
    EXPECT_NEAR(most, total, total * 1e-9) << name;
    EXPECT_NEAR(least, faces, total * 1e-6) << name;
    if (done == 1) {
      EXPECT_LT(least, target) << name;
    }
    // A refusal within what the direction allows is a step of the part across the target.
    double below = 0, above = 0;
    const bool step = ring.NXMU_SplitAreaStep(from, {from.x + direction.x, from.y + direction.y},
                                              reference, target, below, above);
    if (done == 1) {
      EXPECT_FALSE(step) << name;
    } else if (target > least + Tolerance(target) && target < most - Tolerance(target)) {
      EXPECT_TRUE(step) << name << ": refused within " << least << " - " << most;
      if (step) {
        EXPECT_LT(below, target) << name;
        EXPECT_GT(above, target) << name;
      }
      steps += step;
    }
    if (convex) {
      // A convex parcel can be cut wherever the target exceeds what lies behind the inner point on
      // one of the two sides of the line through it.
      const double left = geos.LeftOf(parcel, reference, direction);
      const double behind = std::min(left, total - left);
      if (target > behind + total * 1e-3) {
        EXPECT_EQ(done, 1) << name << ": a cut exists";
      } else if (target < behind - total * 1e-3) {
        EXPECT_EQ(done, 0) << name << ": no cut leaves the inner point inside";
      }
    }
    geos.Destroy(parcel);
  }
  // The draw reaches both outcomes often enough to mean something.
  EXPECT_GT(convexCuts, 300);
  EXPECT_GT(concaveCuts, 200);
  EXPECT_GT(concaveRefusals, 0);
  EXPECT_GT(steps, 0);
}

}  // namespace polygon_split_test
