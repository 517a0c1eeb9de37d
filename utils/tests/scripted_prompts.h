// The user at the common questions and messages, for any interface that derives from UserPrompts:
// the answers come from a script, and everything asked and told is kept in order with
// the box it would have been shown in; the questions and the messages are views of that record.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "utils/tests/scripted_answer.h"
#include "utils/user_prompts.h"

template <class Prompts = UserPrompts>
class ScriptedUserPrompts : public Prompts {
public:
  enum Kind { kQuestion, kMessage, kWarning, kError };
  struct Told {
    Kind kind;
    std::string text;
    std::string caption;  // a question's only
  };

  bool AskYesNo(const std::string& text, const std::string& caption) override {
    told.push_back({kQuestion, text, caption});
    if (answers.empty()) {
      FailUnansweredQuestion(text, caption);
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { told.push_back({kMessage, text, {}}); }
  void ShowWarning(const std::string& text) override { told.push_back({kWarning, text, {}}); }
  void ShowError(const std::string& text) override { told.push_back({kError, text, {}}); }

  // Whether a text of the kind holding the part was told.
  bool Said(Kind kind, const std::string& part) const {
    for (const Told& t : told)
      if (t.kind == kind && t.text.find(part) != std::string::npos) return true;
    return false;
  }
  // The questions as "caption: text", in order.
  std::vector<std::string> Asked() const {
    std::vector<std::string> questions;
    for (const Told& t : told)
      if (t.kind == kQuestion) questions.push_back(t.caption + ": " + t.text);
    return questions;
  }
  // The texts of the messages, warnings and errors, in order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const Told& t : told)
      if (t.kind != kQuestion) texts.push_back(t.text);
    return texts;
  }

  // The answers to the questions, in the order they are asked; a question without one fails the
  // test and is answered No.
  std::deque<bool> answers;
  std::vector<Told> told;
};
