// Cubic Hermite smoothing of vertex lists.
#include "planemath/hermite_curve.h"

#include <cmath>

namespace planemath::hermite {

namespace {
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
// Length of the cross product: zero when the two differences are parallel or one of them is zero,
// which is how Slope recognises a straight stretch.
double CrossSize(const Vec3& a, const Vec3& b) {
  const double x = a.y * b.z - a.z * b.y, y = a.z * b.x - a.x * b.z, z = a.x * b.y - a.y * b.x;
  return std::sqrt(x * x + y * y + z * z);
}
}  // namespace

// h00 and h01 weight the end points and sum to 1; h10 and h11 weight the end tangents and vanish
// at both ends. At t = 0.5 the values are 0.5, 0.5, 0.125 and -0.125.
void Basis(double t, double& h00, double& h01, double& h10, double& h11) {
  const double t2 = t * t, t3 = t2 * t;
  h00 = 2 * t3 - 3 * t2 + 1;
  h01 = 3 * t2 - 2 * t3;
  h10 = t3 - 2 * t2 + t;
  h11 = t3 - t2;
}

Vec3 Slope(const Vec3& m1, const Vec3& m2, const Vec3& m3, const Vec3& m4, double e) {
  const double w1 = CrossSize(m1, m2), w2 = CrossSize(m3, m4);
  // Both sides straight: the mean is used, which also avoids dividing by a zero sum of weights.
  if (w1 < e && w2 < e) return Scale(Add(m2, m3), 0.5);
  if (w1 < e) return m2;
  if (w2 < e) return m3;
  // The bend before the vertex pulls the tangent toward m3, the bend after it toward m2. Weights
  // w1 = 1 and w2 = 3 give 0.75 m2 + 0.25 m3, so the straighter side dominates.
  return Add(m2, Scale(Sub(m3, m2), w1 / (w1 + w2)));
}

std::vector<Vec3> Tangents(const Vec3* v, int32_t count, bool closed, double e) {
  const int32_t n = count - 1;
  // s[j + 2] is the difference of segment j, for j = -2 ... n + 1.
  std::vector<Vec3> s(static_cast<size_t>(n) + 4);
  for (int32_t j = 0; j < n; ++j) s[j + 2] = Sub(v[j + 1], v[j]);
  if (closed) {
    // The last vertex repeats the first, so the segments before vertex 0 are the final two.
    // Tangents 0 and n then get the same four differences and the curve closes without a kink.
    s[0] = s[n];
    s[1] = s[n + 1];
    s[n + 2] = s[2];
    s[n + 3] = s[3];
  } else {
    // The inner extension comes first because the outer one is computed from it. Differences 1, 3
    // at the start extend backwards to -1 and then -3.
    s[1] = Sub(Scale(s[2], 2), s[3]);
    s[0] = Sub(Scale(s[1], 2), s[2]);
    s[n + 2] = Sub(Scale(s[n + 1], 2), s[n]);
    s[n + 3] = Sub(Scale(s[n + 2], 2), s[n + 1]);
  }
  std::vector<Vec3> tangents(static_cast<size_t>(n) + 1);
  for (int32_t k = 0; k <= n; ++k) tangents[k] = Slope(s[k], s[k + 1], s[k + 2], s[k + 3], e);
  return tangents;
}

void AppendSegment(const Vec3& p0, const Vec3& p1, const Vec3& t0, const Vec3& t1,
                   const double* h00s, const double* h01s, const double* h10s, const double* h11s,
                   int32_t inner, std::vector<Vec3>& out) {
  // Consecutive segments share a vertex, so p0 is written just for the first segment.
  if (out.empty()) out.push_back(p0);
  for (int32_t i = 0; i < inner; ++i)
    out.push_back(Add(Add(Scale(p0, h00s[i]), Scale(p1, h01s[i])),
                      Add(Scale(t0, h10s[i]), Scale(t1, h11s[i]))));
  // The end vertex is copied rather than evaluated, so the curve meets it exactly.
  out.push_back(p1);
}

std::vector<Vec3> Smooth(const std::vector<Vec3>& vertices, bool closed, int32_t parts, double e) {
  const int32_t n = static_cast<int32_t>(vertices.size()) - 1;
  // `parts` must be at least 2, since a negative count would become a huge vector size. With 5
  // parts, t is 0.25, 0.5 and 0.75, and three segments yield 3 * 4 + 1 = 13 points.
  const int32_t inner = parts - 2;
  // Every segment uses the same parameters, so the basis is tabulated once.
  std::vector<double> h00(inner), h01(inner), h10(inner), h11(inner);
  for (int32_t i = 0; i < inner; ++i)
    Basis(double(i + 1) / (parts - 1), h00[i], h01[i], h10[i], h11[i]);
  const std::vector<Vec3> tangents = Tangents(vertices.data(), n + 1, closed, e);
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(n) * (parts - 1) + 1);
  for (int32_t k = 0; k < n; ++k)
    AppendSegment(vertices[k], vertices[k + 1], tangents[k], tangents[k + 1], h00.data(),
                  h01.data(), h10.data(), h11.data(), inner, out);
  return out;
}

}  // namespace planemath::hermite
