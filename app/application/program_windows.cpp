// The program's registrations of the windows of its libraries.
#include "app/application/program_windows.h"

#include "app/export/windows/export_windows.h"
#include "app/import/windows/import_windows.h"
#include "app/reports/print/map_print_windows.h"
#include "app/reports/print/print_forms.h"
#include "app/reports/print/rep_card_dlg.h"
#include "app/reports/print/spravki_dlg.h"
#include "app/reports/print/tras_card_dlg.h"
#include "app/reports/word/word_reports.h"
#include "app/semantic/windows/cadastre/cadastre_forms.h"
#include "app/semantic/windows/forestry/leso_forms.h"
#include "app/semantic/windows/regulation/regulation_forms.h"
#include "app/shell/config/config.h"
#include "app/shell/document/map_theme_filter.h"
#include "app/shell/framework/doc_frame_base.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/windows/dxf_windows.h"
#include "app/shell/windows/filter_windows.h"
#include "app/shell/windows/layer_repair_window.h"
#include "app/shell/windows/shell_windows.h"
#include "app/views/map_view_windows.h"
#include "app/views/operations/theme_filter.h"
#include "formkit/grid_export_hooks.h"

ProgramWindows::ProgramWindows(ShellWindows& windows, CDocManager& documents, CConfig* config)
    : windows_(windows),
      cadastre_(std::make_unique<TCadastreForms>()),
      regulation_(std::make_unique<TRegulationForms>(documents)),
      leso_(std::make_unique<TLesoForms>(documents)) {
  // The shell holds the map views' thematic filters through its own interface.
  SetThemeFilterMaker([&documents](CMapDocument& document, bool marking) {
    return std::make_unique<CThemeFilter>(document, &documents, marking);
  });
  RegisterMapViewWindows(windows, documents, config);
  RegisterFilterWindows(windows);
  RegisterDxfWindows(windows);
  RegisterLayerRepairWindow(windows);
  RegisterCadastreWindows(windows, documents, *cadastre_);
  RegisterRegulationWindows(windows, *regulation_);
  RegisterLesoWindows(windows, *leso_);
  RegisterWordReports(windows, documents, {{WordDialog::kTrasK, MakeTrasCard}, {WordDialog::kRepK, MakeBenchmarkCard}});
  RegisterSpravki(windows);
  RegisterPrintForms(windows);
  RegisterMapPrint(windows);
  RegisterImportWindows(windows, documents);
  RegisterExportWindows(windows, documents);
  // The grids' exports are reports too: their file dialog opens in the reports folder.
  if (config) GridExportHooks::SetStartFolder([config] { return QString::fromStdString(config->ReportsPath); });
  // And they say where their file went in the status bar, as the Word reports do.
  GridExportHooks::SetSavedTeller([&documents](const std::string& said) {
    if (documents.Frame) documents.Frame->ShowStatusText(said);
  });
}

ProgramWindows::~ProgramWindows() {
  windows_.Clear();
  SetThemeFilterMaker({});
  GridExportHooks::SetStartFolder({});
  GridExportHooks::SetSavedTeller({});
}
