// The flat control-point functions: fitted points, the matrix row by row, counts and boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/tests/test_support.h"
#include "planemath/transf_pnts.h"

namespace transf_pnts_test {

using Batch = int (*)(uint32_t, const PlanePnt_st*, const PlanePnt_st*, PlanePnt_st*, double*);

// Runs the affine and Helmert batch functions through one function pointer type, so both face the
// same fits. Targets come from a known transformation or a fixed shift, and the returned points
// and matrix are compared with it. The remaining cases check that fit errors come through as
// exceptions and that a box holds the extremes of its points.
TEST(TransfPnts, FitTransformAndHandBackTheMatrixRowByRow) {
  TrMatrix33_cl truth;
  truth.NXMU_Rotate(0.01, true);
  // Equal factors keep the truth a similarity; the Helmert fit could not reproduce unequal ones.
  truth.NXMU_Scale(PlanePnt_st{1.0003, 1.0003}, false);
  truth.NXMU_Translate(-15.5, 22.25, false);
  const std::vector<PlanePnt_st> source = {
      {4700000, 8500000}, {4701000, 8500100}, {4700400, 8501200}, {4699800, 8500900}};
  std::vector<PlanePnt_st> target;
  for (const PlanePnt_st& p : source) target.push_back(p * truth);
  for (const Batch batch : {Batch(TransfAphinePnts), Batch(TransfHelmertPnts)}) {
    std::vector<PlanePnt_st> out(source.size(), PlanePnt_st{0, 0});
    double m[9];
    ASSERT_EQ(batch(uint32_t(source.size()), source.data(), target.data(), out.data(), m), 0);
    for (size_t i = 0; i < source.size(); ++i)
      EXPECT_PNT_NEAR(out[i], target[i].x, target[i].y, 1e-5);
    // The translation row gets a looser tolerance because an error in the linear part is
    // multiplied there by coordinates in the millions.
    for (uint32_t r = 0; r < 3; ++r)
      for (uint32_t c = 0; c < 3; ++c) EXPECT_NEAR(m[r * 3 + c], truth(r, c), r == 2 ? 1e-3 : 1e-9);
  }
}

TEST(TransfPnts, CountsBeyondSixteenBitsAreNotTruncated) {
  // Cut to 16 bits, 65539 would become 3, and the last output point would never be written.
  const uint32_t n = 65536 + 3;
  std::vector<PlanePnt_st> source(n), target(n), out(n, PlanePnt_st{0, 0});
  for (uint32_t i = 0; i < n; ++i) {
    source[i] = {4700000.0 + i % 500, 8500000.0 + i / 500};
    target[i] = {source[i].x + 10, source[i].y - 20};
  }
  double m[9];
  for (const Batch batch : {Batch(TransfAphinePnts), Batch(TransfHelmertPnts)}) {
    // Cleared before each run, so that the affine result cannot pass for the Helmert one.
    out.back() = {0, 0};
    batch(n, source.data(), target.data(), out.data(), m);
    EXPECT_PNT_NEAR(out.back(), target.back().x, target.back().y, 1e-5);
  }
}

TEST(TransfPnts, FitErrorsReachTheCaller) {
  const PlanePnt_st two[] = {{0, 0}, {1, 1}};
  const PlanePnt_st line[] = {{0, 0}, {1, 1}, {2, 2}};
  PlanePnt_st out[3];
  double m[9];
  ExpectCode(planemath::kErrBadInput, [&] { TransfAphinePnts(2, two, two, out, m); });
  // Points on one line give Sxx = Syy = Sxy = 2, so the determinant is 2 * 2 - 2 * 2 = 0.
  ExpectCode(planemath::kErrDegenerate, [&] { TransfAphinePnts(3, line, line, out, m); });
  ExpectCode(planemath::kErrBadInput, [&] { TransfHelmertPnts(3, line, nullptr, out, m); });
}

TEST(TransfPnts, BoundingBoxOfPoints) {
  const PlanePnt_st points[] = {{4700010, 8500003}, {4699990, 8500050}, {4700004, 8499980}};
  Rectangle_st box{};
  ASSERT_EQ(PointsBoundingBox(3, points, &box), 0);
  EXPECT_EQ(box.xmin, 4699990);
  EXPECT_EQ(box.ymin, 8499980);
  EXPECT_EQ(box.xmax, 4700010);
  EXPECT_EQ(box.ymax, 8500050);
  // The box still holds the earlier extremes, so this also shows that they are replaced and not
  // extended.
  ASSERT_EQ(PointsBoundingBox(1, points, &box), 0);
  EXPECT_EQ(box.xmin, box.xmax);
  ExpectCode(planemath::kErrBadInput, [&] { PointsBoundingBox(0, points, &box); });
}

}  // namespace transf_pnts_test
