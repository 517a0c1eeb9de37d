// Tests of the progress window: the contract of the progress interface, the Stop question and its
// answers, the window without stop, closing by the window manager, and the painted gauge.
#include "formkit/progress_mngr_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"

namespace progress_mngr_form_test {

class ProgressWindow : public QtAppTest {
protected:
  QWidget owner;
};

// A long operation as the readers run one: polls the stop between steps.
int runSteps(TProgressMngrBase* progress, int steps) {
  int done = 0;
  if (progress) {
    progress->SetMessage("Четене");
    progress->SetInterval(0, steps);
    progress->Show();
  }
  for (int i = 0; i < steps; ++i) {
    if (progress && progress->IsStopped()) break;
    ++done;
    if (progress) progress->IncProgress(1);
  }
  if (progress) progress->Hide();
  return done;
}

TEST_F(ProgressWindow, ARunWithoutWindowDoesItsWork) { EXPECT_EQ(runSteps(nullptr, 5), 5); }

TEST_F(ProgressWindow, ShowDisablesTheOwnerAndHideEnablesIt) {
  owner.show();
  TMProgressMngr window(&owner, true);
  EXPECT_EQ(window.windowTitle(), "Продължителен процес...");
  EXPECT_EQ(window.bnStop->text(), "Стоп!");
  EXPECT_FALSE(window.isVisible());
  window.SetInterval(10, 20);
  window.SetCaption("Запис");
  window.SetMessage("Стъпка 1");
  window.Show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(owner.isEnabled());
  EXPECT_TRUE(window.bnStop->isEnabled());  // not disabled with its owner
  EXPECT_EQ(window.windowTitle(), "Запис");
  EXPECT_EQ(window.lbDescr->text(), "Стъпка 1");
  EXPECT_EQ(window.gaugeProgress->minimum(), 10);
  EXPECT_EQ(window.gaugeProgress->maximum(), 20);
  window.Hide();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ProgressWindow, PositionsReturnTheOneShownBefore) {
  TMProgressMngr window(nullptr, true);
  window.SetInterval(0, 100);
  window.Show();
  EXPECT_EQ(window.SetProgress(40), 0);
  EXPECT_EQ(window.IncProgress(5), 40);
  EXPECT_EQ(window.IncProgress(0), 45);
  EXPECT_EQ(window.gaugeProgress->value(), 45);
  EXPECT_TRUE(window.lbTime->text().contains(':'));  // the elapsed time is shown by the pulse
  window.Hide();
}

TEST_F(ProgressWindow, StopAskedAndConfirmedEndsTheRunAndIsClearedForTheNext) {
  TMProgressMngr window(&owner, true);
  window.Show();
  auto seen = answerNextMessageBox(QMessageBox::No);
  QTest::mouseClick(window.bnStop, Qt::LeftButton);
  ASSERT_TRUE(seen->shown);
  EXPECT_EQ(seen->text, "Сигурни ли сте, че искате да прекъснете?");
  EXPECT_EQ(seen->title, "Внимание");
  EXPECT_FALSE(window.IsStopped());
  EXPECT_TRUE(window.bnStop->isEnabled());

  answerNextMessageBox(QMessageBox::Yes);
  QTest::keyClick(&window, Qt::Key_Escape);  // Esc reaches the same question
  EXPECT_TRUE(window.IsStopped());
  EXPECT_FALSE(window.bnStop->isEnabled());
  window.Hide();

  EXPECT_EQ(runSteps(&window, 3), 3);  // a new run is not stopped by the old answer
}

TEST_F(ProgressWindow, StopDuringARunEndsItAtTheNextPoll) {
  TMProgressMngr window(nullptr, true);
  // The stop is pressed while the operation pumps messages inside IncProgress.
  QTimer::singleShot(0, &window, [&window] {
    answerNextMessageBox(QMessageBox::Yes);
    window.bnStop->click();
  });
  int done = 0;
  window.SetInterval(0, 1000000);
  window.Show();
  while (!window.IsStopped() && done < 1000000) {
    ++done;
    window.IncProgress(1);
  }
  window.Hide();
  EXPECT_TRUE(window.IsStopped());
  EXPECT_LT(done, 1000000);
}

TEST_F(ProgressWindow, TheGaugeShowsTheShareDoneAndTheStepItsWholeText) {
  TMProgressMngr window(&owner, true);
  window.SetInterval(0, 400);
  const std::string step = "Четене на слой КАДАСТЪР ДЕЙСТВИТЕЛЕН от файла /home/geodezist/Карти/68134.cad";
  window.SetMessage(step);
  window.Show();
  window.SetProgress(100);
  EXPECT_EQ(window.gaugeProgress->text(), "25%");
  EXPECT_TRUE(window.gaugeProgress->isTextVisible());
  const QRect needed = window.lbDescr->fontMetrics().boundingRect(QRect(0, 0, window.lbDescr->width(), 10000),
                                                                  Qt::TextWordWrap, window.lbDescr->text());
  EXPECT_LE(needed.height(), window.lbDescr->height()) << "the step's text is not cut";
  EXPECT_GE(window.lbTime->width(), window.lbTime->fontMetrics().horizontalAdvance("00:00:00"));
  window.Hide();
}

TEST_F(ProgressWindow, WhileAModalDialogWaitsTheWindowIsTheOneTheUserReaches) {
  // The dialog that began the run waits modal, as the import dialog does; its Stop must answer.
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  TMProgressMngr window(&dialog, true);
  window.Show();
  EXPECT_EQ(QApplication::activeModalWidget(), &window);
  EXPECT_TRUE(window.bnStop->isEnabled());
  window.Hide();
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  dialog.hide();
}

TEST_F(ProgressWindow, WithoutStopTheButtonIsHiddenAndTheGaugeWidened) {
  TMProgressMngr window(&owner, false);
  window.Show();
  EXPECT_FALSE(window.bnStop->isVisible());
  EXPECT_EQ(window.gaugeProgress->geometry().right(), window.lbTime->geometry().right());
  QTest::keyClick(&window, Qt::Key_Escape);  // no question: nothing to stop
  QCloseEvent close;
  QApplication::sendEvent(&window, &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_FALSE(window.IsStopped());
  window.Hide();
}

TEST_F(ProgressWindow, ClosingByTheWindowManagerAsksToStop) {
  TMProgressMngr window(nullptr, true);
  window.Show();
  auto seen = answerNextMessageBox(QMessageBox::Yes);
  QCloseEvent close;
  QApplication::sendEvent(&window, &close);
  EXPECT_TRUE(seen->shown);
  EXPECT_FALSE(close.isAccepted());  // the window stays until the run ends
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.IsStopped());
  window.Hide();
}

TEST_F(ProgressWindow, TheGaugeIsPaintedNavyUpToItsPosition) {
  TMProgressMngr window(nullptr, false);
  window.SetInterval(0, 100);
  window.Show();
  window.SetProgress(50);
  const QImage image = window.gaugeProgress->grab().toImage();
  const int y = image.height() / 2;
  auto isNavy = [](QColor c) { return c.blue() > 100 && c.red() < 60 && c.green() < 60; };
  EXPECT_TRUE(isNavy(image.pixelColor(image.width() / 5, y)));
  EXPECT_FALSE(isNavy(image.pixelColor(image.width() * 9 / 10, y)));
  window.Hide();
}

}  // namespace progress_mngr_form_test
