// For the tests of dialogs that run with a progress window: the visible top-level window of a
// kind, and the stop of a run by the window's button with its question answered Yes.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
