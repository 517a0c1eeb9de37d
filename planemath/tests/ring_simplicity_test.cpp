// The sweep's answer on rings of whole metres at national-grid coordinates, where both it and
// GEOS decide exactly: a table of the touches a parcel's ring can have, then random rings with
// GEOS's validity as the oracle.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "planemath/ring_simplicity.h"

namespace ring_simplicity_test {

constexpr double kX = 4700000, kY = 8500000, kTolerance = 1e-9;

std::vector<PlanePnt_st> Ring(std::vector<PlanePnt_st> offsets) {
  for (PlanePnt_st& p : offsets) p = {kX + p.x, kY + p.y};
  return offsets;
}

bool Simple(const std::vector<PlanePnt_st>& ring) {
  return planemath::IsSimpleRing(ring.data(), static_cast<int32_t>(ring.size()), kTolerance);
}

TEST(RingSimplicity, TheTouchesOfARingAreFound) {
  const struct {
    const char* what;
    std::vector<PlanePnt_st> ring;
    bool simple;
  } cases[] = {
      {"a square", {{0, 0}, {20, 0}, {20, 30}, {0, 30}}, true},
      {"a comb with vertical teeth",
       {{0, 0},
        {10, 0},
        {10, 10},
        {8, 10},
        {8, 2},
        {6, 2},
        {6, 10},
        {4, 10},
        {4, 2},
        {2, 2},
        {2, 10},
        {0, 10}},
       true},
      {"a bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"a vertex on another edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, false},
      {"a vertex met twice", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, false},
      {"a spike folding back along its edge", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}}, false},
      {"two edges along each other",
       {{0, 0},
        {10, 0},
        {10, 4},
        {4, 4},
        {4, 6},
        {10, 6},
        {10, 10},
        {0, 10},
        {0, 4},
        {6, 4},
        {6, 2},
        {0, 2}},
       false},
      {"a vertical edge touched by a vertex",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {10, 5}, {0, 4}},
       false},
      {"a repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
      {"all on a line", {{0, 0}, {5, 0}, {10, 0}}, false},
      // Every edge turns the same way about the middle, but twice round.
      {"a pentagram", {{10, 0}, {-8, 6}, {3, -10}, {3, 10}, {-8, -6}}, false},
      {"a star of spikes round its middle",
       {{10, 0}, {2, 2}, {0, 10}, {-2, 2}, {-10, 0}, {-2, -2}, {0, -10}, {2, -2}},
       true},
      {"a ring whose middle lies in its notch",
       {{0, 0}, {40, 0}, {40, 1}, {2, 1}, {2, 2}, {40, 2}, {40, 3}, {0, 3}},
       true},
  };
  // A point given as the ring's likely middle, inside, outside or on a vertex, changes nothing.
  const PlanePnt_st middles[] = {
      {kX + 5, kY + 5}, {kX, kY}, {kX - 100, kY + 3}, {kX + 1, kY + 1.5}};
  for (const auto& c : cases) {
    const std::vector<PlanePnt_st> ring = Ring(c.ring);
    EXPECT_EQ(Simple(ring), c.simple) << c.what;
    for (const PlanePnt_st& middle : middles)
      EXPECT_EQ(planemath::IsSimpleRing(ring.data(), static_cast<int32_t>(ring.size()), kTolerance,
                                        &middle),
                c.simple)
          << c.what << " about " << middle.x - kX << " " << middle.y - kY;
  }
}

TEST(RingSimplicity, RandomRingsAgreeWithGeosValidity) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coordinate(0, 6), size(3, 12);
  int simple = 0, tried = 0;
  for (; tried < 4000; ++tried) {
    std::vector<PlanePnt_st> offsets(static_cast<size_t>(size(rng)));
    for (PlanePnt_st& p : offsets)
      p = {static_cast<double>(coordinate(rng)), static_cast<double>(coordinate(rng))};
    const std::vector<PlanePnt_st> ring = Ring(offsets);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
    for (unsigned i = 0; i <= ring.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i % ring.size()].x, ring[i % ring.size()].y);
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    // GEOS keeps a repeated vertex that has no length; the sweep calls it doubtful.
    bool repeated = false;
    for (size_t i = 0; i < ring.size(); ++i)
      repeated |=
          ring[i].x == ring[(i + 1) % ring.size()].x && ring[i].y == ring[(i + 1) % ring.size()].y;
    const bool valid = GEOSisValid_r(ctx, polygon) == 1 && !repeated;
    GEOSGeom_destroy_r(ctx, polygon);
    EXPECT_EQ(Simple(ring), valid) << "ring " << tried;
    simple += valid;
  }
  GEOS_finish_r(ctx);
  // Both kinds came up often enough to mean something.
  EXPECT_GT(simple, 100);
  EXPECT_LT(simple, tried - 100);
}

}  // namespace ring_simplicity_test
