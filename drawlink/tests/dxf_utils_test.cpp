// The 3D toolkit: the row-vector order of the matrices, the combination rule and the number forms.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "drawlink/dxf_utils.h"
#include "drawlink/tests/expect_point.h"

namespace drawlink {
namespace dxf_utils_test {

constexpr double kEps = 1e-12;

TEST(DxfVectors, ArithmeticTable) {
  const Point3D a{1, 2, 3}, b{4, -5, 6};
  ExpectPoint(p1_minus_p2(a, b), -3, 7, -3);
  ExpectPoint(p1_plus_p2(a, b), 5, -3, 9);
  ExpectPoint(p1_x_n(a, -2), -2, -4, -6);
  ExpectPoint(cross(a, b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
  ExpectPoint(cross(WCS_X, WCS_Y), 0, 0, 1);  // right-handed
  EXPECT_DOUBLE_EQ(dot(a, b), 4 - 10 + 18);
  EXPECT_DOUBLE_EQ(sq_mag3D(a), 14);
  EXPECT_DOUBLE_EQ(mag({3, 4, 12}), 13);
  EXPECT_DOUBLE_EQ(sq_dist3D(a, b), 9 + 49 + 9);
  EXPECT_DOUBLE_EQ(sq_dist2D(a, b), 9 + 49);
  EXPECT_DOUBLE_EQ(dist2D({0, 0, 5}, {3, 4, -5}), 5);
  ExpectPoint(normalize({0, 3, 4}), 0, 0.6, 0.8);
  EXPECT_TRUE(p1_eq_p2_2D({1, 2, 3}, {1, 2, 4}));
  EXPECT_FALSE(p1_eq_p2_3D({1, 2, 3}, {1, 2, 4}));
}

TEST(DxfVectors, UndefinedStepsRaise) {
  EXPECT_THROW(normalize(origin3D), DXF_exception);
  EXPECT_THROW(set_accuracy(0, {1, 2, 3}), DXF_exception);
}

TEST(DxfVectors, SetAccuracyTakesHalvesToEven) {
  // 0.125·4 = 0.5 goes to 0, 0.375·4 = 1.5 to 2, −0.625·4 = −2.5 to −2.
  ExpectPoint(set_accuracy(4, {0.125, 0.375, -0.625}), 0, 0.5, -0.5);
  ExpectPoint(set_accuracy(1000, {1.23449, 2.0004, 7}), 1.234, 2.0, 7);
}

TEST(DxfVectors, AngleTable) {
  struct Case {
    Point3D p1, p2, p3;
    bool use_z;
    double expected;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false, 0},                     // straight on
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, false, std::numbers::pi / 2},  // right angle
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, false, std::numbers::pi},      // back
      {{1, 0, 0}, {1, 0, 0}, {2, 3, 0}, false, 0},                     // repeated first point
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, true, std::numbers::pi / 4},   // up at 45°
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, false, 0},                     // the same in the plane
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, false, 0},                     // a vertical leg is no leg
  };
  for (const Case& c : cases) EXPECT_NEAR(angle(c.p1, c.p2, c.p3, c.use_z), c.expected, 1e-9);
}

TEST(DxfVectors, BoundsWidenOnlyOutwards) {
  Point3D hi{0, 0, 0}, lo{0, 0, 0};
  for (const Point3D& p : {Point3D{1, -2, 3}, Point3D{-4, 5, -6}, Point3D{0.5, 0.5, 0.5}}) {
    max_bound(hi, p);
    min_bound(lo, p);
  }
  ExpectPoint(hi, 1, 5, 3);
  ExpectPoint(lo, -4, -2, -6);
  EXPECT_EQ(dmin(2, -1), -1);
  EXPECT_EQ(imax(2, -1), 2);
}

TEST(DxfMatrices, RotationsTurnRowVectorsClockwise) {
  const double c = std::cos(std::numbers::pi / 2), s = std::sin(std::numbers::pi / 2);
  ExpectPoint(TransformPoint(ZRotateMatrix(c, s), WCS_X), 0, -1, 0);
  ExpectPoint(TransformPoint(ZRotateMatrix(c, -s), WCS_X), 0, 1, 0);
  ExpectPoint(TransformPoint(XRotateMatrix(c, s), WCS_Y), 0, 0, -1);
  ExpectPoint(TransformPoint(YRotateMatrix(c, s), WCS_Z), -1, 0, 0);
}

TEST(DxfMatrices, ProductAppliesTheLeftFirst) {
  const Matrix moveThenScale = MatrixMultiply(TranslateMatrix({1, 0, 0}), ScaleMatrix({2, 2, 2}));
  ExpectPoint(TransformPoint(moveThenScale, origin3D), 2, 0, 0);
  const Matrix scaleThenMove = MatrixMultiply(ScaleMatrix({2, 2, 2}), TranslateMatrix({1, 0, 0}));
  ExpectPoint(TransformPoint(scaleThenMove, origin3D), 1, 0, 0);
  ExpectPoint(TransformPoint(TranslateMatrix({1, 2, 3}), {1, 1, 1}), 2, 3, 4);
}

