// One export run as the export dialog starts it on "Извеждане": the exporter of the file kind made,
// run on the window (none: the whole map) and destroyed. The dialog shows the failure text.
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

struct Cad4ExportRequest {
  std::string File;
  CADExportFlags Flags;
  int TargetLid = 0;
  bool RotateArrows = false;
  bool VisFilter = false;
  const CSelectedPrims* Selection = nullptr;  // the marked objects, when those are exported
  const TUWindow* Window = nullptr;
};

// True when the whole file was written and saved; else `failure` holds the message for the user
// and no file was left (one that was there stays as it was).
bool RunCad4Export(const Cad4ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
                   formatbank::TErrorMngrBase2* errors, std::string& failure, ExportClock clock = day_number::Now);
