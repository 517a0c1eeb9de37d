// The reports of a map document.
#include "app/reports/word/map_reports.h"

#include "app/shell/document/map_document.h"
#include "app/shell/helpers/map_document_error.h"

CMapReports& CMapReports::Of(CMapDocument& document) {
  auto* reports = dynamic_cast<CMapReports*>(document.Reports.get());
  // dynamic_cast gives null both when the document holds no reports and when its reports are of
  // another class.
  if (!reports) throw EMapDocument("Картата няма услуги за документи.");
  return *reports;
}
