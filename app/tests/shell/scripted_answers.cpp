// Loaded into the program by the start-up tests (LD_PRELOAD), as a user who answers every message box
// and ends the program as soon as its main window is up: the button is the one TRV_TEST_ANSWER names
// ("yes", else "no"), and the box's caption and text and the main window's caption go to the
// diagnostic output, so that a test of the program's process reads what the user was told and the
// program never waits for a click that no one gives. What Qt's own windows show in that process goes
// there too: the caption as the window system shows it, the window's icon, a text and a date of
// Qt's dialogs.
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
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

// Qt adds the application's display name to a caption that does not end with it.
QString ShownTitle(const QWidget& window) {
  const QString title = window.windowTitle();
  const QString display = QGuiApplication::applicationDisplayName();
  return display == QCoreApplication::applicationName() || title.endsWith(display) ? title : title + " — " + display;
}

void TellWhatQtShows(const QWidget& window) {
  constexpr int kIconSize = 32;
  const QIcon own(":/trv2004.svg");
  const bool ownIcon =
      !own.isNull() && window.windowIcon().pixmap(kIconSize).toImage() == own.pixmap(kIconSize).toImage();
  std::cerr << "title shown: " << ShownTitle(window).toStdString() << std::endl;
  std::cerr << "window icon: " << (ownIcon ? "the program's" : "another") << std::endl;
  std::cerr << "native dialogs: " << (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs) ? "no" : "yes")
            << std::endl;
  QFileDialog files;
  if (auto* lookIn = files.findChild<QLabel*>("lookInLabel"))
    std::cerr << "file dialog: " << lookIn->text().toStdString() << std::endl;
  std::cerr << "date: " << QLocale().toString(QDate(2026, 1, 5), QLocale::LongFormat).toStdString()
            << ", in the file dialog: " << QLocale::system().toString(QDate(2026, 1, 5), "d MMMM yyyy").toStdString()
            << std::endl;
  std::cerr << "number: " << QLocale().toString(1200.5).toStdString() << std::endl;
}

// Runs when the program makes its application; the timer ticks once the event loop runs.
void CloseTheMainWindowOnceItIsUp() {
  constexpr int kLookEveryMs = 20;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<QMainWindow*>(window) || !window->isVisible()) continue;
      std::cerr << "main window: " << window->windowTitle().toStdString() << std::endl;
      TellWhatQtShows(*window);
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
