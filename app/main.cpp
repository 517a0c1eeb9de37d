// trv2004: the program entry.
#include <QApplication>

#include "app/shell/application/program.h"
#include "app/shell/helpers/program_paths.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  return RunProgram(application, ExecutableFolder());
}
