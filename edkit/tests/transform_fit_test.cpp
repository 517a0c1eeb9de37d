// The control-point fit, the dialog's enabling rules and the two files of a transformation: fits
// against exact cases, the errors of a known misfit, golden report and matrix files, a round trip
// that keeps national-grid points in place, and matrix files that are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "edkit/transform/control_point_fit.h"
#include "edkit/transform/transform_files.h"
#include "planemath/plane_geometry.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace transform_fit_test {

using namespace control_points;
using transform_files::kBadMatrixFile;

// National grid coordinates: large numbers on which a coarse matrix term moves points by metres.
constexpr double X0 = 8500000.0, Y0 = 4500000.0;

TUPoint Apply(const TMatrix9& m, const TUPoint& p) {
  return {p.x * m[0] + p.y * m[3] + m[6], p.x * m[1] + p.y * m[4] + m[7]};
}

void ExpectMatrix(const TMatrix9& got, const TMatrix9& want, double eps) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], eps) << "element " << i;
}

struct FitCase {
  const char* name;
  TFitKind kind;
  TMatrix9 exact;  // the map the targets were made by
  std::vector<TUPoint> sources;
  std::vector<bool> used;
  int usedCount;
};

TEST(ControlPointFit, ExactPairsGiveTheirMatrixAndNoResiduals) {
  const double a = 0.3, s = 1.00002;
  const TMatrix9 aphine{1.5, 0.25, 0, -0.125, 2.0, 0, 100.5, -200.75, 1};
  const TMatrix9 helmert{s * std::cos(a), s * std::sin(a), 0, -s * std::sin(a), s * std::cos(a), 0, 1234.5, -987.25, 1};
  const std::vector<TUPoint> three{{X0, Y0}, {X0 + 500, Y0}, {X0, Y0 + 400}};
  const std::vector<TUPoint> five{{X0, Y0}, {X0 + 500, Y0}, {X0, Y0 + 400}, {X0 + 500, Y0 + 400}, {X0 + 250, Y0 + 90}};
  const FitCase cases[] = {
      {"affine, three pairs", kAphine, aphine, three, {true, true, true}, 3},
      {"affine, five pairs", kAphine, aphine, five, {true, true, true, true, true}, 5},
      {"helmert, rotation and shift", kHelmert, helmert, five, {true, true, true, true, true}, 5},
      {"affine, a wrong pair switched off", kAphine, aphine, five, {true, true, false, true, true}, 4},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TUPoint> targets;
    for (const TUPoint& p : c.sources) targets.push_back(Apply(c.exact, p));
    // The pair switched off is wrong by metres: it must neither pull the fit nor show a residual.
    for (std::size_t i = 0; i < c.used.size(); ++i)
      if (!c.used[i]) targets[i].x += 7;
    TMatrix9 m = kIdentity;
    const TFitResult r = Fit(c.sources, targets, c.used, c.kind, m);
    EXPECT_EQ(r.used, c.usedCount);
    EXPECT_TRUE(r.Fitted());
    // The shift of a fit at the national grid is the difference of millions of metres: its last
    // digits are round-off, which the points below show to be harmless.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], c.exact[i], 1e-9) << "element " << i;
    for (int i = 6; i < 9; ++i) EXPECT_NEAR(m[i], c.exact[i], 1e-5) << "element " << i;
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
      EXPECT_NEAR(r.computed[i].x, targets[i].x, 1e-6) << i;
      EXPECT_NEAR(r.computed[i].y, targets[i].y, 1e-6) << i;
      EXPECT_NEAR(std::hypot(r.residuals[i].x, r.residuals[i].y), 0, 1e-6) << i;
    }
    EXPECT_NEAR(r.errorTotal, 0, 1e-6);
  }
}

TEST(ControlPointFit, AMisfitCornerSpreadsAQuarterOfItsErrorToEveryPair) {
  // A unit square whose last corner is d off in y: the best affine fit leaves d/4 on each corner.
  constexpr double d = 0.8, side = 100;
  const std::vector<TUPoint> sources{{X0, Y0}, {X0 + side, Y0}, {X0, Y0 + side}, {X0 + side, Y0 + side}};
  std::vector<TUPoint> targets = sources;
  targets[3].y += d;
  TMatrix9 m = kIdentity;
  const TFitResult r = Fit(sources, targets, {true, true, true, true}, kAphine, m);
  const double expected[] = {-d / 4, d / 4, d / 4, -d / 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.residuals[i].x, 0, 1e-7) << i;
    EXPECT_NEAR(r.residuals[i].y, expected[i], 1e-7) << i;
  }
  EXPECT_NEAR(r.errorX, 0, 1e-7);
  EXPECT_NEAR(r.errorY, d / 4, 1e-7);
  EXPECT_NEAR(r.errorTotal, d / 4, 1e-7);
}

