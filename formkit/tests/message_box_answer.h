// Answers the next modal message box of a widget test: a timer waits until the box is up and
// clicks the button, so that the code under test runs as if the user had answered.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>

struct MessageBoxSeen {
  bool shown = false;
  QString text, title;
};

inline std::shared_ptr<MessageBoxSeen> answerNextMessageBox(QMessageBox::StandardButton button) {
  auto seen = std::make_shared<MessageBoxSeen>();
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, seen, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    timer->stop();
    timer->deleteLater();
    seen->shown = true;
    seen->text = box->text();
    seen->title = box->windowTitle();
    if (QAbstractButton* b = box->button(button)) {
      b->click();
    } else {
      box->accept();
    }
  });
  timer->start();
  return seen;
}
