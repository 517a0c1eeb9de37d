#include "app/export/export_run.h"

#include "app/export/cad2_export.h"
#include "app/export/cad3_export.h"
#include "app/export/cad4_export.h"
#include "app/export/zem_export.h"
#include "utils/exception.h"

namespace {

template <class Exporter>
void Write(Exporter& exporter, const TUWindow* window) {
  exporter.Execute(window);
  // Saved here, not by the destructor, which could only hand a failed save to the error list.
  try {
    exporter.WriteFile();
  } catch (...) {
    exporter.Discard();
    throw;
  }
}

template <class Exporter>
void WritePlain(const ExportRequest& r, CMapDocument& document, TProgressMngrBase* progress,
                formatbank::TErrorMngrBase2* errors, CADExportFlags& flags, ExportClock clock) {
  Exporter exporter(r.File, progress, errors, &flags, &document, r.TargetLid, r.RotateArrows, r.VisFilter,
                    std::move(clock));
  Write(exporter, r.Window);
}

}  // namespace

void RunExport(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock) {
  CADExportFlags flags = request.Flags;
  switch (request.Kind) {
    case kZemKind: WritePlain<CZEMExport>(request, document, progress, errors, flags, std::move(clock)); break;
    case kCad2Kind: WritePlain<CCAD2Export>(request, document, progress, errors, flags, std::move(clock)); break;
    case kCad3Kind: WritePlain<CCAD3Export>(request, document, progress, errors, flags, std::move(clock)); break;
    case kCad4Kind: {
      CCAD4Export exporter(request.File, progress, errors, &flags, &document, request.TargetLid, request.RotateArrows,
                           request.VisFilter, request.Selection, std::move(clock));
      Write(exporter, request.Window);
      break;
    }
    default: throw Exception("Експортирането на този тип файлове все още не се поддържа.");
  }
}
