// The program's run.
#include "app/application/program.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <exception>

#include "app/application/app_presets.h"
#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/application/qt_translations.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/file_names.h"

int RunProgram(QApplication& application, const ProgramFolders& folders) {
  SettleLocales();
  LoadQtTranslations(application);
  // Qt's own file, colour and print dialogs, which speak the program's language; the desktop's would
  // speak the desktop's.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  application.setWindowIcon(QIcon(kProgramIcon));
  TAppPresets presets(folders);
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
