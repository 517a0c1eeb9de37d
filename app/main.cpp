// trv2004: the program entry. It makes the application and the program's process-wide objects,
// runs the start-up checks and then, until the main window exists, says so and ends; a start that
// fails ends with a failure code.
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/shell/application/app_presets.h"
#include "app/shell/application/app_startup.h"
#include "app/shell/application/qt_translations.h"
#include "app/shell/config/config.h"
#include "app/shell/helpers/error_box.h"
#include "app/shell/helpers/file_names.h"
#include "app/shell/helpers/program_paths.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  LoadQtTranslations(application);
  // Numbers in files and on screen use the decimal point, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  TAppPresets presets(ExecutableFolder());
  try {
    if (!PrepareStartUp(*AppConfig, ScratchFolder())) return EXIT_FAILURE;
    std::puts("trv2004: главният прозорец на програмата още не е изграден.");
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
