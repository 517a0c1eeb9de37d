// Polyline clipping: pieces, their starts, direction and the window's closed bounds.
#include "viewkit/polyline_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "utils/assertion.h"
#include "utils/dyn_array.h"

namespace polyline_clip_test {

// Runs Nxmath::Polyline_Clip on small polylines against a 10 by 10 window and compares the outcome
// with tables worked out by hand. Clip passes the library's untyped output arrays in and copies
// them into vectors, so a test can compare a whole Result by value. The points of all pieces lie
// in one list, and starts holds the index in it at which each piece begins: {0, 3} means points 0
// to 2 and then 3 onwards.
struct Result {
  bool visible;
  std::vector<TUPoint> points;
  std::vector<std::int32_t> starts;
};

Result Clip(const std::vector<TUPoint>& line, const TUWindow& window) {
  TDynArray points(sizeof(TUPoint), 3), starts(sizeof(std::int32_t), 2);  // stale content is dropped
  Result r;
  r.visible = Nxmath::Polyline_Clip(static_cast<int>(line.size()), line.data(), window, points, starts);
  // CopyToPtr writes through a raw pointer, so the vector must have its full size first.
  r.points.resize(points.Count());
  points.CopyToPtr(r.points.data(), 0, points.Count());
  r.starts.resize(starts.Count());
  starts.CopyToPtr(r.starts.data(), 0, starts.Count());
  return r;
}

const TUWindow kWindow{0, 0, 10, 10};

TEST(PolylineClip, Cases) {
  struct Case {
    const char* name;
    std::vector<TUPoint> line;
    bool visible;
    std::vector<TUPoint> points;
    std::vector<std::int32_t> starts;
  } cases[] = {
      {"inside", {{1, 1}, {5, 5}, {9, 2}}, true, {{1, 1}, {5, 5}, {9, 2}}, {0}},
      {"leaves and re-enters",
       {{1, 1}, {5, 5}, {15, 5}, {15, 8}, {5, 8}, {2, 2}},
       true,
       {{1, 1}, {5, 5}, {10, 5}, {10, 8}, {5, 8}, {2, 2}},
       {0, 3}},
      {"outside", {{11, 11}, {20, 11}, {20, 20}}, false, {}, {}},
      {"on the boundary", {{0, 0}, {10, 0}}, true, {{0, 0}, {10, 0}}, {0}},
      {"crosses the whole window", {{-5, 5}, {15, 5}}, true, {{0, 5}, {10, 5}}, {0}},
      {"enters from the right, direction kept", {{15, 5}, {5, 5}}, true, {{10, 5}, {5, 5}}, {0}},
      {"diagonal through two edges", {{-2, 4}, {4, -2}}, true, {{0, 2}, {2, 0}}, {0}},
      {"passes outside a corner", {{-2, 9}, {2, 13}}, false, {}, {}},
  };
  for (const Case& c : cases) {
    const Result r = Clip(c.line, kWindow);
    EXPECT_EQ(r.visible, c.visible) << c.name;
    // Stops the test on a wrong count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(r.points.size(), c.points.size()) << c.name;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(r.points[i].x, c.points[i].x, 1e-12) << c.name << " point " << i;
      EXPECT_NEAR(r.points[i].y, c.points[i].y, 1e-12) << c.name << " point " << i;
    }
    EXPECT_EQ(r.starts, c.starts) << c.name;
  }
}

TEST(PolylineClip, ReEntryWithinAThousandthJoinsThePiece) {
  // Out through the right edge at (10, 1) and back in at (10, 1 + d).
  struct Case {
    double d;
    std::vector<std::int32_t> starts;
  } cases[] = {{0.0005, {0}}, {0.001, {0}}, {0.002, {0, 3}}};
  for (const Case& c : cases) {
    const Result r = Clip({{1, 1}, {5, 1}, {12, 1}, {12, 1 + c.d}, {5, 1 + c.d}}, kWindow);
    EXPECT_EQ(r.starts, c.starts) << c.d;
    // With d = 0.002 the points are (1, 1), (5, 1), (10, 1), then (10, 1.002), (5, 1.002): five,
    // the second piece starting at 3. When the pieces join, one of the two edge points goes and
    // four remain.
    EXPECT_EQ(r.points.size(), c.starts.size() == 1 ? 4u : 5u) << c.d;
  }
}

TEST(PolylineClip, NeedsTwoPoints) {
  TDynArray points(sizeof(TUPoint), 0), starts(sizeof(std::int32_t), 0);
  const TUPoint one{1, 1};
  EXPECT_THROW(Nxmath::Polyline_Clip(1, &one, kWindow, points, starts), EAssertionFailed);
}

}  // namespace polyline_clip_test
