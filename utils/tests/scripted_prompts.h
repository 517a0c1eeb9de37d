// The user at the common questions and messages, for any interface that derives from UserPrompts:
// the answers come from a script (then `yes`), the questions are kept as "caption: text" and what
// was told as its text.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "utils/user_prompts.h"

template <class Prompts = UserPrompts>
class ScriptedUserPrompts : public Prompts {
public:
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    asked.push_back(caption + ": " + text);
    if (answers.empty()) return yes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  void ShowWarning(const std::string& text) override { shown.push_back(text); }
  void ShowError(const std::string& text) override { shown.push_back(text); }

  std::deque<bool> answers;
  bool yes = true;
  std::vector<std::string> asked, shown;
};
