// The measures of the measuring window.
#include "app/core/mapops/measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "shapecore/nomenclature.h"

namespace measures {
namespace {

// Half a circle is pi radians or 200 grads, so a right angle, pi / 2, becomes 100.
constexpr double kGradsPerRadian = 200 / std::numbers::pi;

QString Fixed(double value) { return QString::asprintf("%.3f", value); }

double Length(const TUPoint& a, const TUPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TDistanceTexts Distance(std::span<const TUPoint> p) {
  if (p.size() < 2) return {};
  const TUPoint a = p[p.size() - 2], b = p[p.size() - 1];
  const double dx = a.x - b.x, dy = a.y - b.y;
  return {Fixed(std::sqrt(dx * dx + dy * dy)), Fixed(dy), Fixed(dx)};
}

QString Angle(std::span<const TUPoint> p) {
  if (p.size() < 3) return {};
  const TUPoint a = p[p.size() - 3], b = p[p.size() - 2], c = p[p.size() - 1];
  // The law of cosines at b, with f opposite the angle. Sides d = 3, e = 4 and f = 5 give (9 + 16
  // - 25) / 24 = 0, and so 100.000 grads.
  const double d = Length(c, b), e = Length(b, a), f = Length(c, a);
  if (d == 0 || e == 0) return {};
  // Rounding can carry the cosine of a straight angle past -1 or 1.
  const double cosine = std::clamp((d * d + e * e - f * f) / (2 * d * e), -1.0, 1.0);
  return Fixed(std::acos(cosine) * kGradsPerRadian);
}

QString Area(std::span<const TUPoint> p) {
  const std::size_t n = p.size();
  if (n < 3) return {};
  // The closing edge, from the last point to the first, starts the trapezoid sum. For (0,0),
  // (1,0), (1,1), (0,1) the sum is -2, and half of its absolute value gives 1.000 whichever way
  // the points run.
  double sum = (p[0].x - p[n - 1].x) * (p[0].y + p[n - 1].y);
  for (std::size_t i = 0; i + 1 < n; ++i) sum += (p[i + 1].x - p[i].x) * (p[i + 1].y + p[i].y);
  return Fixed(std::fabs(sum * 0.5));
}

QString MapSheet(std::span<const TUPoint> p, std::optional<int> activeViewScale) {
  if (p.empty()) return {};
  int zone = 0;
  // The zone must be known before the sheet can be computed; both calls take y before x.
  if (!Calc_Zona(p[0].y, p[0].x, &zone) || !activeViewScale) return {};
  std::string name;
  if (!Calc_NomerKartenList(*activeViewScale, zone, p[0].y, p[0].x, &name)) return {};
  return QString::fromStdString(name);
}

}  // namespace measures
