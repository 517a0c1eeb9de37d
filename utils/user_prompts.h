// UserPrompts: how code without windows asks the user and tells what happened. The program's
// windows answer with their boxes and dialogs, tests script the answers; the data never opens a box
// of its own. The document's, the cadastre's and the floor schemes' prompts add their own dialogs
// to these.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class UserPrompts {
public:
  virtual ~UserPrompts() = default;

  // A Yes/No question with the question icon; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
  // A plain message, a warning and an error (the box of severity "Грешка").
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowWarning(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
};

// The text a failure is told with: the prefix, then the exception's message.
inline std::string ErrorText(const std::exception& e, std::string_view prefix = {}) {
  return std::string(prefix) + e.what();
}
