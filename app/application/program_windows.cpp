// The program's registrations of the windows of its libraries.
#include "app/application/program_windows.h"

#include "app/core/base/config/config.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/theme_filter.h"
#include "app/gui/export/export_windows.h"
#include "app/gui/import/import_windows.h"
#include "app/gui/reports/print/map_print_windows.h"
#include "app/gui/reports/print/print_forms.h"
#include "app/gui/reports/print/rep_card_dlg.h"
#include "app/gui/reports/print/spravki_dlg.h"
#include "app/gui/reports/print/tras_card_dlg.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/gui/semantic/cadastre/cadastre_forms.h"
#include "app/gui/semantic/forestry/leso_forms.h"
#include "app/gui/semantic/regulation/regulation_forms.h"
#include "app/gui/shell/dxf_windows.h"
#include "app/gui/shell/filter_windows.h"
#include "app/gui/shell/layer_repair_window.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/map_view_windows.h"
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
