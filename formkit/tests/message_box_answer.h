// Answers the next modal box of a widget test: a timer waits until the box is up and answers it,
// so that the code under test runs as if the user had answered.
#pragma once

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "formkit/tests/active_modal.h"

// Calls answer with the next modal widget of the kind once it is up and active (see ActiveModal).
template <typename Box>
void whenModal(std::function<void(Box*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    Box* box = ActiveModal<Box>();
    if (!box) return;
    timer->stop();
    timer->deleteLater();
    answer(box);
  });
  timer->start();
}

struct MessageBoxSeen {
  bool shown = false;
  QString text, title;
};

inline std::shared_ptr<MessageBoxSeen> answerNextMessageBox(QMessageBox::StandardButton button) {
  auto seen = std::make_shared<MessageBoxSeen>();
  whenModal<QMessageBox>([seen, button](QMessageBox* box) {
    seen->shown = true;
    seen->text = box->text();
    seen->title = box->windowTitle();
    if (QAbstractButton* b = box->button(button)) {
      b->click();
    } else {
      box->accept();
    }
  });
  return seen;
}

// Types the text into the next input box and confirms it, or cancels it.
inline void answerNextInputDialog(const QString& text, bool confirm = true) {
  whenModal<QInputDialog>([text, confirm](QInputDialog* box) {
    box->setTextValue(text);
    if (confirm) {
      box->accept();
    } else {
      box->reject();
    }
  });
}
