// Matrices: products, building steps, mirrors, least-squares fits with their residuals, inverses.
#include <gtest/gtest.h>

#include <cmath>

#include "planemath/constants.h"
#include "planemath/math_error.h"
#include "planemath/plane_geometry.h"
#include "planemath/space_geometry.h"
#include "planemath/tests/test_support.h"

namespace matrix_test {

using planemath::kErrBadInput;
using planemath::kErrDegenerate;
using planemath::kPi;
using planemath::kTwoPi;

template <typename M>
void ExpectIdentity(const M& m, uint32_t n, double tol = 1e-9) {
  for (uint32_t r = 0; r < n; ++r)
    for (uint32_t c = 0; c < n; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

void ExpectSame(const TrMatrix33_cl& a, const TrMatrix33_cl& b, double tol = 1e-12) {
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

TEST(MatrixNM, ProductAndBlocks) {
  const double one = 1;
  MatrixNM_cl<double> a(2, 3, &one), b(3, 2);
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 2; ++c) b(r, c) = r * 2 + c;  // 0 1 / 2 3 / 4 5
  a(1, 2) = 10;
  const MatrixNM_cl<double> p = a * b;
  ASSERT_EQ(p.Rows(), 2u);
  ASSERT_EQ(p.Columns(), 2u);
  EXPECT_EQ(p(0, 0), 6);
  EXPECT_EQ(p(0, 1), 9);
  EXPECT_EQ(p(1, 0), 0 + 2 + 40);
  EXPECT_EQ(p(1, 1), 1 + 3 + 50);

  const MatrixNM_cl<double> block(b, 1, 1, 2, 1);
  ASSERT_EQ(block.Rows(), 2u);
  EXPECT_EQ(block(0, 0), 3);
  EXPECT_EQ(block(1, 0), 5);
  const MatrixNM_cl<double> whole(b, 0, 0, 0, 0);
  EXPECT_EQ(whole.Rows(), 3u);
  EXPECT_EQ(whole(2, 1), 5);
}

TEST(MatrixNM, MismatchedSizesRaiseInsteadOfReadingOutside) {
  const MatrixNM_cl<double> a(2, 3), b(2, 2);
  ExpectCode(kErrBadInput, [&] { (void)(a * b); });
  ExpectCode(kErrBadInput, [&] { MatrixNM_cl<double> block(a, 1, 0, 2, 3); });
  ExpectCode(kErrBadInput, [&] { MatrixNM_cl<double> block(a, 0, 1, 0, 0); });
  MatrixNM_cl<double> c(a);
  c.NXMU_Resize(4, 5);
  EXPECT_EQ(c.Rows(), 4u);
  EXPECT_EQ(c.Columns(), 5u);
}

TEST(TrMatrix33, RotationWithinPrecisionOfAFullTurnLeavesTheIdentity) {
  struct Case {
    double angle;
    bool identity;
  };
  for (const Case c : {Case{kTwoPi + 0.0005, true}, Case{-0.0009, true}, Case{4 * kPi, true},
                       Case{kTwoPi + 0.002, false}, Case{kPi / 2, false}}) {
    TrMatrix33_cl m(0.001);
    m.NXMU_Translate(5, 6, true);
    m.NXMU_Rotate(c.angle, true);
    if (c.identity) {
      ExpectIdentity(m, 3);
    } else {
      EXPECT_PNT_NEAR((PlanePnt_st{1, 0} * m), std::cos(c.angle), std::sin(c.angle), 1e-12);
    }
  }
}

TEST(TrMatrix33, ComposingAppliesThisMatrixFirst) {
  TrMatrix33_cl m;
  m.NXMU_Translate(10, 0, true);
  m.NXMU_Rotate(kPi / 2, false);           // (1, 0) -> (11, 0) -> (0, 11)
  m.NXMU_Scale(PlanePnt_st{2, 3}, false);  // -> (0, 33)
  m.NXMU_Translate(PlanePnt_st{-1, 1}, false);
  EXPECT_PNT_NEAR((PlanePnt_st{1, 0} * m), -1, 34, 1e-9);
  EXPECT_PNT_NEAR((PlanePnt_st{0, 1} * m), -3, 31, 1e-9);

  TrMatrix33_cl s;
  s.NXMU_Scale(PlanePnt_st{2, 3}, true);
  EXPECT_PNT_NEAR((PlanePnt_st{4700000, 8500000} * s), 9400000, 25500000, 1e-6);
}

TEST(TrMatrix33, MirrorsKeepOrComposeWithTheTranslation) {
  TrMatrix33_cl m;
  m.NXMU_Translate(7, -3, true);
  m.NXMU_XAxisMirror(true);
  EXPECT_EQ(m(2, 0), 7);
  EXPECT_EQ(m(2, 1), -3);
  EXPECT_PNT_NEAR((PlanePnt_st{1, 2} * m), 8, -5, 1e-12);

  TrMatrix33_cl c;
  c.NXMU_Translate(7, -3, true);
  c.NXMU_YAxisMirror(false);  // translate, then mirror in the y axis
  EXPECT_PNT_NEAR((PlanePnt_st{1, 2} * c), -8, -1, 1e-12);
  c.NXMU_XAxisMirror(false);
  EXPECT_PNT_NEAR((PlanePnt_st{1, 2} * c), -8, 1, 1e-12);
}

TEST(TrMatrix33, LineAndPointMirrorsCarryThePointToItsImage) {
  const PlaneSgm_cl axis(PlanePnt_st{4700000, 8500000}, PlanePnt_st{4700100, 8500100}, 0.001);
  TrMatrix33_cl m;
  m.NXMU_LineMirror(PlanePnt_st{4700010, 8500050}, axis);
  EXPECT_PNT_NEAR((PlanePnt_st{4700010, 8500050} * m), 4700050, 8500010, 1e-6);

  m.NXMU_PointMirror(PlanePnt_st{1, 2}, PlanePnt_st{3, 3});
  EXPECT_PNT_NEAR((PlanePnt_st{1, 2} * m), 5, 4, 1e-12);
  EXPECT_EQ(m(0, 0), 1);
  EXPECT_EQ(m(1, 0), 0);
}

// A grid of control points on the national grid and a known transformation of them.
struct Control {
  PlanePnt_stArr source, target;
};

Control MakeControl(const TrMatrix33_cl& truth, double noise) {
  Control c;
  int i = 0;
  for (double dx : {0.0, 350.0, 910.0, 1200.0})
    for (double dy : {0.0, 420.0, 1100.0}) {
      const PlanePnt_st p{4700000 + dx, 8500000 + dy};
      PlanePnt_st q = p * truth;
      // A fixed, uneven disturbance so that the fit has residuals.
      q.x += noise * std::sin(1.7 * i);
      q.y += noise * std::cos(2.3 * i);
      c.source.Add(p);
      c.target.Add(q);
      ++i;
    }
  return c;
}

TEST(TrMatrix33, AffineFitRecoversAnExactTransformationOnTheNationalGrid) {
  TrMatrix33_cl truth;
  truth(0, 0) = 1.0002, truth(0, 1) = 0.0031, truth(1, 0) = -0.0027, truth(1, 1) = 0.9995;
  truth(2, 0) = 123.45, truth(2, 1) = -67.89;
  const Control c = MakeControl(truth, 0);
  TrMatrix33_cl fit;
  fit.NXMU_Aphine(c.source, c.target);
  for (uint32_t r = 0; r < 2; ++r)
    for (uint32_t k = 0; k < 2; ++k) EXPECT_NEAR(fit(r, k), truth(r, k), 1e-10);
  // An error of the linear part is multiplied by the coordinates in the translation.
  EXPECT_NEAR(fit(2, 0), truth(2, 0), 1e-4);
  EXPECT_NEAR(fit(2, 1), truth(2, 1), 1e-4);
  EXPECT_EQ(fit(0, 2), 0);
  EXPECT_EQ(fit(2, 2), 1);
  for (int32_t i = 0; i < c.source.Count(); ++i)
    EXPECT_PNT_NEAR(c.source[i] * fit, c.target[i].x, c.target[i].y, 1e-6);
}

TEST(TrMatrix33, AffineResidualsSatisfyTheNormalEquations) {
  TrMatrix33_cl truth;
  truth.NXMU_Rotate(0.3, true);
  truth.NXMU_Translate(-50, 80, false);
  const Control c = MakeControl(truth, 0.05);
  TrMatrix33_cl fit;
  fit.NXMU_Aphine(c.source, c.target);
  double sum[2] = {0, 0}, byX[2] = {0, 0}, byY[2] = {0, 0}, size = 0;
  for (int32_t i = 0; i < c.source.Count(); ++i) {
    const PlanePnt_st q = c.source[i] * fit;
    const double r[2] = {c.target[i].x - q.x, c.target[i].y - q.y};
    const double dx = c.source[i].x - 4700000, dy = c.source[i].y - 8500000;
    for (int k = 0; k < 2; ++k) {
      sum[k] += r[k];
      byX[k] += r[k] * dx;
      byY[k] += r[k] * dy;
    }
    size += std::fabs(r[0]) + std::fabs(r[1]);
  }
  EXPECT_GT(size, 0.05) << "the disturbance must leave residuals";
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(sum[k], 0, 1e-6);
    EXPECT_NEAR(byX[k], 0, 1e-3);
    EXPECT_NEAR(byY[k], 0, 1e-3);
  }
}

TEST(TrMatrix33, HelmertFitOfAPureTranslation) {
  const PlanePnt_stArr source =
      Points({{4700000, 8500000}, {4700500, 8500020}, {4700200, 8500700}});
  PlanePnt_stArr target(source);
  for (PlanePnt_st& p : target) p = {p.x + 12.5, p.y - 3.25};
  TrMatrix33_cl fit;
  double S, P, Q, ty, tx;
  fit.NXMU_Helmert(source, target, S, P, Q, ty, tx);
  EXPECT_NEAR(fit(0, 0), 1, 1e-12);
  EXPECT_NEAR(fit(0, 1), 0, 1e-12);
  EXPECT_NEAR(P, S, 1e-6);
  EXPECT_NEAR(Q, 0, 1e-6);
  EXPECT_NEAR(tx, 12.5, 1e-6);
  EXPECT_NEAR(ty, -3.25, 1e-6);
  EXPECT_EQ(fit(2, 0), tx);
  EXPECT_EQ(fit(2, 1), ty);
}

TEST(TrMatrix33, HelmertFitRecoversScaleAndRotationAndBalancesItsResiduals) {
  struct Case {
    double scale, angle, noise;
  };
  for (const Case k : {Case{1.0, 0.0, 0.0}, Case{0.9996, 0.02, 0.0}, Case{2.5, -2.0, 0.0},
                       Case{1.0001, 1.0, 0.04}}) {
    TrMatrix33_cl truth;
    truth.NXMU_Rotate(k.angle, true);
    truth.NXMU_Scale(PlanePnt_st{k.scale, k.scale}, false);
    truth.NXMU_Translate(300, -200, false);
    const Control c = MakeControl(truth, k.noise);
    TrMatrix33_cl fit;
    fit.NXMU_Helmert(c.source, c.target);
    const double a = fit(0, 0), b = fit(0, 1);
    EXPECT_EQ(fit(1, 1), a);
    EXPECT_EQ(fit(1, 0), -b);
    EXPECT_NEAR(std::hypot(a, b), k.scale, 1e-9 + k.noise * 1e-3);
    EXPECT_NEAR(std::atan2(b, a), k.angle, 1e-9 + k.noise * 1e-3);
    double sum[2] = {0, 0}, along = 0, across = 0;
    for (int32_t i = 0; i < c.source.Count(); ++i) {
      const PlanePnt_st q = c.source[i] * fit;
      const double rx = c.target[i].x - q.x, ry = c.target[i].y - q.y;
      const double dx = c.source[i].x - 4700000, dy = c.source[i].y - 8500000;
      sum[0] += rx, sum[1] += ry;
      along += rx * dx + ry * dy;
      across += ry * dx - rx * dy;
      if (k.noise == 0) {
        EXPECT_PNT_NEAR(q, c.target[i].x, c.target[i].y, 1e-5);
      }
    }
    EXPECT_NEAR(sum[0], 0, 1e-6);
    EXPECT_NEAR(sum[1], 0, 1e-6);
    EXPECT_NEAR(along, 0, 1e-3);
    EXPECT_NEAR(across, 0, 1e-3);
  }
}

TEST(TrMatrix33, FailedFitsRaiseAndLeaveTheMatrixAsItWas) {
  using Fit = void (TrMatrix33_cl::*)(const PlanePnt_stArr&, const PlanePnt_stArr&);
  const Fit affine = &TrMatrix33_cl::NXMU_Aphine;
  const Fit helmert = &TrMatrix33_cl::NXMU_Helmert;
  const PlanePnt_stArr three = Points({{0, 0}, {10, 0}, {0, 10}});
  const PlanePnt_stArr collinear =
      Points({{4700000, 8500000}, {4700010, 8500010}, {4700030, 8500030}});
  const PlanePnt_stArr same = Points({{5, 5}, {5, 5}, {5, 5}});
  const PlanePnt_stArr two = Points({{0, 0}, {10, 0}});
  const PlanePnt_stArr four = Points({{0, 0}, {10, 0}, {0, 10}, {10, 10}});
  struct Case {
    Fit fit;
    const PlanePnt_stArr& source;
    const PlanePnt_stArr& target;
    int code;
  };
  const Case cases[] = {
      {affine, collinear, three, kErrDegenerate}, {affine, same, three, kErrDegenerate},
      {affine, two, two, kErrBadInput},           {affine, three, four, kErrBadInput},
      {helmert, same, three, kErrDegenerate},     {helmert, two, two, kErrBadInput},
      {helmert, four, three, kErrBadInput},
  };
  for (const Case& c : cases) {
    TrMatrix33_cl m;
    m.NXMU_Rotate(0.5, true);
    const TrMatrix33_cl before(m);
    ExpectCode(c.code, [&] { (m.*c.fit)(c.source, c.target); });
    ExpectSame(m, before, 0);
  }
}

TEST(TrMatrix33, InverseTimesTheMatrixIsTheIdentity) {
  TrMatrix33_cl affine;
  affine(0, 0) = 1.0002, affine(0, 1) = 0.0031, affine(1, 0) = -0.0027, affine(1, 1) = 0.9995;
  affine(2, 0) = 4700123.45, affine(2, 1) = 8500067.89;
  TrMatrix33_cl general;
  general(0, 0) = 2, general(0, 1) = 1, general(0, 2) = 0.5;
  general(1, 0) = -1, general(1, 1) = 3, general(1, 2) = 0.25;
  general(2, 0) = 7, general(2, 1) = -4, general(2, 2) = 1.5;
  TrMatrix33_cl rotated;
  rotated.NXMU_Rotate(2.1, true);
  rotated.NXMU_Translate(-4700000, 8500000, false);
  for (const TrMatrix33_cl* m : {&affine, &general, &rotated}) {
    TrMatrix33_cl inverse(*m);
    inverse.NXMU_Reverse();
    ExpectIdentity(MatrixNM_cl<double>(*m) * inverse, 3, 1e-6);
    ExpectIdentity(MatrixNM_cl<double>(inverse) * *m, 3, 1e-6);
    if (m == &general) continue;  // its third column is not (0, 0, 1): no plane transformation
    const PlanePnt_st p{4700500.5, 8500250.25};
    EXPECT_PNT_NEAR(p * *m * inverse, p.x, p.y, 1e-5);
  }
}

TEST(TrMatrix33, FastInverseOfARotationAndTranslationMatchesTheFullInverse) {
  for (const bool mirror : {false, true}) {
    TrMatrix33_cl m;
    m.NXMU_Rotate(0.7, true);
    if (mirror) m.NXMU_XAxisMirror(false);
    m.NXMU_Translate(4700000, 8500000, false);
    TrMatrix33_cl fast(m), full(m);
    fast.NXMU_FastReverse();
    full.NXMU_Reverse();
    ExpectSame(fast, full, 1e-6);
    ExpectIdentity(MatrixNM_cl<double>(m) * fast, 3, 1e-6);
  }
}

TEST(TrMatrix33, SingularMatrixCannotBeInverted) {
  TrMatrix33_cl m;
  m.NXMU_Scale(PlanePnt_st{1, 0}, true);
  const TrMatrix33_cl before(m);
  ExpectCode(kErrDegenerate, [&] { m.NXMU_Reverse(); });
  ExpectSame(m, before, 0);
  EXPECT_EQ(m.NXMU_DetAdCol(0, 0), 0);
  EXPECT_EQ(m.NXMU_DetAdCol(1, 1), 1);
}

TEST(TrMatrix33, AssignmentCopiesElementsButKeepsThePrecision) {
  TrMatrix33_cl a(0.5), b(0.001);
  b.NXMU_Translate(3, 4, true);
  a = b;
  EXPECT_EQ(a.Precision(), 0.5);
  EXPECT_EQ(a(2, 1), 4);
  const TrMatrix33_cl copy(b);
  EXPECT_EQ(copy.Precision(), 0.001);
}

TEST(TrMatrix33, TransformsPointLists) {
  TrMatrix33_cl m;
  m.NXMU_Translate(1, 2, true);
  PlanePnt_stArr list = Points({{0, 0}, {4700000, 8500000}});
  const PlanePnt_stArr moved = list * m;
  EXPECT_NE(moved.Items(), list.Items());
  EXPECT_PNT_NEAR(moved[1], 4700001, 8500002, 0);
  EXPECT_PNT_NEAR(list[1], 4700000, 8500000, 0);
  list *= m;
  EXPECT_PNT_NEAR(list[0], 1, 2, 0);
}

// Row-vector transformation of a space point, written out for the test.
void Apply(const TrMatrix44_cl& m, const double in[3], double out[3]) {
  for (uint32_t c = 0; c < 3; ++c)
    out[c] = m(0, c) * in[0] + m(1, c) * in[1] + m(2, c) * in[2] + m(3, c);
}

TEST(TrMatrix44, AxisRotationsScalesAndTranslations) {
  struct Case {
    void (TrMatrix44_cl::*rotate)(double, bool);
    double in[3];
    double out[3];
  };
  const Case cases[] = {
      {&TrMatrix44_cl::NXMU_XRotate, {0, 1, 0}, {0, 0, 1}},
      {&TrMatrix44_cl::NXMU_YRotate, {1, 0, 0}, {0, 0, 1}},
      {&TrMatrix44_cl::NXMU_ZRotate, {1, 0, 0}, {0, 1, 0}},
      {&TrMatrix44_cl::NXMU_ZRotate, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    TrMatrix44_cl m;
    m.NXMU_Translate(5, 5, 5, true);
    (m.*c.rotate)(kPi / 2, true);
    double out[3];
    Apply(m, c.in, out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-12);
    (m.*c.rotate)(kTwoPi + 0.0002, false);
    Apply(m, c.in, out);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(out[k], c.out[k], 1e-12) << "a full turn within precision";
  }
  TrMatrix44_cl m;
  m.NXMU_Scale(2, 3, 4, true);
  m.NXMU_Translate(1, 1, 1, false);
  m.NXMU_Scale(10, 10, 10, false);  // the diagonal only: the translation stays
  const double p[3] = {1, 1, 1};
  double out[3];
  Apply(m, p, out);
  EXPECT_EQ(out[0], 21);
  EXPECT_EQ(out[1], 31);
  EXPECT_EQ(out[2], 41);
}

TEST(TrMatrix44, FastInverseUndoesARotationAndTranslation) {
  TrMatrix44_cl m;
  m.NXMU_XRotate(0.4, true);
  m.NXMU_ZRotate(-1.3, false);
  m.NXMU_YRotate(2.2, false);
  m.NXMU_Translate(4700000, 8500000, 650, false);
  TrMatrix44_cl inverse(m);
  inverse.NXMU_FastReverse();
  ExpectIdentity(MatrixNM_cl<double>(m) * inverse, 4, 1e-6);
}

void ExpectApplied(const TrMatrix44_cl& m, const SpacePnt_cl& p, double x, double y, double z,
                   double tol = 1e-9) {
  const double in[3] = {p.X(), p.Y(), p.Z()};
  double out[3];
  Apply(m, in, out);
  EXPECT_NEAR(out[0], x, tol);
  EXPECT_NEAR(out[1], y, tol);
  EXPECT_NEAR(out[2], z, tol);
}

TEST(TrMatrix44, RotationAboutAnAxisAgreesWithTheAxisRotations) {
  for (const double angle : {0.3, -1.2, kPi}) {
    TrMatrix44_cl about(0.001), byAxis(0.001);
    about.NXMU_Rotate(SpaceVct_cl(0, 0, 7), angle, true);
    byAxis.NXMU_ZRotate(angle, true);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) EXPECT_NEAR(about(r, c), byAxis(r, c), 1e-12);
    about.NXMU_Rotate(SpaceVct_cl(2, 0, 0), angle, true);
    byAxis.NXMU_XRotate(angle, true);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) EXPECT_NEAR(about(r, c), byAxis(r, c), 1e-12);
  }
  // About (1, 1, 1) a third of a turn carries x to y and y to z.
  TrMatrix44_cl m;
  m.NXMU_Rotate(SpaceVct_cl(1, 1, 1), 2 * kPi / 3, true);
  ExpectApplied(m, SpacePnt_cl(1, 0, 0), 0, 1, 0);
  ExpectApplied(m, SpacePnt_cl(0, 1, 0), 0, 0, 1);
  // Composing applies the translation first.
  TrMatrix44_cl c;
  c.NXMU_Translate(SpacePnt_cl(1, 0, 0), true);
  c.NXMU_Rotate(SpaceVct_cl(0, 0, 1), kPi / 2, false);
  ExpectApplied(c, SpacePnt_cl(1, 0, 5), 0, 2, 5);
  TrMatrix44_cl none;
  none.NXMU_Rot(SpaceVct_cl(0, 0, 0), 0.0005, none);
  ExpectIdentity(none, 4);
}

TEST(TrMatrix44, MirrorsInAPlaneAndInAPoint) {
  const Plane_cl plane(SpaceVct_cl(0, 0, 2), SpacePnt_cl(0, 0, 650));  // z = 650, normal not unit
  TrMatrix44_cl m;
  m.NXMU_PlaneMirror(SpacePnt_cl(4700000, 8500000, 655), plane);
  ExpectApplied(m, SpacePnt_cl(4700000, 8500000, 655), 4700000, 8500000, 645, 1e-6);
  const Plane_cl tilted(SpacePnt_cl(0, 0, 0), SpacePnt_cl(1, 0, 1), SpacePnt_cl(0, 1, 0));  // x = z
  m.NXMU_PlaneMirror(SpacePnt_cl(2, 5, 0), tilted);
  ExpectApplied(m, SpacePnt_cl(2, 5, 0), 0, 5, 2);
  m.NXMU_PointMirror(SpacePnt_cl(1, 2, 3), SpacePnt_cl(0, 0, 0), true);
  ExpectApplied(m, SpacePnt_cl(1, 2, 3), -1, -2, -3);
  m.NXMU_PointMirror(SpacePnt_cl(1, 2, 3), SpacePnt_cl(0, 0, 0), false);
  ExpectApplied(m, SpacePnt_cl(1, 2, 3), -3, -6, -9);
}

TEST(TrMatrix44, RotationAboutAnAxisThroughAPoint) {
  // A tilted axis through (1, 1, 0) along (1, 1, 1): points on it stay, others turn about it.
  const SpaceSgm_cl axis(SpacePnt_cl(0, 0, 0), SpacePnt_cl(1, 1, 1));
  TrMatrix44_cl m;
  m.NXMU_PointAxisRotation(SpacePnt_cl(1, 1, 0), axis, 2 * kPi / 3, true);
  ExpectApplied(m, SpacePnt_cl(1, 1, 0), 1, 1, 0);
  ExpectApplied(m, SpacePnt_cl(3, 3, 2), 3, 3, 2);
  ExpectApplied(m, SpacePnt_cl(2, 1, 0), 1, 2, 0);
  ExpectApplied(m, SpacePnt_cl(1, 2, 0), 1, 1, 1);
}

TEST(TrMatrix44, TurningOneDirectionIntoAnother) {
  struct Case {
    SpaceVct_cl from, to;
  };
  const Case cases[] = {
      {SpaceVct_cl(1, 0, 0), SpaceVct_cl(0, 3, 0)},
      {SpaceVct_cl(1, 2, 3), SpaceVct_cl(-2, 0.5, 1)},
      {SpaceVct_cl(0, 0, 1), SpaceVct_cl(0, 0, -4)},  // opposite
      {SpaceVct_cl(1, 1, 0), SpaceVct_cl(2, 2, 0)},   // the same
  };
  for (const Case& c : cases) {
    TrMatrix44_cl m;
    m.NXMU_V_VTrans(c.from, c.to, true);
    SpaceVct_cl f(c.from), t(c.to);
    f.NXMU_Norm();
    t.NXMU_Norm();
    ExpectApplied(m, f, t.Dx(), t.Dy(), t.Dz(), 1e-9);
    ExpectIdentity(
        MatrixNM_cl<double>(m) *
            [&] {
              TrMatrix44_cl inverse(m);
              inverse.NXMU_FastReverse();
              return inverse;
            }(),
        4, 1e-9);
  }
  // A point with a direction carried onto another point with another direction.
  TrMatrix44_cl m;
  m.NXMU_PV_PVTrans(SpacePnt_cl(1, 2, 3), SpaceVct_cl(1, 0, 0), SpacePnt_cl(4700000, 8500000, 600),
                    SpaceVct_cl(0, 0, 1), true);
  ExpectApplied(m, SpacePnt_cl(1, 2, 3), 4700000, 8500000, 600, 1e-6);
  ExpectApplied(m, SpacePnt_cl(3, 2, 3), 4700000, 8500000, 602, 1e-6);
  ExpectCode(kErrDegenerate, [] {
    TrMatrix44_cl().NXMU_V_VTrans(SpaceVct_cl(0, 0, 0), SpaceVct_cl(1, 0, 0), true);
  });
}

}  // namespace matrix_test
