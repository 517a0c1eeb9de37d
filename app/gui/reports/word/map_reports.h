// The reports of a map document as the program installs them: its report services and its Word
// template catalogue, made with the document (word_reports.h makes them).
#pragma once

#include <string>

#include "app/core/document/map_reports.h"
#include "app/gui/reports/word/report_services.h"
#include "app/gui/reports/word/word_templates.h"

class CDocManager;

class CMapReports : public IMapReports {
public:
  CMapReports(CMapDocument& document, CDocManager& manager) : services_(document, manager) {
    services_.reports_ = this;
  }
  CMapReports(const CMapReports&) = delete;
  CMapReports& operator=(const CMapReports&) = delete;

  CSDReportServicesImp* Services() override { return &services_; }
  void SetLastPrimitive(TPrimitive* primitive) override { services_.SetLastPrimitive(primitive); }
  IIOServicesBase& MapServices() override { return services_; }
  void LoadTemplates(const std::string& folder) override { templates_.Load(folder); }
  // Only a report that draws an echo asks the services for their view: a paint never activates one.
  void PaintOverlay() override {
    if (services_.OnPaint) services_.FireOnPaint();
  }
  CWordTemplatesMan& Templates() { return templates_; }

  // The reports of the document, as its report services know them; EMapDocument for a document
  // made without them.
  static CMapReports& Of(CMapDocument& document);

private:
  CSDReportServicesImp services_;
  CWordTemplatesMan templates_;
};
