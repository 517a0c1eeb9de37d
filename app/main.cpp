// trv2004: the program entry.
#include "app/program/program_windows.h"
#include "app/shell/application/program.h"
#include "app/shell/application/trv_application.h"
#include "app/shell/helpers/program_paths.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  TProgramWindows programWindows;
  return RunProgram(application, ExecutableFolder(), [&](ShellWindows& windows, CDocManager& documents) {
    programWindows.Register(windows, documents);
  });
}
