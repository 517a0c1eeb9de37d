// The runs of the tests that judge an exchange from a first file: a format's import as the import
// dialog runs it (the file into the cadastre layer of a new map) and its export as the export
// dialog runs it, each answering what it said.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/exchange/tests/fixture_files.h"
#include "app/core/export/export_run.h"
#include "app/core/import/cad2_import.h"
#include "app/core/import/cad3_import.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/tests/said_lines.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/import/zem_import.h"
#include "app/tests/shell/map_document_fixture.h"

namespace first_file_run {

// 15.06.2026 12:00, as the layer database counts days.
inline constexpr TDateTime kNow = 46188.5;

struct TripCase {
  const char* Name;
  const column_maps::FormatMap& (*Map)();
  ExportKind Kind;
  // The import of the dialog: the file into the map's cadastre layer, a new map.
  void (*Import)(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map);
};
inline void PrintTo(const TripCase& format, std::ostream* out) { *out << format.Name; }

template <class TImport>
void ImportInto(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map) {
  TImportFiltersEx filters;
  TImport import(file, progress, errors, map, kCadastreLid, &filters, true, false, true, false);
  import.Execute();
}

// The formats whose tables the first file holds.
inline const TripCase kTrips[] = {
    {"CAD4", &column_maps::Cad4Map, ExportKind::CAD4, &ImportInto<CCAD4Import>},
    {"CAD3", &column_maps::Cad3Map, ExportKind::CAD3, &ImportInto<CCAD3Import>},
    {"CAD2", &column_maps::Cad2Map, ExportKind::CAD2, &ImportInto<CCAD2Import>},
    {"ZEM", &column_maps::ZemMap, ExportKind::ZEM, &ImportInto<CZEMImport>},
};

class FirstFileRunTest : public shell_test::MapDocumentTest, public ::testing::WithParamInterface<TripCase> {
protected:
  // The file imported into a new map: what the import said.
  std::vector<std::string> Import(const std::string& file) {
    doc_ = &NewMap("Карта", fixture_files::kEkatte);
    EXPECT_TRUE(doc_->GetLayer(kCadastreLid, true));
    const said_lines::Mark before = said_lines::MarkOf(lists_);
    GetParam().Import(file, &progress_, &sink_, doc_);
    return said_lines::Lines(lists_, before);
  }
  // The map exported as the dialog does, to `file`: what the export said.
  std::vector<std::string> Export(const std::string& file) {
    ExportRequest request;
    request.Kind = GetParam().Kind;
    request.File = file;
    request.TargetLid = kCadastreLid;
    const said_lines::Mark before = said_lines::MarkOf(lists_);
    EXPECT_TRUE(RunExport(request, *doc_, &progress_, &sink_, [] { return TDateTime{kNow}; }));
    return said_lines::Lines(lists_, before);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TImportErrorLists lists_{"first"};
  CErrorMngrImpl sink_{lists_};
};

}  // namespace first_file_run
