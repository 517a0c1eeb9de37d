// The constructions of the input aids.
#include "edkit/input_aids/aid_geometry.h"

#include <cmath>

#include "planemath/plane_geometry.h"

namespace {

constexpr double kFullTurn = 2 * 3.14159265358979323846;
// Directions whose sines of the angle between them stay below this meet too far off to be of use.
constexpr double kMinIntersectionSine = 0.017;
// A triangle this flat is refused: its apex is not fixed by the two distances.
constexpr double kMaxTriangleCosine = 0.999;

const char* const kCoincident = "Първата и втората точка съвпадат. Трябва да зададете две точки, определящи права.";
const char* const kTooClose = "Първата и втората точка са твърде близо.";
const char* const kParallel = "Посочените ъгли са неподходящи за засичане на точка.";
const char* const kNoTriangle = "Двете точки и зададените разстояния не могат да формират триъгълник.";

// The clockwise turn by alpha grads as the counter-clockwise angle OrthoPoint's axes take.
double ClockwiseTurn(double alpha) { return kFullTurn - alpha * aid_geometry::kRadiansPerGrad; }

}  // namespace

TUPoint& OrthoPoint(TUPoint& result, const TUPoint& p1, const TUPoint& p2, double a, double o, double* length) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (dx == 0 && dy == 0) throw Exception(kCoincident);
  const double l = std::sqrt(dx * dx + dy * dy);
  if (l < aid_geometry::kMinBaseLength) throw Exception(kTooClose);
  if (length) *length = l;
  const TUPoint foot{p1.x + a / l * dx, p1.y + a / l * dy};
  result = TUPoint{foot.x - o / l * dy, foot.y + o / l * dx};
  return result;
}

namespace aid_geometry {

EParallelDirections::EParallelDirections() : Exception(kParallel) {}

bool DefinesLine(const TUPoint& p1, const TUPoint& p2) {
  return std::hypot(p2.x - p1.x, p2.y - p1.y) >= kMinBaseLength;
}

bool SamePoint(const TUPoint& a, const TUPoint& b) { return PlanePnt_cl::IsEqual(a, b, kSamePointTolerance); }

TUPoint TurnedPoint(const TUPoint& p1, const TUPoint& p2, double alpha, double s) {
  const double theta = ClockwiseTurn(alpha);
  TUPoint result{};
  return OrthoPoint(result, p1, p2, s * std::cos(theta), s * std::sin(theta));
}

TUPoint OffsetPoint(const TUPoint& base, double dX, double dY) { return {base.x + dY, base.y + dX}; }

TUPoint PolarPoint(const TUPoint& base, double alpha, double s) {
  const double phi = kFullTurn / 4 - alpha * kRadiansPerGrad;
  return {base.x + s * std::cos(phi), base.y + s * std::sin(phi)};
}

TUPoint TwoAnglesPoint(const TUPoint& p1, const TUPoint& p2, double alpha1, double alpha2) {
  const double a = -alpha1 * kRadiansPerGrad;
  const double b = alpha2 * kRadiansPerGrad - kFullTurn / 2;
  // The directions are checked before the base line.
  if (std::fabs(std::sin(a + b)) < kMinIntersectionSine) throw EParallelDirections();
  double l = 0;
  TUPoint result{};
  OrthoPoint(result, p1, p2, 0, 0, &l);
  const double r = l * std::sin(b) / std::sin(a + b);
  return OrthoPoint(result, p1, p2, r * std::cos(a), r * std::sin(a));
}

TUPoint TwoDistancesPoint(const TUPoint& p1, const TUPoint& p2, double d1, double d2) {
  double l = 0;
  TUPoint result{};
  OrthoPoint(result, p1, p2, 0, 0, &l);
  const double c = (d1 * d1 + l * l - d2 * d2) / (2 * l * d1);
  // Written so that a zero first distance (an infinite or undefined cosine) is refused as well.
  if (!(std::fabs(c) < kMaxTriangleCosine)) throw Exception(kNoTriangle);
  const double theta = kFullTurn - std::acos(c);
  return OrthoPoint(result, p1, p2, d1 * std::cos(theta), d1 * std::sin(theta));
}

TUPoint LineAngleDistPoint(const TUPoint& base, const TUPoint& r1, const TUPoint& r2, double alpha, double s) {
  return TurnedPoint(base, TUPoint{base.x + r2.x - r1.x, base.y + r2.y - r1.y}, alpha, s);
}

double SnapRadius(int pixels, double viewScale, double displayScale, double worldPerPixel) {
  return pixels * (viewScale / displayScale) * worldPerPixel;
}

}  // namespace aid_geometry
