// Space geometry: vectors, segments, boxes, planes, and space polylines with their record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "planemath/constants.h"
#include "planemath/hom_pnt.h"
#include "planemath/math_error.h"
#include "planemath/space_box.h"
#include "planemath/space_geometry.h"
#include "planemath/spc_polygon.h"
#include "planemath/spc_polyline.h"
#include "planemath/tests/test_support.h"

namespace space_test {

using planemath::kPi;

void ExpectVector(const SpacePnt_cl& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.X(), x, tol);
  EXPECT_NEAR(v.Y(), y, tol);
  EXPECT_NEAR(v.Z(), z, tol);
}

TEST(SpaceVector, ProductsNormsAndPerpendiculars) {
  SpaceVct_cl x(1, 0, 0), y(0, 1, 0);
  ExpectVector(x * y, 0, 0, 1);
  SpaceVct_cl v(1, 0, 0);
  v *= y;
  ExpectVector(v, 0, 0, 1);
  SpaceVct_cl w(3, 0, 4);
  EXPECT_DOUBLE_EQ(w.NXMU_Size(), 5);
  w.NXMU_Norm();
  ExpectVector(w, 0.6, 0, 0.8);
  ExpectCode(planemath::kErrDegenerate, [] { SpaceVct_cl(0, 0, 0.0001).NXMU_Norm(); });
  EXPECT_DOUBLE_EQ(SpaceVct_cl(3, 0, 4).NXMU_CrProductSize(SpaceVct_cl(0, 2, 0)), 10);

  struct Case {
    SpaceVct_cl v;
    double x, y, z;
  } perpendiculars[] = {{SpaceVct_cl(0, 0, 5), 1, 0, 0},
                        {SpaceVct_cl(2, 4, 0), -2, 1, 0},
                        {SpaceVct_cl(0, 3, 6), 0, -2, 1}};
  for (const Case& c : perpendiculars) {
    SpaceVct_cl p;
    p.NXMU_PerpendicularVct(c.v);
    ExpectVector(p, c.x, c.y, c.z);
    EXPECT_NEAR(p.NXMU_ScaleProduct(c.v), 0, 1e-12);
  }
  ExpectCode(planemath::kErrBadInput,
             [] { SpaceVct_cl().NXMU_PerpendicularVct(SpaceVct_cl(0, 0, 0)); });
}

TEST(SpaceVector, DivisionAcceptsNegativeDivisors) {
  SpaceVct_cl v(2, 4, 6);
  ExpectVector(v / -2, -1, -2, -3);
  ExpectCode(planemath::kErrDegenerate, [] { SpaceVct_cl(1, 1, 1) / 0.0005; });
  ExpectCode(planemath::kErrDegenerate, [] { SpaceVct_cl(1, 1, 1) / -0.0005; });
}

TEST(SpaceVector, AngleHalfAndAllRound) {
  const SpaceVct_cl x(1, 0, 0), y(0, 1, 0);
  struct Case {
    bool allRound;
    SpaceVct_cl reference;
    double angle;
  } cases[] = {
      {false, SpaceVct_cl(0, 0, 1), kPi / 2},
      {true, SpaceVct_cl(0, 0, -1), kPi / 2},
      {true, SpaceVct_cl(0, 0, 1), 3 * kPi / 2},
  };
  for (const Case& c : cases) {
    double angle = 0;
    x.NXMU_Angle(y, c.allRound, c.reference, angle);
    EXPECT_NEAR(angle, c.angle, 1e-12);
  }
  double angle = 0;
  x.NXMU_Angle(SpaceVct_cl(-2, 0, 0), true, SpaceVct_cl(0, 0, 1), angle);
  EXPECT_NEAR(angle, kPi, 1e-12) << "half a turn has no side";
  ExpectCode(planemath::kErrDegenerate, [&] { x.NXMU_Angle(SpaceVct_cl(), false, y, angle); });
}

TEST(SpaceVector, TurnsWithTheMatrixWithoutTranslation) {
  TrMatrix44_cl m;
  m.NXMU_ZRotate(kPi / 2, true);
  m.NXMU_Translate(100, 200, 300, false);
  SpaceVct_cl v(1, 0, 0);
  v *= m;
  ExpectVector(v, 0, 1, 0);
  const SpacePnt_cl p = SpacePnt_cl(1, 0, 0, 0.5) * m;
  ExpectVector(p, 100, 201, 300);
  EXPECT_DOUBLE_EQ(p.Precision(), 0.001);
}

