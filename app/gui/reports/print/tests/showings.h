// Works a dialog that comes up modal more than once (a print dialog shown again after each pick):
// each step answers one showing of the dialog, once the dialog is the active window.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <deque>
#include <functional>

#include "formkit/tests/active_modal.h"

namespace print_test {

template <typename D>
class Showings : public QObject {
public:
  explicit Showings(std::deque<std::function<void(D&)>> steps) : steps_(std::move(steps)) {
    qApp->installEventFilter(this);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      D* dialog = ActiveModal<D>();
      if (!dialog || answered >= shown_ || steps_.empty()) return;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      ++answered;
      step(*dialog);
    });
    timer_.start(5);
  }
  ~Showings() override { qApp->removeEventFilter(this); }
  int answered = 0;
  bool Done() const { return steps_.empty(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && dynamic_cast<D*>(watched)) ++shown_;
    return false;
  }

private:
  std::deque<std::function<void(D&)>> steps_;
  int shown_ = 0;
  QTimer timer_;
};

}  // namespace print_test
