#include "app/core/export/export_formats.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "app/core/document/map_document.h"
#include "app/core/export/cad2_export.h"
#include "app/core/export/cad3_export.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/common_export.h"
#include "app/core/export/zem_export.h"
#include "app/core/import/rgo_export.h"
#include "utils/exception.h"

namespace {

constexpr const char* kCadFilter = "CAD файлове|*.cad";
constexpr const char* kCadTitle = "Посочете CAD файл за запис";

template <class Exporter>
bool Saved(Exporter& exporter, const TUWindow* window) {
  exporter.Execute(window);
  // Saved here, not by the destructor, which could only hand a failed save to the error list.
  try {
    exporter.WriteFile();
  } catch (...) {
    exporter.Discard();
    throw;
  }
  return true;
}

template <class Exporter>
bool WritePlain(const ExportRequest& r, CMapDocument& document, TProgressMngrBase* progress,
                formatbank::TErrorMngrBase2* errors, ExportClock clock) {
  CADExportFlags flags = r.Flags;
  Exporter exporter(r.File, progress, errors, &flags, &document, r.TargetLid, r.RotateArrows, r.VisFilter,
                    std::move(clock));
  return Saved(exporter, r.Window);
}

// CAD4 alone writes the marked objects.
bool WriteCad4(const ExportRequest& r, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock) {
  CADExportFlags flags = r.Flags;
  CCAD4Export exporter(r.File, progress, errors, &flags, &document, r.TargetLid, r.RotateArrows, r.VisFilter,
                       r.Selection, std::move(clock));
  return Saved(exporter, r.Window);
}

// The visibility of the geodetic points of the layer, which the user is asked to have made when the
// map lacks it.
bool WriteRgo(const ExportRequest& r, CMapDocument& document, TProgressMngrBase* progress,
              formatbank::TErrorMngrBase2* errors, ExportClock) {
  TLayer* layer = document.GetLayer(r.TargetLid, false);
  if (!layer) return false;
  // The exporter saves the file whole over an old one, and its failure names the file chosen.
  CRGOExport exporter(r.File, progress, errors, &document, layer, r.VisFilter);
  if (!exporter.Execute(r.Window)) throw EExportStopped();
  return true;
}

constexpr ExportFormat kFormats[] = {
    {ExportKind::CAD4, "CAD файл, версия 4", "cad", kCadFilter, kCadTitle, true, true, true, &WriteCad4},
    {ExportKind::CAD1, "CAD файл, версия 1", "cad", kCadFilter, kCadTitle, true, true, false, nullptr},
    {ExportKind::CAD2, "CAD файл, версия 2", "cad", kCadFilter, kCadTitle, true, true, false, &WritePlain<CCAD2Export>},
    {ExportKind::CAD3, "CAD файл, версия 3", "cad", kCadFilter, kCadTitle, true, true, false, &WritePlain<CCAD3Export>},
    {ExportKind::ZEM, "ЗЕМ файл", "zem", "ЗЕМ файлове|*.zem", "Посочете ЗЕМ файл за запис", true, true, false,
     &WritePlain<CZEMExport>},
    {ExportKind::RGO, "RGO файл", "rgo", "RGO файлове|*.rgo", "Посочете RGO файл за запис", false, false, false,
     &WriteRgo},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat& FindExportFormat(ExportKind kind) {
  const auto found =
      std::find_if(std::begin(kFormats), std::end(kFormats), [kind](const ExportFormat& f) { return f.kind == kind; });
  if (found == std::end(kFormats)) throw std::logic_error("no export format of that kind");
  return *found;
}

bool RunExport(const ExportRequest& request, CMapDocument& document, TProgressMngrBase* progress,
               formatbank::TErrorMngrBase2* errors, ExportClock clock) {
  const ExportFormat& format = FindExportFormat(request.Kind);
  if (!format.write) throw Exception(kExportNotSupported);
  return format.write(request, document, progress, errors, std::move(clock));
}
