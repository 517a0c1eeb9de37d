// The main window with the program's real windows registered as the program registers them, over
// maps made in a scratch folder, in a process whose application object is the program's.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "app/application/program_windows.h"
#include "app/application/trv_application.h"
#include "app/tests/shell/main_wnd_fixture.h"

namespace program_test {

// The process's application object is the program's, made once.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "trvprogram_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new TApplication(argc, argv);
}

class ProgramTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    EnsureApplication();
    MainWindowTest::SetUp();
    programWindows_ = std::make_unique<ProgramWindows>(windows_, *manager_, config_.get());
  }

  // A user who cancels every file dialog that comes up modal while the driver runs.
  void CancelFileDialogs() {
    QObject::connect(&fileDialogs_, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    fileDialogs_.start(1);
  }

  // Errors shown in boxes, captioned "Грешка" or "Фатална грешка".
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const ShownBox& box : boxes_)
      if (box.caption.find("Грешка") != std::string::npos || box.caption.find("грешка") != std::string::npos)
        errors.push_back(box.caption + ": " + box.text);
    return errors;
  }

  std::unique_ptr<ProgramWindows> programWindows_;
  QTimer fileDialogs_;
};

}  // namespace program_test
