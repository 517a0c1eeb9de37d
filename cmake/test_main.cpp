// The main of every test program. A message box that the test did not answer fails the test at
// once with the box's caption and text, instead of waiting for a click (where the program's window
// box is linked) or passing unseen (where it is not). A test answers a box with a presenter of its
// own, or with an answer waiting for the window box (formkit/tests/message_box_answer.h), which then
// comes up as the user would see it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "formkit/tests/pending_answer.h"
#include "utils/message_box.h"
#include "utils/message_box_window.h"

namespace test_main {

int UnansweredBox(const std::string& text, const std::string& caption, int flags) {
  if (AnswerPending()) return MessageBoxes::ShowWithoutPresenter(text, caption, flags);
  ADD_FAILURE() << "a message box the test did not answer: \"" << caption << "\": \"" << text << "\"";
  return MessageBoxes::WriteToDiagnostics(text, caption, flags);
}

}  // namespace test_main

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  MessageBoxes::SetPresenter(test_main::UnansweredBox);
  return RUN_ALL_TESTS();
}
