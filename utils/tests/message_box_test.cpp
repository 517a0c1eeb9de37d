// The message box of a process without windows: the box goes to the diagnostic output with its
// caption, and the default button of its set answers it, so that a question asked of a command-line
// run or a data engine alone goes on the way the box's default would.
#include "utils/message_box_window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

TEST(MessageBoxWithoutWindows, TheDefaultButtonOfTheSetAnswersAndTheBoxIsWritten) {
  struct Case {
    int buttons;
    int answer;
  };
  for (const Case& c :
       {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDOK}, Case{MB_ABORTRETRYIGNORE, IDABORT}, Case{MB_YESNOCANCEL, IDYES},
        Case{MB_YESNO, IDYES}, Case{MB_RETRYCANCEL, IDRETRY}, Case{MB_YESNOALL, IDYES}}) {
    SCOPED_TRACE(c.buttons);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteToDiagnostics("Картата е променена.", "Въпрос", c.buttons | MB_ICONQUESTION), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Въпрос: Картата е променена.\n");
  }
}

// A presenter put in place answers instead of the box; taking it away (an empty one) gives the box
// back. The test program's own presenter, which fails a box no test answered, is put back after.
TEST(MessageBoxWithoutWindows, APresenterAnswersUntilItIsTakenAway) {
  std::string seen;
  const Presenter previous = SetPresenter([&seen](const std::string& text, const std::string& caption, int flags) {
    seen = caption + "|" + text + "|" + std::to_string(flags);
    return IDNO;
  });
  EXPECT_EQ(Show("Изтриване?", "Внимание", MB_YESNO | MB_ICONWARNING), IDNO);
  EXPECT_EQ(seen, "Внимание|Изтриване?|" + std::to_string(MB_YESNO | MB_ICONWARNING));
  SetPresenter({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Show("Изтриване?", "Внимание", MB_YESNO | MB_ICONWARNING), IDYES);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Внимание: Изтриване?\n");
  SetPresenter(previous);
}

// In a test program a box that the test did not answer fails the test at once, naming the box,
// instead of waiting for a click that no one gives.
TEST(MessageBoxInTests, ABoxNoTestAnsweredFailsTheTestWithItsCaptionAndText) {
  EXPECT_NONFATAL_FAILURE(Show("Картата е променена.", "Въпрос", MB_YESNO | MB_ICONQUESTION),
                          "\"Въпрос\": \"Картата е променена.\"");
}

}  // namespace
