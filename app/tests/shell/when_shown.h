// Drives the first dialog of a type that comes up modal while the driver lives, so that a command
// of the main window runs its dialog as if the user worked it. The dialog is driven once it is the
// active window, so that its focus is where the user would find it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

#include "formkit/tests/active_modal.h"

namespace shell_test {

template <typename D>
class WhenShown {
public:
  explicit WhenShown(std::function<void(D&)> drive) : drive_(std::move(drive)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      D* wanted = ActiveModal<D>();
      if (!wanted || done) return;
      done = true;
      drive_(*wanted);
    });
    timer_.start(5);
  }
  bool done = false;

private:
  std::function<void(D&)> drive_;
  QTimer timer_;
};

}  // namespace shell_test
