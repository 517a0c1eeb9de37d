// Loaded into the program by the start-up tests (LD_PRELOAD), as a user who answers every message box:
// the button is the one TRV_TEST_ANSWER names ("yes", else "no"), and the box's caption and text go
// to the diagnostic output, so that a test of the program's process reads what the user was told and
// the program never waits for a click that no one gives.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "utils/message_box.h"

namespace {

int Answer(const std::string& text, const std::string& caption, int) {
  std::cerr << caption << ": " << text << std::endl;
  const char* answer = std::getenv("TRV_TEST_ANSWER");
  return answer && std::string_view(answer) == "yes" ? MessageBoxes::IDYES : MessageBoxes::IDNO;
}

const bool kAnswering = (MessageBoxes::SetPresenter(Answer), true);

}  // namespace
