// The reports of a map document.
#include "app/gui/reports/word/map_reports.h"

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"

CMapReports& CMapReports::Of(CMapDocument& document) {
  CSDReportServicesImp* services = document.Reports ? document.Reports->Services() : nullptr;
  CMapReports* reports = services ? services->Reports() : nullptr;
  if (!reports) throw EMapDocument("Картата няма услуги за документи.");
  return *reports;
}
