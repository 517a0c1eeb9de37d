// The program's run.
#include "app/application/program.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <exception>

#include "app/application/app_presets.h"
#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/application/qt_translations.h"
#include "app/shell/helpers/error_box.h"
#include "app/shell/helpers/file_names.h"

int RunProgram(QApplication& application, const std::filesystem::path& programFolder) {
  LoadQtTranslations(application);
  // Numbers in files and on screen use the decimal point, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  TAppPresets presets(programFolder);
  // The forms of the windows outlive the main window and every document of the run.
  const ProgramWindows windows(*AppWindows, *AppDocManager, AppConfig);
  try {
    TMainWnd window(*AppDocManager, *AppConfig, *AppWindows, ScratchFolder());
    if (!window.Start()) return EXIT_FAILURE;
    window.showMaximized();
    application.exec();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
