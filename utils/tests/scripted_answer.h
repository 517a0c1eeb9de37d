// The answer a test's script gives a message box: a box of one button is answered OK, a question
// takes the next answer of the script. A question the test gave no answer for fails the test,
// naming it, and is answered No, so that a box nobody expected never passes unseen.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "utils/message_box.h"

// Fails the running test on a question that its script did not answer.
inline void FailUnansweredQuestion(const std::string& text, const std::string& caption) {
  ADD_FAILURE() << "a question the test did not answer: \"" << caption << "\": \"" << text << "\"";
}

inline int ScriptedAnswer(std::deque<int>& answers, const std::string& text, const std::string& caption, int flags) {
  if ((flags & 0xF) == MessageBoxes::MB_OK) return MessageBoxes::IDOK;
  if (answers.empty()) {
    FailUnansweredQuestion(text, caption);
    return MessageBoxes::IDNO;
  }
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}