TEST(SpaceSegment, FootOfThePerpendicular) {
  const SpaceSgm_cl sgm(SpacePnt_cl(0, 0, 0), SpacePnt_cl(10, 0, 0));
  const SpaceLine_cl line(SpacePnt_cl(0, 0, 0), SpacePnt_cl(10, 0, 0));
  struct Case {
    SpacePnt_cl point;
    bool onLine;
    double x, distance;
  } cases[] = {
      {SpacePnt_cl(5, 3, 4), false, 5, 5},
      {SpacePnt_cl(-3, 0, 4), false, 0, 5},
      {SpacePnt_cl(13, 4, 0), false, 10, 5},
      {SpacePnt_cl(-3, 0, 4), true, -3, 4},
  };
  for (const Case& c : cases) {
    SpacePnt_cl foot;
    double distance = 0;
    if (c.onLine)
      line.NXMU_PntDist(c.point, foot, distance);
    else
      sgm.NXMU_PntDist(c.point, foot, distance);
    ExpectVector(foot, c.x, 0, 0);
    EXPECT_DOUBLE_EQ(distance, c.distance);
  }
  SpacePnt_cl foot;
  double distance;
  ExpectCode(planemath::kErrDegenerate, [&] {
    SpaceSgm_cl(SpacePnt_cl(1, 1, 1), SpacePnt_cl(1, 1, 1))
        .NXMU_PntDist(SpacePnt_cl(), foot, distance);
  });
}

TEST(SpaceBox, OfAPointAndOfAPolyline) {
  const SpaceBox_cl around(SpacePnt_cl(1, 2, 3, 0.001));
  ExpectVector(around.Min(), 0.999, 1.999, 2.999);
  ExpectVector(around.Max(), 1.001, 2.001, 3.001);
  SpacePnt_clArr points;
  points.Add(SpacePnt_cl(2, 3, -1));
  points.Add(SpacePnt_cl(-1, 5, 4));
  points.Add(SpacePnt_cl(4, -2, 0));
  SpaceBox_cl box(points, 0.001);
  ExpectVector(box.Min(), -1, -2, -1);
  ExpectVector(box.Max(), 4, 5, 4);
  box.NXMU_SetH(10);
  box.NXMU_SetX(-7);
  ExpectVector(box.Min(), -7, -2, -1);
  ExpectVector(box.Max(), 4, 5, 10);
}

TEST(SpacePlane, DistanceAndLineCrossing) {
  const Plane_cl plane(SpacePnt_cl(0, 0, 1), SpacePnt_cl(1, 0, 1), SpacePnt_cl(0, 1, 1));
  ExpectVector(plane.NXMU_Normal(), 0, 0, 1);
  EXPECT_DOUBLE_EQ(plane.D(), -1);
  EXPECT_DOUBLE_EQ(plane.NXMU_PntDist(SpacePnt_cl(5, 5, 3)), 2);
  struct Case {
    SpacePnt_cl start;
    SpaceVct_cl direction;
    int flag;
    double t;
  } cases[] = {
      {SpacePnt_cl(0, 0, 0), SpaceVct_cl(0, 0, 1), 0, 1},
      {SpacePnt_cl(0, 0, 0), SpaceVct_cl(1, 0, 0), 1, 0},
      {SpacePnt_cl(0, 0, 1), SpaceVct_cl(1, 0, 0), -1, 0},
      {SpacePnt_cl(2, 3, 1), SpaceVct_cl(0, 1, 5), 0, 0},
  };
  for (const Case& c : cases) {
    SpacePnt_cl point;
    int flag = 9;
    double t = 0;
    plane.NXMU_LineInters(c.start, c.direction, point, flag, t);
    EXPECT_EQ(flag, c.flag);
    if (flag != 0) continue;
    EXPECT_DOUBLE_EQ(t, c.t);
    EXPECT_NEAR(point.Z(), 1, 1e-12);
  }
}

SpacePnt_clArr Line(int32_t count) {
  SpacePnt_clArr points(count);
  for (int32_t i = 0; i < count; ++i) points.Add(SpacePnt_cl(i, (i % 2) * 5.0, i * 0.5));
  return points;
}

TEST(SpacePolyline, LimitIsWhatTheRecordCanCount) {
  EXPECT_EQ(SpcPolyline_cl(Line(2000)).NXMU_GetNumPnts(), 2000) << "no limit of 1999";
  EXPECT_EQ(SpcPolyline_cl(Line(SpcPolyline_cl::kMaxPoints)).NXMU_GetNumPnts(),
            SpcPolyline_cl::kMaxPoints);
  ExpectCode(planemath::kErrTooManyPoints,
             [] { SpcPolyline_cl line(Line(SpcPolyline_cl::kMaxPoints + 1)); });
  ExpectCode(planemath::kErrTooManyPoints, [] { SpcPolyline_cl line(70000, 1, 0.001, 0.001); });
  ExpectCode(planemath::kErrBadInput, [] { SpcPolyline_cl line(Line(1)); });
  SpcPolyline_cl full(Line(SpcPolyline_cl::kMaxPoints));
  ExpectCode(planemath::kErrTooManyPoints, [&] { full.NXMU_Add(SpacePnt_cl()); });
}

