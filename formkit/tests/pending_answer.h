// The name of the timers of the answers still waiting for their modal box, apart from the widgets,
// so that the test programs' own box, which links no widgets, can tell an answered box from one
// nobody answers.
#pragma once

#include <QCoreApplication>

inline constexpr const char* kPendingAnswer = "PendingModalAnswer";

// Whether an answer waits for the next modal box.
inline bool AnswerPending() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->findChild<QObject*>(kPendingAnswer, Qt::FindDirectChildrenOnly) != nullptr;
}
