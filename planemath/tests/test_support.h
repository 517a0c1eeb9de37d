// Helpers shared by the geometry tests: point lists from literals and checks of raised codes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <vector>

#include "planemath/plane_types.h"
#include "utils/exception.h"

inline PlanePnt_stArr Points(std::initializer_list<PlanePnt_st> points) {
  PlanePnt_stArr list;
  for (const PlanePnt_st& p : points) list.Add(p);
  return list;
}

inline std::vector<PlanePnt_st> Vector(const PlanePnt_stArr& list) {
  return std::vector<PlanePnt_st>(list.begin(), list.end());
}

// Runs f and expects it to raise the library's exception with the code.
template <typename F>
void ExpectCode(int code, F f) {
  try {
    f();
    ADD_FAILURE() << "no error raised, expected " << code;
  } catch (const Exception& e) {
    EXPECT_EQ(e.HelpContext(), code) << e.what();
  }
}

// Both coordinates within the tolerance; a failure names the point.
inline ::testing::AssertionResult PntNear(const PlanePnt_st& p, double x, double y, double tol) {
  if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::setprecision(17) << "(" << p.x << ", " << p.y << ") is not within " << tol
         << " of (" << x << ", " << y << ")";
}

#define EXPECT_PNT_NEAR(actual, ex, ey, tol) EXPECT_TRUE(PntNear((actual), (ex), (ey), (tol)))
