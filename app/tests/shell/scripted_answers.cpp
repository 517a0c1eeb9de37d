// Loaded into the program by the start-up tests (LD_PRELOAD), as a user who answers every message box
// and ends the program as soon as its main window is up: the button is the one TRV_TEST_ANSWER names
// ("yes", else "no"), and the box's caption and text and the main window's caption go to the
// diagnostic output, so that a test of the program's process reads what the user was told and the
// program never waits for a click that no one gives. What Qt's own windows show in that process goes
// there too: the caption as the window system shows it, the window's icon, a text and a date of
// Qt's dialogs.
//
// With TRV_TEST_WALK naming a file, the user first walks its steps, one a line, through the program's
// own commands and dialogs (objects are found by their names):
//   action <name>                 triggers the main window's action
//   wait <dialog>                 waits until that dialog is the active modal window
//   set <line edit> <text>        types the text into the line edit of the active modal window
//   index <combo box> <n>         chooses the row of the combo box there
//   click <button>                clicks the button there
//   always <dialog> <button>      from now on clicks that button of the dialog whenever it comes up
//   idle                          waits until no modal window is up
// and then ends the program as above. The folder of the program's libraries goes to the output.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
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

QMainWindow* ShownMainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->isVisible()) return main;
  return nullptr;
}

void TellWhereTheLibrariesAre() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&MessageBoxes::SetPresenter), &info) && info.dli_fname)
    std::cerr << "libraries: " << std::filesystem::weakly_canonical(info.dli_fname).parent_path().string() << std::endl;
}

// The steps of the walk file; a step that cannot be taken yet waits for the next tick. A command
// that may open a modal window runs from the event loop, so that the walk goes on inside it.
class Walk {
public:
  explicit Walk(const char* file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) steps_.push_back(line);
  }

  bool Done() const { return steps_.empty(); }

  void Tick(QMainWindow& window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && standing_.count(modal->objectName().toStdString())) {
      if (QPointer<QAbstractButton> button =
              modal->findChild<QAbstractButton*>(standing_[modal->objectName().toStdString()]))
        Later([button] {
          if (button) button->click();
        });
    }
    if (!steps_.empty() && Take(window, modal)) steps_.pop_front();
  }

private:
  static void Later(std::function<void()> call) { QTimer::singleShot(0, QCoreApplication::instance(), call); }

  bool Take(QMainWindow& window, QWidget* modal) {
    const std::string& step = steps_.front();
    const std::size_t space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : step.substr(space + 1);
    const std::size_t split = rest.find(' ');
    const QString name = QString::fromStdString(rest.substr(0, split));
    const QString value = split == std::string::npos ? QString() : QString::fromStdString(rest.substr(split + 1));
    if (verb == "action") {
      auto* action = window.findChild<QAction*>(name);
      if (!action) return Fail(step, "no such action");
      Later([action] { action->trigger(); });
      return true;
    }
    if (verb == "idle") return !modal;
    if (verb == "always") {
      standing_[name.toStdString()] = value;
      return true;
    }
    if (!modal || (verb == "wait" && modal->objectName() != name)) return false;
    if (verb == "wait") return true;
    if (verb == "set") return Do<QLineEdit>(*modal, name, step, [value](QLineEdit& edit) { edit.setText(value); });
    if (verb == "index")
      return Do<QComboBox>(*modal, name, step, [value](QComboBox& box) { box.setCurrentIndex(value.toInt()); });
    if (verb == "click")
      return Do<QAbstractButton>(*modal, name, step, [](QAbstractButton& button) {
        QPointer<QAbstractButton> clicked = &button;
        Later([clicked] {
          if (clicked) clicked->click();
        });
      });
    return Fail(step, "no such step");
  }

  template <class Widget, class Act>
  static bool Do(QWidget& modal, const QString& name, const std::string& step, Act act) {
    auto* widget = modal.findChild<Widget*>(name);
    if (!widget) return Fail(step, "not in " + modal.objectName().toStdString());
    act(*widget);
    return true;
  }

  // A step the program does not offer ends the walk: the program is closed and the test reads why.
  static bool Fail(const std::string& step, const std::string& why) {
    std::cerr << "walk: cannot " << step << ": " << why << std::endl;
    std::_Exit(EXIT_FAILURE);
  }

  std::deque<std::string> steps_;
  std::map<std::string, QString> standing_;
};

// Runs when the program makes its application; the timer ticks once the event loop runs.
void CloseTheMainWindowOnceItIsUp() {
  constexpr int kLookEveryMs = 20;
  auto* timer = new QTimer(QCoreApplication::instance());
  const char* walkFile = std::getenv("TRV_TEST_WALK");
  auto walk = std::make_shared<Walk>(walkFile ? walkFile : "");
  QObject::connect(timer, &QTimer::timeout, [timer, walk] {
    QMainWindow* window = ShownMainWindow();
    if (!window) return;
    if (!walk->Done()) return walk->Tick(*window);
    std::cerr << "main window: " << window->windowTitle().toStdString() << std::endl;
    TellWhatQtShows(*window);
    TellWhereTheLibrariesAre();
    timer->stop();
    window->close();
  });
  timer->start(kLookEveryMs);
}

}  // namespace scripted_answers
using namespace scripted_answers;

Q_COREAPP_STARTUP_FUNCTION(CloseTheMainWindowOnceItIsUp)
