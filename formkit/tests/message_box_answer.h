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

// Calls answer with the next modal widget of the kind once it is up and active. Answering before
// the window is active lets its late focus-in change what the answer did (a list view given the
// focus with no current row makes its first row current); a window the platform never activates
// is answered after a while all the same.
template <typename Box>
void whenModal(std::function<void(Box*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto ticksUp = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, ticksUp] {
    auto* box = dynamic_cast<Box*>(QApplication::activeModalWidget());
    if (!box) return;
    if (!box->isActiveWindow() && ++*ticksUp < 100) return;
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
