// The program run in the test's process as its entry runs it, with a script played once its event
// loop runs. Both timers of the run go with it: a guard left pending would end a later test's event
// loops, since the application's exit stays in force until its next exec, so that every dialog of
// that test would close as it opens.
#pragma once

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/application/main_wnd.h"
#include "app/application/program.h"
#include "utils/program_folders.h"

namespace shell_test {

// The program's main window once it shows; null before.
inline TMainWnd* ShownMainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* main = dynamic_cast<TMainWnd*>(window); main && main->isVisible()) return main;
  return nullptr;
}

// The exit code of the run; a script that stops half-way ends it with a failure after `guardMs`.
inline int RunProgramWithScript(const std::filesystem::path& programFolder, int guardMs,
                                const std::function<void()>& script) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(EXIT_FAILURE); });
  guard.start(guardMs);
  // A run that ends before its loop leaves the script unplayed, not pending.
  QTimer start;
  start.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout, script);
  start.start(0);
  return RunProgram(*qApp, ProgramFolders(programFolder, {}));
}

}  // namespace shell_test
