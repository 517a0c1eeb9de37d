// Tests of the progress window: the contract of the progress interface, the Stop question and its
// answers, the window without stop, closing by the window manager, and the painted gauge.
#include "formkit/progress_mngr_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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

// A reader steps at every line; the gauge is set only when what it shows moves, yet at every step
// it shows the share of the position reached, the position returned is the one before, and the run
// ends with the gauge at its end.
TEST_F(ProgressWindow, ManyStepsShowTheShareOfEachAndEndAtTheWhole) {
  const struct {
    int minimum, maximum, step;
    bool bySet;
  } runs[] = {{0, 20000, 1, true}, {0, 20000, 1, false}, {1000, 1217, 1, true}, {0, 3, 1, false}, {0, 99999, 7, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::Message() << run.minimum << ".." << run.maximum << (run.bySet ? " set" : " inc"));
    TMProgressMngr window(nullptr, true);
    window.SetInterval(run.minimum, run.maximum);
    window.Show();
    QProgressBar expected;  // the gauge as it would be, set at every step
    expected.setFormat(window.gaugeProgress->format());
    expected.setRange(run.minimum, run.maximum);
    int position = run.minimum, steps = 0;
    window.SetProgress(position);
    expected.setValue(position);
    int sets = 0;
    QObject::connect(window.gaugeProgress, &QProgressBar::valueChanged, [&sets] { ++sets; });
    while (position < run.maximum) {
      const int next = std::min(position + run.step, run.maximum);
      const int before = run.bySet ? window.SetProgress(next) : window.IncProgress(next - position);
      ASSERT_EQ(before, position);
      position = next;
      ++steps;
      expected.setValue(position);
      ASSERT_EQ(window.gaugeProgress->text(), expected.text()) << "at " << position;
    }
    EXPECT_EQ(window.gaugeProgress->value(), run.maximum);
    EXPECT_EQ(window.gaugeProgress->text(), "100%");
    EXPECT_EQ(window.SetProgress(run.maximum + 1), run.maximum) << "a position past the end is ignored";
    EXPECT_EQ(window.IncProgress(0), run.maximum);
    // At most a set for every half percent and every pixel of the bar, not one a step.
    EXPECT_LE(sets, std::min(steps, 200 + window.gaugeProgress->width() + 2));
    window.Hide();
  }
}

TEST_F(ProgressWindow, ARangeChangedMidRunKeepsThePositionAsTheGaugeKeepsIt) {
  TMProgressMngr window(nullptr, true);
  window.SetInterval(0, 100000);
  window.Show();
  window.SetProgress(10);  // too small a step for the gauge to move
  window.SetInterval(0, 20);
  EXPECT_EQ(window.gaugeProgress->value(), 10);
  EXPECT_EQ(window.gaugeProgress->text(), "50%");
  EXPECT_EQ(window.IncProgress(1), 10);
  window.SetInterval(50, 60);  // outside the new range the gauge starts again below it
  EXPECT_EQ(window.IncProgress(1), 49);
  EXPECT_EQ(window.gaugeProgress->value(), 50);
  window.Hide();
}

TEST_F(ProgressWindow, EachShowStartsTheTimeAfresh) {
  TMProgressMngr window(nullptr, true);
  window.Show();
  window.Pulse();
  window.Hide();
  window.lbTime->setText("Време");
  window.Show();
  window.Pulse();
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(window.lbTime->text()).hasMatch())
      << window.lbTime->text().toStdString();
  window.Hide();
}

// A Stop clicked while a run goes is answered in the step that follows, whichever way it steps.
TEST_F(ProgressWindow, AStopQueuedMidRunIsAnsweredAtTheNextStep) {
  constexpr int kSteps = 20000;
  for (const bool bySet : {true, false})
    for (const int stopAt : {0, 1, kSteps / 3, kSteps - 2}) {
      SCOPED_TRACE(testing::Message() << (bySet ? "set " : "inc ") << stopAt);
      TMProgressMngr window(nullptr, true);
      window.SetInterval(0, kSteps);
      window.Show();
      int done = 0;
      while (done < kSteps && !window.IsStopped()) {
        if (done == stopAt) {
          answerNextMessageBox(QMessageBox::Yes);
          QMetaObject::invokeMethod(window.bnStop, &QPushButton::click, Qt::QueuedConnection);
        }
        ++done;
        if (bySet)
          window.SetProgress(done);
        else
          window.IncProgress(1);
      }
      EXPECT_TRUE(window.IsStopped());
      EXPECT_EQ(done, stopAt + 1);
      window.Hide();
    }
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

// The paint events each widget of the window receives, by its name.
struct PaintsSeen : QObject {
  explicit PaintsSeen(QWidget& window) {
    window.installEventFilter(this);
    for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints[o->objectName().toStdString()];
    return false;
  }
  std::map<std::string, int> paints;
};

// A reader's run repaints the gauge alone, and only when what it shows moves: neither the window
// beneath it nor the step's text nor the button is painted again at a step, only the time.
TEST_F(ProgressWindow, ARunRepaintsTheGaugeAloneWhenWhatItShowsMoves) {
  for (const bool withStop : {true, false}) {
    SCOPED_TRACE(withStop ? "with stop" : "without stop");
    TMProgressMngr window(nullptr, withStop);
    window.SetMessage("Четене на слой");
    window.SetInterval(0, 100000);
    PaintsSeen seen(window);
    window.Show();
    QApplication::processEvents();
    seen.paints.clear();
    for (int i = 0; i <= 100000; ++i) window.SetProgress(i);
    const auto paintsOf = [&](const char* name) {
      const auto it = seen.paints.find(name);
      return it == seen.paints.end() ? 0 : it->second;
    };
    EXPECT_EQ(paintsOf("lbDescr"), 0);
    EXPECT_EQ(paintsOf("bnStop"), 0);
    // The window paints only beneath the time, whose label changes with its second.
    EXPECT_LE(paintsOf("MProgressMngr"), paintsOf("lbTime"));
    const int paints = paintsOf("gaugeProgress");
    EXPECT_GE(paints, 100);
    EXPECT_LE(paints, 200 + window.gaugeProgress->width() + 2);
    window.Hide();
  }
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
  // The share stands in the middle, in the base colour over the bar and dark beyond it.
  const auto middlePixels = [&](int position, auto pick) {
    window.SetProgress(position);
    const QImage shown = window.gaugeProgress->grab().toImage();
    int picked = 0;
    for (int x = shown.width() * 2 / 5; x < shown.width() * 3 / 5; ++x)
      for (int row = 2; row < shown.height() - 2; ++row) picked += pick(shown.pixelColor(x, row).lightness());
    return picked;
  };
  EXPECT_GT(middlePixels(100, [](int l) { return l > 200; }), 0) << "the text over the bar";
  EXPECT_GT(middlePixels(0, [](int l) { return l < 100; }), 0) << "the text beyond the bar";
  window.Hide();
}

}  // namespace progress_mngr_form_test
