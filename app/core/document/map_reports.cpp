// The maker of the map documents' reports, installed by the program at start.
#include "app/core/document/map_reports.h"

namespace {

MapReportsMaker& ReportsMaker() {
  static MapReportsMaker maker;
  return maker;
}

}  // namespace

void SetMapReportsMaker(MapReportsMaker maker) { ReportsMaker() = std::move(maker); }

const MapReportsMaker& GetMapReportsMaker() { return ReportsMaker(); }
