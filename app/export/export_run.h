// One export run as the export dialog starts it on "Извеждане": the exporter of the file kind made,
// run on the window (none: the whole map) and destroyed. The dialog catches and shows what it raises.
#pragma once

#include <string>

#include "app/export/export_flags.h"
#include "layerstore/day_number.h"
#include "utils/coordinates.h"

class CMapDocument;
class CSelectedPrims;
class TProgressMngrBase;
namespace formatbank {
class TErrorMngrBase2;
}

inline constexpr const char* kExportFailurePrefix = "Неочаквана грешка при експорт: ";

// The file kinds of the export dialog by their codes.
inline constexpr int kZemKind = 0, kCad1Kind = 1, kCad2Kind = 2, kCad3Kind = 3, kCad4Kind = 4, kRgoKind = 5;

struct ExportRequest {
  int Kind = kCad4Kind;  // ZEM, CAD2, CAD3 or CAD4
  std::string File;
  CADExportFlags Flags;
  int TargetLid = 0;
  bool RotateArrows = false;
  bool VisFilter = false;
  const CSelectedPrims* Selection = nullptr;  // the marked objects, when those are exported (CAD4)
  const TUWindow* Window = nullptr;
};

// Writes and saves the whole file, or leaves none (one that was there stays as it was): a stop of
// the user raises EExportStopped, a failure its exception, which the dialog shows after
// kExportFailurePrefix.
void RunExport(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock = day_number::Now);
