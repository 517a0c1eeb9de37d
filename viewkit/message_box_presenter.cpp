// The program's message box as a Qt dialog, installed for the base units' boxes as this library
// loads: every process that links the widgets shows its boxes in windows, the data engines link
// none and write them to the diagnostic output.
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "utils/message_box.h"
#include "utils/message_box_qt.h"
#include "utils/message_box_window.h"

namespace {

using namespace MessageBoxes;

// Translates one flags word into a Qt message box and the pressed button back into an ID code.
// ButtonsOf and IconOf each read their own bits of the flags, ShowWithQt passes both choices to
// Exec, and ResultOf converts the answer. Nothing here calls ShowWithQt by name: kInstalled
// registers it as the box to use.
struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

ButtonSet ButtonsOf(int flags) {
  // The low four bits choose the buttons. Without the mask the icon bits read by IconOf would
  // spoil the match: MB_YESNO | MB_ICONWARNING as a whole equals neither constant. A value without
  // a case gets a single Ok button.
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
  // The cast gives null both without an application object and with a plain QCoreApplication;
  // widgets can be created in neither case.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return WriteToDiagnostics(text, caption, flags);
  const ButtonSet set = ButtonsOf(flags);
  return ResultOf(Exec(QApplication::activeWindow(), IconOf(flags), QString::fromStdString(caption),
                       QString::fromStdString(text), set.buttons, set.defaultButton));
}

// The comma expression ties the installation to the initialising of a constant, so it runs during
// static initialisation; the stored true carries no information.
const bool kInstalled = (InstallWindowBox(ShowWithQt), true);

}  // namespace
