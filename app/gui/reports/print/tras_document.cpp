// The station blocks and point rows of the staking-out card.
#include "app/gui/reports/print/tras_document.h"

#include <cstdio>

#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "planemath/plane_geometry.h"
#include "utils/exception.h"

namespace {

std::string Fixed(int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void FillStation(TWTReport& report, TWTBookmark& row, const TrasGS& station, TrasMethod method) {
  const bool polar = method == TrasMethod::kPolar;
  report.SetBmkText("TrasStatType", polar ? "станция" : "линия");
  report.SetBmkText("TrasStatNo", TrasStationNumber(station, method));
  report.SetBmkText("TrasStatData", TrasStationData(station, method));
  report.SetBmkText("TrasMethod1", polar ? "Ъгъл" : "Абциса");
  report.SetBmkText("TrasMethod2", polar ? "Разстояние" : "Ордината");
  if (!report.Exists("TrasPnt")) return;
  row.Employ("TrasPnt", "");
  for (std::size_t i = 0; i < station.Points.size(); ++i) {
    const TrasPoint& point = station.Points[i];
    row.SetBmkText("TrasPntNo", TrasPointNumber(point));
    row.SetBmkText("TrasPntX", Fixed(3, point.Pos.y));
    row.SetBmkText("TrasPntY", Fixed(3, point.Pos.x));
    row.SetBmkText("TrasPntAngle", TrasPointAngle(point, method));
    row.SetBmkText("TrasPntDist", TrasPointDist(point, method));
    if (i + 1 < station.Points.size()) row.Duplicate();
  }
  row.Resign();
}

}  // namespace

std::string TrasStationNumber(const TrasGS& station, TrasMethod method) {
  if (method == TrasMethod::kPolar) return station.Station.Number;
  return station.Station.Number + " - № " + station.Station2.Number;
}

std::string TrasStationData(const TrasGS& station, TrasMethod method) {
  const TUPoint at = station.Station.Pos;
  if (method == TrasMethod::kPolar) return "x = " + Fixed(3, at.y) + ",[м], y = " + Fixed(3, at.x) + ",[м]";
  return "S = " + Fixed(3, PlanePnt_cl::NXMU_Dist(at, station.Station2.Pos)) + " [м]";
}

std::string TrasPointNumber(const TrasPoint& point) { return point.IsDetail ? point.Number : "г.т. " + point.Number; }

std::string TrasPointAngle(const TrasPoint& point, TrasMethod method) {
  if (method == TrasMethod::kPolar) return Fixed(4, DirectionGrads(point.Angle));
  return Fixed(3, point.Abscissa) + ", " + Fixed(3, point.Abscissa2);
}

std::string TrasPointDist(const TrasPoint& point, TrasMethod method) {
  return Fixed(method == TrasMethod::kPolar ? 4 : 3, point.Dist);
}

void FillTrasStations(TWTReport& report, const std::vector<TrasGS>& stations, TrasMethod method) {
  if (stations.empty() || !report.Exists("TrasStat")) return;
  // Without its end the block's copies have no place: nothing is written.
  if (!report.Exists("TrasStatEnd"))
    throw Exception("Шаблонът има блок \"TrasStat\" без отметка за края му \"TrasStatEnd\".");
  TWTBookmark& block = *report.AllocBookmark();
  TWTBookmark& row = *report.AllocBookmark();
  block.Employ("TrasStat", "TrasStatEnd");
  for (const TrasGS& station : stations) {
    block.Duplicate();
    FillStation(report, row, station, method);
  }
  block.Resign();
}
