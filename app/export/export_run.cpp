#include "app/export/export_run.h"

#include <exception>

#include "app/export/cad4_export.h"

bool RunCad4Export(const Cad4ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
                   formatbank::TErrorMngrBase2* errors, std::string& failure, ExportClock clock) {
  CADExportFlags flags = request.Flags;
  try {
    CCAD4Export exporter(request.File, progress, errors, &flags, &document, request.TargetLid, request.RotateArrows,
                         request.VisFilter, request.Selection, std::move(clock));
    exporter.Execute(request.Window);
    // Saved here, not by the destructor, which could only hand a failed save to the error list.
    try {
      exporter.WriteFile();
    } catch (...) {
      exporter.Discard();
      throw;
    }
  } catch (const std::exception& e) {
    failure = kExportFailurePrefix + std::string(e.what());
    return false;
  }
  return true;
}
