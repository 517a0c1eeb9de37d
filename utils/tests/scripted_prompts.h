// The user at the common questions and messages, for any interface that derives from UserPrompts:
// the answers come from a script (then `yes`), the questions are kept as "caption: text", what was
// told as its text, and both in order with the box they would have been shown in.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "utils/user_prompts.h"

template <class Prompts = UserPrompts>
class ScriptedUserPrompts : public Prompts {
public:
  enum Kind { kQuestion, kMessage, kWarning, kError };
  struct Told {
    Kind kind;
    std::string text;
  };

  bool AskYesNo(const std::string& text, const std::string& caption) override {
    asked.push_back(caption + ": " + text);
    told.push_back({kQuestion, text});
    if (answers.empty()) return yes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { Tell(kMessage, text); }
  void ShowWarning(const std::string& text) override { Tell(kWarning, text); }
  void ShowError(const std::string& text) override { Tell(kError, text); }

  // Whether a text of the kind holding the part was told.
  bool Said(Kind kind, const std::string& part) const {
    for (const Told& t : told)
      if (t.kind == kind && t.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::deque<bool> answers;
  bool yes = true;
  std::vector<std::string> asked, shown;
  std::vector<Told> told;

private:
  void Tell(Kind kind, const std::string& text) {
    shown.push_back(text);
    told.push_back({kind, text});
  }
};
