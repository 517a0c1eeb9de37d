// The program's run.
#include "app/shell/application/program.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <exception>

#include "app/shell/application/app_polygon_forming.h"
#include "app/shell/application/app_presets.h"
#include "app/shell/application/main_wnd.h"
#include "app/shell/application/qt_translations.h"
#include "app/shell/helpers/error_box.h"
#include "app/shell/helpers/file_names.h"
#include "app/shell/windows/dxf_windows.h"
#include "app/shell/windows/filter_windows.h"
#include "app/views/map_view_windows.h"

// Fills the window registry and runs the program from its preparations to the end of the event
// loop. The run registers the shell's own windows first and those of the caller's function second,
// and both are in the registry before the main window is built on it.
void RegisterShellWindows(ShellWindows& windows, CDocManager& documents, CConfig* config) {
  RegisterMapViewWindows(windows, documents, config);
  RegisterFilterWindows(windows);
  RegisterDxfWindows(windows);
}

int RunProgram(QApplication& application, const std::filesystem::path& programFolder,
               const WindowRegistration& registerWindows) {
  LoadQtTranslations(application);
  // Numbers in files and on screen use the decimal point, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  InstallPolygonForming();
  TAppPresets presets(programFolder);
  RegisterShellWindows(*AppWindows, *AppDocManager, AppConfig);
  if (registerWindows) registerWindows(*AppWindows, *AppDocManager);
  try {
    // The window lives inside the try block, so whatever its start or the event loop throws is
    // shown only after the window is gone.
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
