// One export run as the export dialog starts it on "Извеждане": the writer of the file kind run on
// the window (none: the whole map). The dialog catches and shows what it raises. The run is made
// in export_formats.cpp, beside the table of the writers.
#pragma once

#include <string>

#include "app/core/export/export_flags.h"
#include "layerstore/day_number.h"
#include "utils/coordinates.h"

class CMapDocument;
class CSelectedPrims;
class TProgressMngrBase;
namespace formatbank {
class TErrorMngrBase2;
}

inline constexpr const char* kExportFailurePrefix = "Неочаквана грешка при експорт: ";
inline constexpr const char* kExportNotSupported = "Експортирането на този тип файлове все още не се поддържа.";

// The kinds of exchange file the export writes; export_formats.h gives each its row.
enum class ExportKind { ZEM, CAD1, CAD2, CAD3, CAD4, RGO };

struct ExportRequest {
  ExportKind Kind = ExportKind::CAD4;
  std::string File;
  CADExportFlags Flags;
  int TargetLid = 0;
  bool RotateArrows = false;
  bool VisFilter = false;
  const CSelectedPrims* Selection = nullptr;  // the marked objects, when those are exported (CAD4)
  const TUWindow* Window = nullptr;
};

// Writes and saves the whole file through the writer of the request's kind, or leaves none (one
// that was there stays as it was): a stop of the user raises EExportStopped, a failure its
// exception, which the dialog shows after kExportFailurePrefix, and a kind without a writer the
// message that it is not supported. False when nothing was written and there is nothing to tell
// (RGO: the user did not want the layer made).
bool RunExport(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock = day_number::Now);
