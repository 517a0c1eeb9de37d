// The base units' boxes in a process that links the widgets: Viewkit installs the Qt box as it
// loads, so a box asked for without a presenter comes up as a window with its caption and text,
// and the button the user presses is the answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "formkit/tests/message_box_answer.h"
#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

class WindowBoxTest : public testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "viewkit_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void TearDown() override { dropPendingAnswers(); }
};

TEST_F(WindowBoxTest, TheBoxIsAWindowAndThePressedButtonAnswers) {
  struct Case {
    int buttons;
    QMessageBox::StandardButton pressed;
    int answer;
  };
  for (const Case& c : {Case{MB_YESNO, QMessageBox::No, IDNO}, Case{MB_YESNO, QMessageBox::Yes, IDYES},
                        Case{MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL}, Case{MB_OK, QMessageBox::Ok, IDOK}}) {
    SCOPED_TRACE(c.answer);
    const auto seen = answerNextMessageBox(c.pressed);
    EXPECT_EQ(Show("Записване на промените?", "Въпрос", c.buttons | MB_ICONQUESTION), c.answer);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title.toStdString(), "Въпрос");
    EXPECT_EQ(seen->text.toStdString(), "Записване на промените?");
  }
}

}  // namespace
