// The benchmark card among the Word reports of a main window's test: the program's card dialog for
// its DialogType, and the card's template pair of the build copied into the templates folder of the
// test's configuration.
#pragma once

#include <filesystem>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/doc_manager.h"
#include "app/gui/reports/print/rep_card_dlg.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/gui/shell/shell_windows.h"

inline void RegisterCardReport(ShellWindows& windows, CDocManager& manager, const CConfig& config) {
  RegisterWordReports(windows, manager, {{WordDialog::kRepK, MakeBenchmarkCard}});
  const std::filesystem::path templates = config.WordTemplatesPath;
  std::filesystem::create_directories(templates);
  for (const char* file : {"repk.cfg", "repk.docx"})
    std::filesystem::copy_file(ExecutableFolder() / "Templates" / file, templates / file);
}
