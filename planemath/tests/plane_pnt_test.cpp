// Points and vectors: tolerant equality, colinearity, transformation and the circle buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/plane_geometry.h"
#include "planemath/tests/test_support.h"

namespace plane_pnt_test {

TEST(PlanePnt, EqualityUsesTheLargerPrecision) {
  struct Case {
    PlanePnt_st a;
    double precA;
    PlanePnt_st b;
    double precB;
    bool equal;
  };
  // The measure is the straight distance, not a test per axis: offsets of 0.0006 on both axes give
  // about 0.00085 and pass, while 0.0008 on both gives about 0.00113 and fails, although each axis
  // alone is within 0.001.
  const Case cases[] = {
      {{0, 0}, 0.001, {0.0009, 0}, 0.0001, true},
      {{0.0009, 0}, 0.0001, {0, 0}, 0.001, true},
      {{0, 0}, 0.0001, {0.0009, 0}, 0.0001, false},
      {{0, 0}, 0.001, {0.001, 0}, 0.001, true},  // the distance may equal the precision
      {{4700000.0, 8500000.0}, 0.001, {4700000.0006, 8500000.0006}, 0.001, true},
      {{4700000.0, 8500000.0}, 0.001, {4700000.0008, 8500000.0008}, 0.001, false},
  };
  for (const Case& c : cases) {
    const PlanePnt_cl a(c.a, c.precA), b(c.b, c.precB);
    EXPECT_EQ(a == b, c.equal) << c.a.x << " vs " << c.b.x;
    EXPECT_EQ(a != b, !c.equal);
  }
  // Against a plain record only this point's precision counts.
  EXPECT_FALSE(PlanePnt_cl(0, 0, 0.0001) == (PlanePnt_st{0.0009, 0}));
  EXPECT_TRUE(PlanePnt_cl(0, 0, 0.001) == (PlanePnt_st{0.0009, 0}));
  // Offsets of 0.3 and 0.4 make a distance of 0.5, so the two tolerances sit at the limit and just
  // below it.
  EXPECT_TRUE(PlanePnt_cl::IsEqual({1, 1}, {1.3, 1.4}, 0.5));
  EXPECT_FALSE(PlanePnt_cl::IsEqual({1, 1}, {1.3, 1.4}, 0.4999));
}

TEST(PlanePnt, DistancesAndSwap) {
  const PlanePnt_cl p(4700003, 8500004, 0.01);
  EXPECT_DOUBLE_EQ(p.NXMU_Dist(PlanePnt_st{4700000, 8500000}), 5);
  EXPECT_DOUBLE_EQ(p.NXMU_SqrDist(PlanePnt_st{4700000, 8500000}), 25);
  EXPECT_DOUBLE_EQ(PlanePnt_cl::NXMU_Dist({0, 0}, {-6, 8}), 10);
  PlanePnt_cl a(1, 2, 0.5), b(3, 4, 0.25);
  // The precision travels with the coordinates in a swap.
  a.NXMU_Swap(b);
  EXPECT_EQ(a.X(), 3);
  EXPECT_EQ(a.Precision(), 0.25);
  EXPECT_EQ(b.Y(), 2);
  EXPECT_EQ(b.Precision(), 0.5);
}

TEST(PlanePnt, Colinearity) {
  struct Case {
    PlanePnt_st a, b, c;
    bool colinear;
  };
  // A vertical pair has no finite slope, so it needs its own path: the points are colinear when
  // both pairs are vertical and not when only one is.
  const Case cases[] = {
      {{0, 0}, {1, 1}, {2, 2}, true},        {{0, 0}, {1, 1}, {2, 3}, false},
      {{5, 0}, {5, 7}, {5, -3}, true},        // one vertical
      {{5, 0}, {5, 7}, {6, -3}, false},       // only one pair vertical
      {{0, 0}, {10, 0.0001}, {20, 0}, true},  // slopes differ by less than the precision
      {{0, 0}, {1, 0.5}, {3, 1.5}, true},
  };
  for (const Case& c : cases) {
    const PlanePnt_cl first(c.a, 0.001);
    EXPECT_EQ(first.NXMU_Colinear(c.a, c.b, c.c), c.colinear) << c.c.x << "," << c.c.y;
    // The shorter form takes the point itself as the first of the three, so it must agree with the
    // full form here.
    EXPECT_EQ(first.NXMU_Colinear(c.b, c.c), c.colinear);
  }
}

TEST(PlanePnt, TransformationKeepsThePrecision) {
  TrMatrix33_cl m;
  m.NXMU_Translate(10, 20, true);
  PlanePnt_cl p(1, 2, 0.05);
  const PlanePnt_cl q = p * m;
  EXPECT_EQ(q.X(), 11);
  EXPECT_EQ(q.Precision(), 0.05);
  // The product above left p as it was, so this moves the original y of 2 to 22; had p already
  // been moved, the result would be 42.
  p *= m;
  EXPECT_EQ(p.Y(), 22);
}

TEST(PlanePnt, OffsetIsAClosedCircleWithinTheChord) {
  struct Case {
    PlanePnt_st centre;
    double radius, chord;
  };
  // The last case asks for a chord of 50 on a circle of diameter 2. The chord is an upper limit,
  // so the ring must still have at least three sides and a closing point.
  for (const Case c :
       {Case{{0, 0}, 10, 5}, Case{{4700000, 8500000}, 2.5, 0.5}, Case{{1, 1}, 1, 50}}) {
    // The stale point shows that the method replaces the contents of the list, since the ring must
    // begin at the centre plus the radius on x.
    PlanePnt_stArr ring = Points({{99, 99}});
    PlanePnt_cl(c.centre, 0.001).NXMU_Offset(c.radius, c.chord, ring);
    // At least one point must exist before the first and last are read.
    ASSERT_GE(ring.Count(), 4);
    EXPECT_PNT_NEAR(ring[0], c.centre.x + c.radius, c.centre.y, 1e-9);
    EXPECT_PNT_NEAR(*ring.Last(), ring[0].x, ring[0].y, 1e-6);
    for (int32_t i = 0; i < ring.Count(); ++i) {
      EXPECT_NEAR(PlanePnt_cl::NXMU_Dist(ring[i], c.centre), c.radius, 1e-6);
      if (i > 0) {
        EXPECT_LE(PlanePnt_cl::NXMU_Dist(ring[i - 1], ring[i]), c.chord + 1e-9);
      }
    }
  }
}

TEST(PlaneVct, SizesProductsAndOperators) {
  PlaneVct_cl v(PlanePnt_st{4700000, 8500000}, PlanePnt_st{4700003, 8500004}, 0.01);
  EXPECT_EQ(v.Dx(), 3);
  EXPECT_DOUBLE_EQ(v.NXMU_Size(), 5);
  EXPECT_EQ(PlaneVct_cl(3.9, 3.9, 0.001).NXMU_Size(PlanePnt_st{0, 0}), 5);  // 5.515... truncated
  // 3 * -4 + 4 * 3 = 0, as the vectors are perpendicular.
  EXPECT_EQ(v.NXMU_ScalarProduct(PlaneVct_cl(-4, 3, 0.001)), 0);
  const PlaneVct_cl w(1, 1, 0.5);
  const PlaneVct_cl sum = v + w, difference = v - w, scaled = v * 2, divided = v / 2;
  EXPECT_EQ(sum.Dy(), 5);
  EXPECT_EQ(difference.Dx(), 2);
  EXPECT_EQ(scaled.Dy(), 8);
  EXPECT_EQ(divided.Dx(), 1.5);
  EXPECT_EQ(sum.Precision(), 0.01) << "the left operand's precision";
  EXPECT_EQ((w + v).Precision(), 0.5);
  v.NXMU_Norm();
  EXPECT_DOUBLE_EQ(v.Dx(), 0.6);
  EXPECT_DOUBLE_EQ(v.Dy(), 0.8);
  // From the unit vector (0.6, 0.8), x goes to 0, then 2, then 6, then 3, so each compound
  // operator must change v in place.
  v -= PlaneVct_cl(0.6, 0.8);
  v += PlaneVct_cl(2, 0);
  v *= 3;
  v /= 2;
  EXPECT_DOUBLE_EQ(v.Dx(), 3);
}

}  // namespace plane_pnt_test