TEST(DxfMatrices, CreateTransformationCarriesObjectAxesIntoTheWorld) {
  // Object x along world y, object y along world −x, z up.
  const Matrix m = CreateTransformation({0, 1, 0}, {-1, 0, 0}, WCS_Z);
  ExpectPoint(TransformPoint(m, {2, 3, 4}), -3, 2, 4);
}

TEST(DxfMatrices, RotationAxisAboutZMatchesTheZRotation) {
  const double a = 0.3;
  const Matrix axis = RotationAxis(WCS_Z, a), z = ZRotateMatrix(std::cos(a), std::sin(a));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(axis[i][j], z[i][j], kEps) << i << "," << j;
  // A turn about x by a quarter carries y to z's negative side, as XRotateMatrix does.
  ExpectPoint(TransformPoint(RotationAxis(WCS_X, std::numbers::pi / 2), WCS_Y), 0, 0, -1);
}

TEST(DxfMatrices, UpdateTransformationsCombinesOwnFirst) {
  Matrix buffer;
  const Matrix own = TranslateMatrix({1, 0, 0}), outer = ScaleMatrix({3, 3, 3});
  EXPECT_EQ(update_transformations(nullptr, nullptr, buffer), nullptr);
  EXPECT_EQ(update_transformations(&own, nullptr, buffer), &own);
  EXPECT_EQ(update_transformations(nullptr, &outer, buffer), &outer);
  const pMatrix both = update_transformations(&own, &outer, buffer);
  EXPECT_EQ(both, &buffer);
  ExpectPoint(TransformPoint(*both, origin3D), 3, 0, 0);
}

TEST(DxfNumbers, FloatOutTable) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.000"},
      {1234.5, "1234.500"},
      {-3, "-3.000"},
      {2.0005, "2.001"},   // 2.0005 is stored a little above the half
      {-0.0001, "0.000"},  // nothing left of it, no sign either
      {4567890.1234, "4567890.123"},
      {1234567890123.4567, "1234567890123.460"},  // 15 significant digits at most
      {1e20, "100000000000000000000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(float_out(c.value), c.text) << c.value;
  EXPECT_EQ(Point3DToStr({1, 2.5, -3}), "(1.000, 2.500, -3.000)");
}

// Below the limit of its 15 digits float_out writes what to_chars writes with 3 decimals, rounded
// from the exact binary value, halves to even, a zero without its sign: at the halves, on either
// side of them, and over many values of every size.
TEST(DxfNumbers, FloatOutRoundsAsToChars) {
  const auto reference = [](double d) {
    char text[kFloatOutRoom];
    std::string s(text, std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 3).ptr);
    return s == "-0.000" ? std::string("0.000") : s;
  };
  std::vector<double> values = {0.0625,
                                -0.0625,
                                0.1875,
                                1.0625,
                                2.5,
                                0.0005,
                                -0.0005,
                                0.0015,
                                1e12 - 0.0625,
                                999999999999.9995,
                                -999999999999.9995,
                                4503599627.3704961,
                                -0.0,
                                1e-300,
                                123.4565};
  for (const double half : {0.0005, 0.0625, 1.0005, 2.0015, 8500000.1235, 4567.8905}) {
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, 1e300));
    values.push_back(-std::nextafter(half, 1e300));
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-5, 12)(random));
    values.push_back((random() % 2 ? 1 : -1) * std::uniform_real_distribution<double>(0, magnitude)(random));
    // Values of whole thousandths and their halves, as coordinates often are.
    const auto thousandths = static_cast<double>(random() % 100000000000);
    values.push_back((thousandths + (random() % 2 ? 0.5 : 0)) / 1000);
  }
  int differing = 0;
  for (const double d : values)
    if (float_out(d) != reference(d) && ++differing <= 10) ADD_FAILURE() << std::hexfloat << d << ": " << float_out(d);
  EXPECT_EQ(0, differing);
}

TEST(DxfNumbers, DefaultRealTextTable) {
  EXPECT_EQ(default_real_text(1), " 1.00000000000000E+0000");
  EXPECT_EQ(default_real_text(0), " 0.00000000000000E+0000");
  EXPECT_EQ(default_real_text(-12.5), "-1.25000000000000E+0001");
  EXPECT_EQ(default_real_text(1e-300), " 1.00000000000000E-0300");
  EXPECT_EQ(BoolToStr(true), "TRUE");
  EXPECT_EQ(BoolToStr(false), "FALSE");
}

}  // namespace dxf_utils_test
}  // namespace drawlink
