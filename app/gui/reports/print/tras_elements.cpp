// The staking-out elements and the order of the card's points.
#include "app/gui/reports/print/tras_elements.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "planemath/plane_geometry.h"
#include "utils/transform_helpers.h"

namespace {

constexpr double kPrecision = 0.001;

// Radians of the direction from the origin, [0, 2pi); 0 for the origin itself.
double AngleFrom(const TUPoint& origin, const TUPoint& p) {
  const double dx = p.x - origin.x, dy = p.y - origin.y;
  if (dx == 0 && dy == 0) return 0;
  const double angle = std::atan2(dy, dx);
  return angle < 0 ? angle + 2 * M_PI : angle;
}

// Clockwise from north, [0, 2pi).
double FromNorth(double angle) {
  const double key = M_PI / 2 - angle;
  return key < 0 ? key + 2 * M_PI : key;
}

// The number as an integer; none for a text, and for -1, which stands for a text.
std::optional<long long> IntegerOf(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value == -1) return std::nullopt;
  return value;
}

bool NumberLess(const std::string& a, const std::string& b) {
  const std::optional<long long> x = IntegerOf(a), y = IntegerOf(b);
  if (x && y) return *x < *y;
  if (x || y) return x.has_value();
  return QString::localeAwareCompare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

}  // namespace

bool SamePoint(const TUPoint& a, const TUPoint& b) { return PlanePnt_cl::IsEqual(a, b, kPrecision); }

bool TrasGS::Holds(const TUPoint& at) const {
  return std::any_of(Points.begin(), Points.end(), [&](const TrasPoint& p) { return SamePoint(p.Pos, at); });
}

bool TrasGS::Add(TrasPoint point) {
  if (Holds(point.Pos)) return false;
  Points.push_back(std::move(point));
  return true;
}

int CalcStation(TrasGS& station, TrasMethod method) {
  const TUPoint s = station.Station.Pos;
  if (method == TrasMethod::kPolar) {
    for (TrasPoint& p : station.Points) {
      p.Dist = PlanePnt_cl::NXMU_Dist(s, p.Pos);
      p.Angle = AngleFrom(s, p.Pos);
    }
    return static_cast<int>(station.Points.size());
  }
  const TUPoint s2 = station.Station2.Pos;
  const PlaneLine_cl line(s, s2, kPrecision);
  for (TrasPoint& p : station.Points) {
    TUPoint foot{};
    double distance = 0, t = 0;
    line.NXMU_PntDist(p.Pos, foot, distance, t, kPrecision);
    p.Foot = foot;
    p.Dist = PlanePnt_cl::NXMU_Dist(p.Pos, foot);
    p.Abscissa = PlanePnt_cl::NXMU_Dist(s, foot);
    p.Abscissa2 = PlanePnt_cl::NXMU_Dist(s2, foot);
    p.Angle = AngleFrom(foot, p.Pos);
  }
  return static_cast<int>(station.Points.size());
}

double DirectionGrads(double angle) { return FromNorth(angle) * 200 / M_PI; }

bool TrasPointLess(const TrasPoint& a, const TrasPoint& b, TrasSortMode mode) {
  if (a.IsDetail != b.IsDetail) return !a.IsDetail;
  switch (mode) {
    case TrasSortMode::kByNumber: return NumberLess(a.Number, b.Number);
    case TrasSortMode::kByAngle: return FromNorth(a.Angle) < FromNorth(b.Angle);
    case TrasSortMode::kByAbscissa: return a.Abscissa < b.Abscissa;
  }
  return false;
}

void SortPoints(TrasGS& station, TrasSortMode mode) {
  std::stable_sort(station.Points.begin(), station.Points.end(),
                   [mode](const TrasPoint& a, const TrasPoint& b) { return TrasPointLess(a, b, mode); });
}

TrasSortMode SortModeOf(TrasMethod method, bool secondItem) {
  if (!secondItem) return TrasSortMode::kByNumber;
  return method == TrasMethod::kOrthogonal ? TrasSortMode::kByAbscissa : TrasSortMode::kByAngle;
}

bool CalcSketchWindow(const std::vector<TrasGS>& stations, TUWindow& window) {
  if (stations.empty()) return false;
  const TUPoint first = stations.front().Station.Pos;
  window = {first.x, first.y, first.x, first.y};
  for (const TrasGS& station : stations) {
    Transformhelpers::UWindow_Extend(window, station.Station.Pos);
    for (const TrasPoint& p : station.Points) Transformhelpers::UWindow_Extend(window, p.Pos);
  }
  return true;
}
