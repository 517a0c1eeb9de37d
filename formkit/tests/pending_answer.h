// The name of the timers of the answers still waiting for their modal box, apart from the widgets,
// so that the test programs' own box, which links no widgets, can tell an answered box from one
// nobody answers.
#pragma once

#include <QCoreApplication>
#include <QVariant>

inline constexpr const char* kPendingAnswer = "PendingModalAnswer";
// The property of such a timer that says whether its answer takes a message box.
inline constexpr const char* kAnswersMessageBox = "answersMessageBox";

// Whether an answer waits for the next modal message box.
inline bool AnswerPending() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  for (const QObject* pending : app->findChildren<QObject*>(kPendingAnswer, Qt::FindDirectChildrenOnly))
    if (pending->property(kAnswersMessageBox).toBool()) return true;
  return false;
}
