// Runs the events of a widget test until they are quiet: what the code under test queued (redraws,
// paints, deferred deletes, window-system events) has run, and what that queued in turn, however
// long each takes. The end is found by the events themselves, never by the clock: a marker is posted
// behind the queue, and a round in which nothing but the marker arrived ends the wait. Timer events
// do not count, so that a periodic timer (a script's poll, a blinking cursor) cannot hold the wait.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace widget_test {

class EventsSeen : public QObject {
public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Timer) ++count;
    return false;
  }
  int count = 0;
};

// Rounds of events at most: an animation that posts a paint in every round is quiet enough then.
inline constexpr int kQuietRounds = 1000;

inline void RunUntilQuiet() {
  EventsSeen seen;
  QCoreApplication::instance()->installEventFilter(&seen);
  for (int round = 0; round < kQuietRounds; ++round) {
    seen.count = 0;
    bool back = false;
    QMetaObject::invokeMethod(
        &seen, [&back] { back = true; }, Qt::QueuedConnection);
    while (!back) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (seen.count == 1) break;
  }
  QCoreApplication::instance()->removeEventFilter(&seen);
}

}  // namespace widget_test
