// The base line starts at the lower left corner (upper left for falling lines) and runs at the angle
// to where it leaves the box. Lines ending on the top or bottom side are stepped horizontally,
// those ending on the right side vertically, so that the family covers the box with whole steps.
#include "tools/line_hatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {
namespace {

// Truncation that does not drop a whole pixel for a value a rounding error below it.
int TruncateNear(double v) { return static_cast<int>(v + (v >= 0 ? 1e-9 : -1e-9)); }

}  // namespace

std::vector<QLine> HatchLines(const HatchFamily& family, const QRect& box, const PixelsPerMm& ppm) {
  std::vector<QLine> lines;
  if (family.spacing < 0.01 || box.isEmpty()) return lines;

  // Tenths of a degree, brought into -90..90 by half turns: parallel lines repeat every half turn.
  double degrees = std::trunc(family.angle * 10) / 10;
  degrees = std::fmod(degrees, 180.0);
  if (degrees > 90) degrees -= 180;
  if (degrees < -90) degrees += 180;
  const double a = degrees * std::numbers::pi / 180;
  const bool rising = degrees >= 0;

  // The window system's box: right and bottom lie just outside.
  const int left = box.left();
  const int top = box.top();
  const int right = box.left() + box.width();
  const int bottom = box.top() + box.height();
  const QPoint p0(left, rising ? bottom : top);

  const double c = std::cos(a);
  const double s = std::sin(a);
  const double toRight = c > 1e-12 ? (right - left) / c : INFINITY;
  const double toEdge = std::abs(s) > 1e-12 ? (bottom - top) / std::abs(s) : INFINITY;
  // A corner counts as the top or bottom side; the slack keeps 45 degrees from turning on rounding.
  const bool endsOnTopOrBottom = toEdge <= toRight * (1 + 1e-12);
  const double run = std::min(toRight, toEdge);
  const QPoint p1(TruncateNear(left + run * c), TruncateNear(p0.y() - run * s));

  QPoint step;
  int count1 = 0;
  int count2 = 0;
  const double shift = family.offset / family.spacing;
  QPoint baseShift;
  if (endsOnTopOrBottom) {
    step = QPoint(std::max(1, RoundEven(family.spacing * ppm.x)), 0);
    baseShift = QPoint(RoundEven(shift * step.x()), 0);
    count1 = box.width() / step.x();
    count2 = std::abs(p1.x() - p0.x()) / step.x();
  } else {
    const double t = std::abs(degrees) > 45 ? 1 / std::tan(std::numbers::pi / 2 - std::abs(a)) : std::abs(std::tan(a));
    int pixels = RoundEven(family.spacing * t * ppm.y);
    if (pixels == 0) pixels = RoundEven(family.spacing * ppm.y);
    pixels = std::max(1, pixels);
    step = QPoint(0, rising ? -pixels : pixels);
    baseShift = QPoint(0, -RoundEven(shift * step.y()));
    count1 = box.height() / pixels;
    count2 = std::abs(p1.y() - p0.y()) / pixels;
  }

  const QLine base(p0 + baseShift, p1 + baseShift);
  lines.reserve(static_cast<std::size_t>(count1 + count2 + 1));
  lines.push_back(base);
  for (int k = 1; k <= count1; ++k) lines.push_back(base.translated(step * k));
  for (int k = 1; k <= count2; ++k) lines.push_back(base.translated(-step * k));
  return lines;
}

std::vector<QLineF> ClipToRings(const std::vector<QLine>& lines, const std::vector<QPolygon>& rings) {
  std::vector<QLineF> parts;
  std::vector<double> crossings;
  for (const QLine& line : lines) {
    const QPointF a = line.p1();
    const QPointF d = QPointF(line.p2()) - a;
    const double length2 = QPointF::dotProduct(d, d);
    if (length2 == 0) continue;
    // Where the edges cross the whole line, as multiples of the line's length from its start.
    crossings.clear();
    for (const QPolygon& ring : rings)
      for (qsizetype k = 0; k < ring.size(); ++k) {
        const QPointF p = ring[k];
        const QPointF q = ring[(k + 1) % ring.size()];
        const double sp = d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x());
        const double sq = d.x() * (q.y() - a.y()) - d.y() * (q.x() - a.x());
        if ((sp > 0) == (sq > 0)) continue;
        const QPointF x = p + (q - p) * (sp / (sp - sq));
        crossings.push_back(QPointF::dotProduct(x - a, d) / length2);
      }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const double from = std::max(0.0, crossings[k]);
      const double to = std::min(1.0, crossings[k + 1]);
      if (from < to) parts.emplace_back(a + d * from, a + d * to);
    }
  }
  return parts;
}

}  // namespace tools
