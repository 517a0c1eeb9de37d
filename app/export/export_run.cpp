/*
 * Looks up the format of the requested file kind and runs its writer, or raises
 * kExportNotSupported when the format has none.
 */
#include "app/export/export_run.h"

#include <utility>

#include "app/export/export_formats.h"
#include "utils/exception.h"

bool RunExport(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock) {
  const ExportFormat& format = FindExportFormat(request.Kind);
  if (!format.write) throw Exception(kExportNotSupported);
  return format.write(request, document, progress, errors, std::move(clock));
}
