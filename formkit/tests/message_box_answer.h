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
#include <type_traits>

#include "formkit/tests/active_modal.h"
#include "formkit/tests/pending_answer.h"

// Calls answer with the next modal widget of the kind once it is up and active (see ActiveModal),
// and `ready` holds when one is given. The answer waits until its box comes or dropPendingAnswers
// drops it.
template <typename Box>
void whenModal(std::function<void(Box*)> answer, std::function<bool()> ready = {}) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setObjectName(kPendingAnswer);
  // An answer for another kind of window leaves a message box unanswered.
  timer->setProperty(kAnswersMessageBox, std::is_base_of_v<Box, QMessageBox>);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, ready] {
    Box* box = !ready || ready() ? ActiveModal<Box>() : nullptr;
    if (!box) return;
    timer->stop();
    // Spent: a box that comes before the timer is gone is not answered by it.
    timer->setObjectName(QString());
    timer->deleteLater();
    answer(box);
  });
  timer->start();
}

// Drops the answers whose box never came: at a test's end, so that none answers a box of a later
// test with the state of one that is gone.
inline void dropPendingAnswers() {
  for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>(kPendingAnswer, Qt::FindDirectChildrenOnly))
    delete timer;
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