TEST(SpacePolyline, RecordRoundTripAndCleaning) {
  SpcPolyline_cl source(0, 1, 0.001, 0.001);
  for (const SpacePnt_cl& p : {SpacePnt_cl(0, 0, 0), SpacePnt_cl(0.0005, 0, 0),
                               SpacePnt_cl(1, 0, 0), SpacePnt_cl(2, 0, 0), SpacePnt_cl(2, 3, 4)})
    source.NXMU_Add(p);
  SpcPolyline_st* record = nullptr;
  source.NXMU_InStruct(record);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->count, 5);
  EXPECT_DOUBLE_EQ(record->Points()[4].z, 4);
  const SpcPolyline_cl clean(record, 0.001, 0.001);
  std::free(record);
  ASSERT_EQ(clean.NXMU_GetNumPnts(), 3) << "a coincident and a colinear vertex dropped";
  ExpectVector(clean[0], 0.0005, 0, 0);
  ExpectVector(clean[1], 2, 0, 0);
  ExpectVector(clean[2], 2, 3, 4);
  EXPECT_DOUBLE_EQ(clean.NXMU_Length(), 1.9995 + 5);
}

TEST(SpacePolyline, ClosedRingStaysClosedWhenItsStartIsDropped) {
  // The ring starts in the middle of its bottom edge.
  SpcPolygon_cl ring(0, 1, 0.001, 0.001);
  for (const SpacePnt_cl& p : {SpacePnt_cl(5, 0, 1), SpacePnt_cl(10, 0, 1), SpacePnt_cl(10, 10, 1),
                               SpacePnt_cl(0, 10, 1), SpacePnt_cl(0, 0, 1)})
    ring.NXMU_Add(p);
  ring.NXMU_Cls();
  ASSERT_EQ(ring.NXMU_GetNumPnts(), 6);
  ring.NXMU_ExclColinearPnts();
  ASSERT_EQ(ring.NXMU_GetNumPnts(), 5);
  ExpectVector(ring[0], 10, 0, 1);
  ExpectVector(ring[4], 10, 0, 1);
}

TEST(SpacePolyline, OperatorsAndSmoothing) {
  SpcPolyline_cl a(Line(3)), b(Line(3));
  EXPECT_TRUE(a == b);
  ~b;
  EXPECT_FALSE(a == b);
  a += b;
  EXPECT_EQ(a.NXMU_GetNumPnts(), 6) << "appended without exclusions";

  SpcPolyline_cl path(0, 1, 0.001, 0.001);
  for (const SpacePnt_cl& p : {SpacePnt_cl(0, 0, 0), SpacePnt_cl(10, 0, 0), SpacePnt_cl(10, 0, 10)})
    path.NXMU_Add(p);
  path.NXMU_Interpolate(1);
  ASSERT_EQ(path.NXMU_GetNumPnts(), 19);
  ExpectVector(path[9], 10, 0, 0);
  ExpectVector(path[18], 10, 0, 10);
  for (int32_t i = 0; i < 19; ++i)
    EXPECT_NEAR(path[i].Y(), 0, 1e-12) << "the curve stays in its plane";
  SpcPolyline_cl tooFine(path);
  ExpectCode(planemath::kErrTooManyPoints, [&] { tooFine.NXMU_Interpolate(1e-4); });

  TrMatrix44_cl shift;
  shift.NXMU_Translate(1, 2, 3, true);
  path *= shift;
  ExpectVector(path[18], 11, 2, 13);
}

TEST(HomogeneousPoint, SwapExchangesAllFields) {
  HomPnt_cl a(1, 2, 3, 4, 0.1), b(5, 6, 7, 8, 0.2);
  a.NXMU_Swap(b);
  EXPECT_DOUBLE_EQ(a.W(), 8);
  EXPECT_DOUBLE_EQ(a.Z(), 7);
  EXPECT_DOUBLE_EQ(a.Precision(), 0.2);
  EXPECT_DOUBLE_EQ(b.X(), 1);
  EXPECT_DOUBLE_EQ(b.W(), 4);
  EXPECT_DOUBLE_EQ(a.NXMU_Dist(b), std::sqrt(48.0));
}

}  // namespace space_test
