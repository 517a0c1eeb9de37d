// Compares a point with its expected coordinates, each within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "drawlink/dxf_utils.h"

namespace drawlink {

inline void ExpectPoint(const Point3D& p, double x, double y, double z, double eps = 1e-9) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

}  // namespace drawlink
