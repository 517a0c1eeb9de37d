// The program's application object.
#include "app/application/trv_application.h"

#include <exception>

#include "app/core/base/helpers/error_box.h"
#include "utils/exception.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  } catch (...) {
    ShowErrorBox(Exception("Непозната грешка."), kSeverityError);
  }
  return false;
}
