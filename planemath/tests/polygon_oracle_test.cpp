// The polygon operations against GEOS as an oracle, on a few hundred random star-shaped (often
// concave) polygons near the origin and at national-grid coordinates: area, point in polygon, and
// the intersection's rings.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "planemath/constants.h"
#include "planemath/polygon.h"

namespace polygon_oracle_test {

class Geos {
public:
  Geos() : ctx_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(ctx_); }
  GEOSContextHandle_t ctx() const { return ctx_; }

  GEOSGeometry* Polygon(const PlanePnt_stArr& ring) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(ring.Count()), 2);
    for (int32_t i = 0; i < ring.Count(); ++i)
      GEOSCoordSeq_setXY_r(ctx_, seq, i, ring[i].x, ring[i].y);
    return GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0);
  }
  GEOSGeometry* Point(const PlanePnt_st& p) const {
    return GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y);
  }

private:
  GEOSContextHandle_t ctx_;
};

// A simple ring: vertices at random angles about a centre, each in its own sector so that no gap
// reaches half a turn, and at random radii.
PlnPolygon_cl RandomStar(std::mt19937& rng, PlanePnt_st centre, double size) {
  std::uniform_int_distribution<int> count(5, 40);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = count(rng);
  PlnPolygon_cl ring(n + 1, 1, 0.001, 1e-9, 0.001);
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.8 * unit(rng)) * planemath::kTwoPi / n;
    const double r = size * (0.2 + 0.8 * unit(rng));
    ring.NXMU_Add({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  if (unit(rng) < 0.5) ~ring;
  ring.NXMU_Cls();
  return ring;
}

// Inside the union of the rings by the even-odd rule (the pieces of an intersection are disjoint).
bool InsideAny(const PlnPolyline_clArr& rings, const PlanePnt_st& p) {
  int inside = 0;
  for (const PlnPolyline_cl& ring : rings)
    inside +=
        PlnPolygon_cl::NXMU_PntInPolygon(ring.DataRef().Count(), ring.DataRef().Items(), p, 0) == 1;
  return inside % 2 == 1;
}

TEST(PolygonOracle, AreaPointInPolygonAndIntersectionAgreeWithGeos) {
  Geos geos;
  GEOSContextHandle_t ctx = geos.ctx();
  std::mt19937 rng(20041215);
  std::uniform_real_distribution<double> offset(-60, 60);
  const PlanePnt_st origins[] = {{0, 0}, {4700000, 8500000}, {-350, -1200}};
  int pieces = 0, checkedPoints = 0;
  for (int round = 0; round < 300; ++round) {
    const PlanePnt_st o = origins[round % 3];
    const PlnPolygon_cl a = RandomStar(rng, o, 100);
    const PlnPolygon_cl b = RandomStar(rng, {o.x + offset(rng), o.y + offset(rng)}, 100);
    GEOSGeometry* ga = geos.Polygon(a.DataRef());
    GEOSGeometry* gb = geos.Polygon(b.DataRef());
    ASSERT_EQ(GEOSisValid_r(ctx, ga), 1) << "round " << round;
    ASSERT_EQ(GEOSisValid_r(ctx, gb), 1) << "round " << round;

    double geosArea = 0;
    GEOSArea_r(ctx, ga, &geosArea);
    EXPECT_NEAR(a.NXMU_Area(), geosArea, geosArea * 1e-10) << "round " << round;

    std::uniform_real_distribution<double> spread(-110, 110);
    for (int k = 0; k < 40; ++k) {
      const PlanePnt_st p{o.x + spread(rng), o.y + spread(rng)};
      GEOSGeometry* gp = geos.Point(p);
      double toBoundary = 0;
      GEOSGeometry* boundary = GEOSBoundary_r(ctx, ga);
      GEOSDistance_r(ctx, gp, boundary, &toBoundary);
      GEOSGeom_destroy_r(ctx, boundary);
      if (toBoundary > 1e-6) {
        const int expected = GEOSContains_r(ctx, ga, gp) == 1 ? 1 : 0;
        EXPECT_EQ(a.NXMU_PntInPolygon(p), expected)
            << "round " << round << " point " << p.x << "," << p.y;
        ++checkedPoints;
      }
      GEOSGeom_destroy_r(ctx, gp);
    }

    PlnPolyline_clArr out;
    a.NXMU_Intersection(b, out);
    GEOSGeometry* gi = GEOSIntersection_r(ctx, ga, gb);
    ASSERT_NE(gi, nullptr) << "round " << round;
    double interArea = 0;
    GEOSArea_r(ctx, gi, &interArea);
    double ours = 0;
    for (const PlnPolyline_cl& ring : out) {
      ours += ring.NXMU_Area();
      const PlnPolygon_cl contour(ring);
      EXPECT_EQ(contour.NXMU_Direction(), a.NXMU_Direction()) << "round " << round;
      ++pieces;
    }
    EXPECT_NEAR(ours, interArea, 1e-6 * (1 + interArea)) << "round " << round;
    // A point lies in the result exactly when it lies in both polygons.
    for (int k = 0; k < 40; ++k) {
      const PlanePnt_st p{o.x + spread(rng), o.y + spread(rng)};
      const int inA = a.NXMU_PntInPolygon(p), inB = b.NXMU_PntInPolygon(p);
      if (inA < 0 || inB < 0) continue;
      bool nearEdge = false;
      for (const PlnPolyline_cl& ring : out)
        nearEdge |= PlnPolygon_cl::NXMU_PntInPolygon(ring.DataRef().Count(), ring.DataRef().Items(),
                                                     p, 1e-6) < 0;
      if (nearEdge) continue;
      EXPECT_EQ(InsideAny(out, p), inA == 1 && inB == 1)
          << "round " << round << " point " << p.x << "," << p.y;
    }
    GEOSGeom_destroy_r(ctx, gi);
    GEOSGeom_destroy_r(ctx, ga);
    GEOSGeom_destroy_r(ctx, gb);
  }
  EXPECT_GT(pieces, 300) << "the random pairs overlap";
  EXPECT_GT(checkedPoints, 5000);
}

}  // namespace polygon_oracle_test
