// For the tests of dialogs that run with a progress window: the visible top-level window of a
// kind, the stop of a run by the window's button with its question answered Yes, and that stop at
// a step of a run whose window comes and goes with it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "formkit/progress_mngr_form.h"

template <class T>
T* FindTopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible()) return found;
  return nullptr;
}

inline void StopWithTheButton(TMProgressMngr& progress) {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    box->button(QMessageBox::Yes)->click();
  });
  QTest::mouseClick(progress.bnStop, Qt::LeftButton);
}

// Presses the Stop of a progress window, its question answered Yes, once the gauge of the step with
// that text has moved, and notes what the window showed then. Every progress window shown while it
// lives is watched.
class StopAtStep : public QObject {
public:
  explicit StopAtStep(QString step) : step_(std::move(step)) { qApp->installEventFilter(this); }
  ~StopAtStep() override { qApp->removeEventFilter(this); }
  bool stopped = false;
  QString caption, gauge;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* progress = dynamic_cast<TMProgressMngr*>(watched);
    if (event->type() != QEvent::Show || !progress || watching_.contains(progress)) return false;
    watching_.insert(progress);
    connect(progress, &QObject::destroyed, this, [this, progress] { watching_.remove(progress); });
    connect(progress->gaugeProgress, &QProgressBar::valueChanged, this, [this, progress](int value) {
      if (stopped || value <= 0 || progress->lbDescr->text() != step_) return;
      stopped = true;
      caption = progress->windowTitle();
      gauge = progress->gaugeProgress->text();
      StopWithTheButton(*progress);
    });
    return false;
  }

private:
  QString step_;
  QSet<QObject*> watching_;
};