TEST(ControlPointFit, FewerThanThreeUsedPairsLeaveTheMatrixAndShowTheTargets) {
  const std::vector<TUPoint> sources{{0, 0}, {10, 0}, {0, 10}};
  const std::vector<TUPoint> targets{{5, 5}, {15, 5}, {5, 16}};
  const TMatrix9 loaded{2, 0, 0, 0, 2, 0, 3, 4, 1};
  TMatrix9 m = loaded;
  const TFitResult r = Fit(sources, targets, {true, false, true}, kHelmert, m);
  EXPECT_FALSE(r.Fitted());
  EXPECT_EQ(r.used, 2);
  ExpectMatrix(m, loaded, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.computed[i].x, targets[i].x);
    EXPECT_EQ(r.computed[i].y, targets[i].y);
    EXPECT_EQ(r.residuals[i].x, 0);
    EXPECT_EQ(r.residuals[i].y, 0);
  }
  EXPECT_EQ(r.errorTotal, 0);
}

TEST(ControlPointFit, PointsThatFixNoTransformationAreToldInWordsAndLeaveTheMatrix) {
  const std::vector<TUPoint> collinear{{X0, Y0}, {X0 + 100, Y0 + 50}, {X0 + 300, Y0 + 150}};
  const std::vector<TUPoint> same(3, TUPoint{X0, Y0});
  const struct Case {
    const char* name;
    TFitKind kind;
    std::vector<TUPoint> sources;
    const char* told;
  } cases[] = {
      {"affine, three points on one line", kAphine, collinear, kPointsOnOneLine},
      {"affine, one point three times", kAphine, same, kPointsOnOneLine},
      {"helmert, one point three times", kHelmert, same, kPointsCoincide},
  };
  const TMatrix9 loaded{2, 0, 0, 0, 2, 0, 3, 4, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TUPoint> targets;
    for (const TUPoint& p : c.sources) targets.push_back({p.x + 10, p.y - 20});
    TMatrix9 m = loaded;
    try {
      Fit(c.sources, targets, {true, true, true}, c.kind, m);
      ADD_FAILURE() << "fitted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.told);
    }
    ExpectMatrix(m, loaded, 0);
  }
  // On one line, two points apart: the Helmert fit needs no more.
  TMatrix9 m = loaded;
  std::vector<TUPoint> shifted;
  for (const TUPoint& p : collinear) shifted.push_back({p.x + 10, p.y - 20});
  EXPECT_NEAR(Fit(collinear, shifted, {true, true, true}, kHelmert, m).errorTotal, 0, 1e-6);
  ExpectMatrix(m, {1, 0, 0, 0, 1, 0, 10, -20, 1}, 1e-5);
}

