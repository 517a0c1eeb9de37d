// The program's windows in the shell's registry.
#include "app/program/program_windows.h"

#include "app/export/windows/export_windows.h"
#include "app/import/windows/import_windows.h"
#include "app/reports/print/map_print_windows.h"
#include "app/reports/print/print_forms.h"
#include "app/reports/print/rep_card_dlg.h"
#include "app/reports/print/spravki_dlg.h"
#include "app/reports/print/tras_card_dlg.h"
#include "app/reports/word/map_reports.h"
#include "app/semantic/windows/leso_forms.h"
#include "app/semantic/windows/regulation_forms.h"
#include "app/shell/document/map_theme_filter.h"
#include "app/views/theme_filter.h"

TProgramWindows::TProgramWindows() = default;

TProgramWindows::~TProgramWindows() { SetThemeFilterMaker({}); }

void TProgramWindows::Register(ShellWindows& windows, CDocManager& documents) {
  // The shell holds the map views' thematic filters through its own interface.
  SetThemeFilterMaker([&documents](CMapDocument& document, bool marking) {
    return std::make_unique<CThemeFilter>(document, &documents, marking);
  });
  RegisterCadastreWindows(windows, documents, cadastreForms_);
  regulationForms_ = std::make_unique<TRegulationForms>(documents);
  RegisterRegulationWindows(windows, *regulationForms_);
  lesoForms_ = std::make_unique<TLesoForms>(documents);
  RegisterLesoWindows(windows, *lesoForms_);
  RegisterWordReports(windows, documents, {{WordDialog::kTrasK, MakeTrasCard}, {WordDialog::kRepK, MakeBenchmarkCard}});
  RegisterSpravki(windows);
  RegisterPrintForms(windows);
  RegisterMapPrint(windows);
  RegisterImportWindows(windows, documents);
  RegisterExportWindows(windows, documents);
}
