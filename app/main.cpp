// trv2004: the program entry.
#include <QApplication>

#include <memory>

#include "app/export/windows/export_windows.h"
#include "app/import/windows/import_windows.h"
#include "app/reports/print/map_print_windows.h"
#include "app/reports/print/print_forms.h"
#include "app/reports/print/rep_card_dlg.h"
#include "app/reports/print/spravki_dlg.h"
#include "app/reports/print/tras_card_dlg.h"
#include "app/reports/word/map_reports.h"
#include "app/semantic/windows/cadastre_forms.h"
#include "app/semantic/windows/leso_forms.h"
#include "app/semantic/windows/regulation_forms.h"
#include "app/shell/application/app_presets.h"
#include "app/shell/application/program.h"
#include "app/shell/document/map_theme_filter.h"
#include "app/shell/helpers/program_paths.h"
#include "app/views/theme_filter.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The shell holds the map views' thematic filters through its own interface.
  SetThemeFilterMaker([](CMapDocument& document, bool marking) {
    return std::make_unique<CThemeFilter>(document, AppDocManager, marking);
  });
  // The cadastre's forms outlive every document of the run.
  TCadastreForms cadastreForms;
  std::unique_ptr<TRegulationForms> regulationForms;
  std::unique_ptr<TLesoForms> lesoForms;
  return RunProgram(application, ExecutableFolder(), [&](ShellWindows& windows, CDocManager& documents) {
    RegisterCadastreWindows(windows, documents, cadastreForms);
    regulationForms = std::make_unique<TRegulationForms>(documents);
    RegisterRegulationWindows(windows, *regulationForms);
    lesoForms = std::make_unique<TLesoForms>(documents);
    RegisterLesoWindows(windows, *lesoForms);
    RegisterWordReports(windows, documents,
                        {{WordDialog::kTrasK, MakeTrasCard}, {WordDialog::kRepK, MakeBenchmarkCard}});
    RegisterSpravki(windows);
    RegisterPrintForms(windows);
    RegisterMapPrint(windows);
    RegisterImportWindows(windows, documents);
    RegisterExportWindows(windows, documents);
  });
}
