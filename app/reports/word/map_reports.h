// The reports of a map document as the program installs them: its report services and its Word
// template catalogue, made with the document; and the places of the Word reports in the registry.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "app/reports/word/report_services.h"
#include "app/reports/word/word_templates.h"
#include "app/shell/document/map_reports.h"
#include "app/shell/windows/report_dialogs.h"

#include <functional>
#include <memory>

class CDocManager;
class QWidget;
class ShellWindows;

class CMapReports : public IMapReports {
public:
  CMapReports(CMapDocument& document, CDocManager& manager) : services_(document, manager) {}

  CSDReportServicesImp* Services() override { return &services_; }
  void SetLastPrimitive(TPrimitive* primitive) override { services_.SetLastPrimitive(primitive); }
  IIOServicesBase& MapServices() override { return services_; }
  void LoadTemplates(const std::string& folder) override { templates_.Load(folder); }
  // Only a report that draws an echo asks the services for their view: a paint never activates one.
  void PaintOverlay() override {
    if (services_.OnPaint) services_.FireOnPaint();
  }
  CWordTemplatesMan& Templates() { return templates_; }

  // The reports of the document; EMapDocument for a document made without them.
  static CMapReports& Of(CMapDocument& document);

private:
  CSDReportServicesImp services_;
  CWordTemplatesMan templates_;
};

// The dialog of a Word report that a library beside this one builds.
using WordDialogMaker =
    std::function<std::unique_ptr<ReportDialog>(QWidget* owner, int templateIndex, CSDReportServicesImp& services)>;

// Every document made afterwards gets its reports; the main window reads the templates through
// the registry. The dialogs of the other libraries come by their kind.
void RegisterWordReports(ShellWindows& windows, CDocManager& manager,
                         const std::map<WordDialog, WordDialogMaker>& others = {});
