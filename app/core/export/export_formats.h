// The export formats, one row per kind of file in the order the export dialog lists them: the one
// place where a format's writer plugs in, with what the dialog offers beside it. A new format is
// one row.
#pragma once

#include <span>

#include "app/core/export/export_run.h"

// Writes the request's file whole or leaves none; false when nothing was written and there is
// nothing to tell.
using ExportWriter = bool (*)(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
                              formatbank::TErrorMngrBase2* errors, ExportClock clock);

struct ExportFormat {
  ExportKind kind;
  const char* name;       // as the dialog lists it
  const char* extension;  // without the dot; a typed name of this extension chooses the format
  const char* filter;     // the save dialog's "name|*.ext"
  const char* title;      // the save dialog's title
  // What the dialog offers with it: "Завъртане на стрелки за вход", "Исторически филтър" and the
  // marked objects ("Маркираните"), which the other formats would write as the whole map.
  bool rotateArrows;
  bool historyFilter;
  bool markedObjects;
  ExportWriter write;  // null: the dialog lists the format but says it is not supported yet
};

// Every format, in the dialog's order.
std::span<const ExportFormat> ExportFormats();
// The row of the kind; every kind has one.
const ExportFormat& FindExportFormat(ExportKind kind);