TEST(ControlPointFit, EnablingFollowsPointsFitAndLoadedMatrix) {
  struct Case {
    bool hasPoints, fitted, loaded;
    TEnabling want;  // ok, saveReport, loadMatrix, saveMatrix, kindGroup, areaGroup
  } cases[] = {
      {false, false, false, {false, false, true, false, false, false}},
      {false, false, true, {true, false, true, true, true, true}},
      {true, true, false, {true, true, false, true, true, true}},
      {true, false, false, {false, false, false, true, true, true}},
      {true, false, true, {false, false, false, true, true, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Enabling(c.hasPoints, c.fitted, c.loaded), c.want) << c.hasPoints << c.fitted << c.loaded;
}

TEST(TransformTexts, FixedTextsRoundToTheirDigitsAndDropTheSignOfZero) {
  struct Case {
    double value;
    int digits, decimals;
    const char* want;
  } cases[] = {
      {4512345.6789, 12, 3, "4512345.679"}, {-0.004, 6, 2, "0.00"}, {0.005, 6, 2, "0.01"},
      {12345.678, 6, 2, "12345.70"},        {0, 6, 3, "0.000"},     {-1.25, 12, 3, "-1.250"},
  };
  for (const Case& c : cases) EXPECT_EQ(transform_files::FixedText(c.value, c.digits, c.decimals), c.want) << c.value;
}

TEST(TransformTexts, GridRowsShowXAsTheNorthingAndRasterPointsInWholePixels) {
  const TUPoint source{120.5, -30.5}, target{4500101, 8500201}, computed{4500100.99, 8500201.01};
  const TUPoint residual{-0.01, 0.01};
  using Row = transform_files::TGridRow;
  EXPECT_EQ(transform_files::GridRow(2, source, target, computed, residual, false),
            (Row{"2", "121", "-31", "8500201.000", "4500101.000", "8500201.010", "4500100.990", "0.01", "-0.01"}));
  EXPECT_EQ(
      transform_files::GridRow(2, source, target, computed, residual, true),
      (Row{"2", "-30.500", "120.500", "8500201.000", "4500101.000", "8500201.010", "4500100.990", "0.01", "-0.01"}));
}

TEST(TransformFiles, TheReportIsWindows1251WithCrLfAndAllThreeMatrixRows) {
  transform_files::TReport report;
  report.kind = kAphine;
  report.vectorMode = false;
  report.usedRows = {{"1", "121", "-31", "8500201.000", "4500101.000", "8500201.010", "4500100.990", "0.01", "-0.01"},
                     {"3", "1234567", "5", "123456789012.345", "1.000", "2.000", "3.000", "0.00", "0.00"}};
  report.total = "0.014";
  report.errorX = "0.010";
  report.errorY = "0.010";
  report.matrix = {1.5, 0.25, 0, -0.125, 2, 0, 100.5, -200.75, 1};
  const std::string bytes = transform_files::ReportBytes(report);
  // "Трансформация: Афинна" in the code page, as bytes.
  EXPECT_EQ(bytes.substr(0, 23), "\xD2\xF0\xE0\xED\xF1\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF: \xC0\xF4\xE8\xED\xED\xE0\r\n");
  const std::string want =
      "Трансформация: Афинна\r\n"
      " Но   Раст.Х   Раст.У        Геодез.Х        Геодез.У        Трансф.Х        Трансф.У         ГрешкаХ    "
      "     ГрешкаУ\r\n"
      "  1      121      -31     8500201.000     4500101.000     8500201.010     4500100.990            0.01      "
      "     -0.01\r\n"
      // Each text is cut to its longest part: six characters of a pixel, twelve of a coordinate.
      "  3   123456        5    123456789012           1.000           2.000           3.000            0.00      "
      "      0.00\r\n"
      "Средно квадратична грешка:   Обща:    0.014    По Х: 0.010  По У: 0.010\r\n"
      "\r\n"
      "\r\n"
      "Трансформационни коефициенти:\r\n"
      "   A11=1.500000  A12=0.250000  A13=0.000000\r\n"
      "   A21=-0.125000  A22=2.000000  A23=0.000000\r\n"
      "   A31=100.500000  A32=-200.750000  A33=1.000000\r\n";
  EXPECT_EQ(bytes, cp1251::encode(want));

  report.kind = kHelmert;
  report.vectorMode = true;
  report.usedRows.resize(1);
  report.usedRows[0][1] = "8500200.250";
  const std::string vector = cp1251::decode(transform_files::ReportBytes(report));
  EXPECT_EQ(vector.substr(0, vector.find("\r\n", vector.find("\r\n", vector.find("\r\n") + 2) + 2) + 2),
            "Трансформация: Хелмерт\r\n"
            " Но   Стар Гео.Х   Стар Гео.У        Геодез.Х        Геодез.У        Трансф.Х        Трансф.У    "
            "     ГрешкаХ         ГрешкаУ\r\n"
            "  1     8500200.250             -31     8500201.000     4500101.000     8500201.010     4500100.990"
            "            0.01           -0.01\r\n");
}

TEST(TransformFiles, TheMatrixFileHoldsBothMatricesWithElevenDecimals) {
  const TMatrix9 aphine{1.5, 0.25, 0, -0.125, 2, 0, 100.5, -200.75, 1};
  const TMatrix9 helmert{
      0.955336489125606, 0.295520206661340, 0, -0.295520206661340, 0.955336489125606, 0, 1234.5, -987.25, 1};
  EXPECT_EQ(transform_files::MatrixFileBytes(aphine, helmert),
            cp1251::encode("Афинна:\r\n"
                           "1.50000000000 0.25000000000 0.00000000000\r\n"
                           "-0.12500000000 2.00000000000 0.00000000000\r\n"
                           "100.50000000000 -200.75000000000 1.00000000000\r\n"
                           "Хелмерт:\r\n"
                           "0.95533648913 0.29552020666 0.00000000000\r\n"
                           "-0.29552020666 0.95533648913 0.00000000000\r\n"
                           "1234.50000000000 -987.25000000000 1.00000000000\r\n"));
}

TEST(TransformFiles, AMatrixReadBackMovesNationalGridPointsWithinATenthOfAMillimetre) {
  // A Helmert matrix fitted at the national grid: turned and shifted by millions of metres.
  const double a = 0.0123456789, s = 0.99987654321;
  const TMatrix9 helmert{s * std::cos(a),  s * std::sin(a),  0, -s * std::sin(a), s * std::cos(a), 0,
                         -52341.123456789, 104857.987654321, 1};
  const TMatrix9 aphine{1.000123456789, 0.000987654321, 0, -0.000876543219, 0.999876543211, 0,
                        12.3456789,     -9.87654321,    1};
  TMatrix9 readAphine{}, readHelmert{};
  transform_files::ReadMatrixFile(transform_files::MatrixFileBytes(aphine, helmert), readAphine, readHelmert);
  for (const TUPoint p : {TUPoint{X0, Y0}, TUPoint{X0 + 20000, Y0 - 15000}, TUPoint{X0 - 9000, Y0 + 30000}}) {
    for (const auto& [original, read] : {std::pair{aphine, readAphine}, std::pair{helmert, readHelmert}}) {
      const TUPoint want = Apply(original, p), got = Apply(read, p);
      EXPECT_LT(std::hypot(got.x - want.x, got.y - want.y), 1e-4);
    }
  }
  // Lines after the eighth and the texts of the title lines do not matter; LF alone ends a line too.
  TMatrix9 again{};
  transform_files::ReadMatrixFile("x\n2 0 0\n0 2 0\n1 1 1\ny\n1 0 0\n0 1 0\n5 6 1\nmore\nlines\n", again, readHelmert);
  ExpectMatrix(again, {2, 0, 0, 0, 2, 0, 1, 1, 1}, 0);
  ExpectMatrix(readHelmert, {1, 0, 0, 0, 1, 0, 5, 6, 1}, 0);
}

TEST(TransformFiles, BadMatrixFilesAreRefusedAndChangeNothing) {
  const std::string good = "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"seven lines", "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n"},
      {"empty", ""},
      {"a number missing", "A:\r\n1 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"a bad number", "A:\r\n1 0 0\r\n0 1x 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"a comma", "A:\r\n1 0 0\r\n0 1,5 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"not a number", "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 nan 0\r\n0 0 1\r\n"},
      {"four numbers", "A:\r\n1 0 0 7\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"an empty row", "A:\r\n\r\n0 1 0\r\n0 0 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"a singular affine matrix", "A:\r\n1 2 0\r\n2 4 0\r\n5 5 1\r\nH:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n"},
      {"a singular helmert matrix", "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n0 0 0\r\n0 0 0\r\n0 0 1\r\n"},
      {"a singular matrix too large for its determinant",
       "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n1e200 1e200 0\r\n1e200 1e200 0\r\n0 0 1\r\n"},
      // Equal first and third rows: with the large element the products do not cancel in doubles.
      {"a singular matrix with one very large element",
       "A:\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\nH:\r\n0 3 1e17\r\n0.3 0 0\r\n0 3 1e17\r\n"},
  };
  const TMatrix9 kept{3, 0, 0, 0, 3, 0, 9, 9, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMatrix9 aphine = kept, helmert = kept;
    try {
      transform_files::ReadMatrixFile(c.bytes, aphine, helmert);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), kBadMatrixFile);
    }
    ExpectMatrix(aphine, kept, 0);
    ExpectMatrix(helmert, kept, 0);
  }
  TMatrix9 aphine{}, helmert{};
  EXPECT_NO_THROW(transform_files::ReadMatrixFile(good, aphine, helmert));
}

}  // namespace transform_fit_test
