// The Hermite smoothing shared by the plane and the space polylines: tangents by the weighted
// slope rule and cubic Hermite segments through the vertices. The polylines convert their vertices
// to and from these three-coordinate points (z = 0 in the plane).
#pragma once

#include <cstdint>
#include <vector>

namespace planemath::hermite {

struct Vec3 {
  double x, y, z;
};

// The four Hermite basis values at t.
void Basis(double t, double& h00, double& h01, double& h10, double& h11);

// The tangent at a vertex from the two segment differences before it (m1, m2) and after it (m3,
// m4); e is the threshold under which a weight counts as zero.
Vec3 Slope(const Vec3& m1, const Vec3& m2, const Vec3& m3, const Vec3& m4, double e);

// The tangents at the vertices of a polyline of count vertices, its ends extended by wrapping
// (closed) or linearly.
std::vector<Vec3> Tangents(const Vec3* vertices, int32_t count, bool closed, double e);

// One segment: p0 (unless `out` already ends with it), the inner points of the basis tables and p1.
void AppendSegment(const Vec3& p0, const Vec3& p1, const Vec3& t0, const Vec3& t1,
                   const double* h00s, const double* h01s, const double* h10s, const double* h11s,
                   int32_t inner, std::vector<Vec3>& out);

// The smooth curve through the vertices with `parts` points per segment (its ends included).
std::vector<Vec3> Smooth(const std::vector<Vec3>& vertices, bool closed, int32_t parts, double e);

}  // namespace planemath::hermite
