// Message boxes: a QMessageBox with the buttons and icon of the flags, or the diagnostic output
// when the process has no Qt application (command-line tools, start-up checks).
#include "utils/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <iostream>
#include <utility>

#include "utils/message_box_qt.h"

namespace MessageBoxes {

namespace {

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

ButtonSet ButtonsOf(int flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case MB_ABORTRETRYIGNORE:
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case MB_RETRYCANCEL: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
    case MB_YESNOALL:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll, QMessageBox::Yes};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

QMessageBox::Icon IconOf(int flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ResultOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::YesToAll: return IDYESTOALL;
    case QMessageBox::NoToAll: return IDNOTOALL;
    default: return IDCANCEL;
  }
}

int ShowWithQt(const std::string& text, const std::string& caption, int flags) {
  const ButtonSet set = ButtonsOf(flags);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::cerr << caption << ": " << text << std::endl;
    return ResultOf(set.defaultButton);
  }
  return ResultOf(Exec(QApplication::activeWindow(), IconOf(flags), QString::fromStdString(caption),
                       QString::fromStdString(text), set.buttons, set.defaultButton));
}

Presenter& Current() {
  static Presenter presenter;
  return presenter;
}

}  // namespace

int Show(const std::string& text, const std::string& caption, int flags) {
  const Presenter& presenter = Current();
  return presenter ? presenter(text, caption, flags) : ShowWithQt(text, caption, flags);
}

Presenter SetPresenter(Presenter presenter) { return std::exchange(Current(), std::move(presenter)); }

}  // namespace MessageBoxes
