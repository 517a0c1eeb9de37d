// Loaded into the program by the start-up tests (LD_PRELOAD), as a user who answers every message box
// and ends the program as soon as its main window is up: the button is the one TRV_TEST_ANSWER names
// ("yes", else "no"), and the box's caption and text and the main window's caption go to the
// diagnostic output, so that a test of the program's process reads what the user was told and the
// program never waits for a click that no one gives.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "utils/message_box.h"

namespace scripted_answers {

int Answer(const std::string& text, const std::string& caption, int) {
  std::cerr << caption << ": " << text << std::endl;
  const char* answer = std::getenv("TRV_TEST_ANSWER");
  return answer && std::string_view(answer) == "yes" ? MessageBoxes::IDYES : MessageBoxes::IDNO;
}

const bool kAnswering = (MessageBoxes::SetPresenter(Answer), true);

// Runs when the program makes its application; the timer ticks once the event loop runs.
void CloseTheMainWindowOnceItIsUp() {
  constexpr int kLookEveryMs = 20;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<QMainWindow*>(window) || !window->isVisible()) continue;
      std::cerr << "main window: " << window->windowTitle().toStdString() << std::endl;
      timer->stop();
      window->close();
      return;
    }
  });
  timer->start(kLookEveryMs);
}

}  // namespace scripted_answers
using namespace scripted_answers;

Q_COREAPP_STARTUP_FUNCTION(CloseTheMainWindowOnceItIsUp)
