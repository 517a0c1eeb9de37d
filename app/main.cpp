// trv2004: the program entry.
#include "app/application/program.h"
#include "app/application/qt_translations.h"
#include "app/application/trv_application.h"
#include "utils/program_folders.h"

int main(int argc, char* argv[]) {
  PrepareQtLocale();
  TApplication application(argc, argv);
  return RunProgram(application, ProgramFolders::Current());
}
