// MessageBoxPrompts: the common questions and messages of UserPrompts in the program's message
// boxes, for any interface that derives from it; the window code that implements such an interface
// adds its own dialogs and takes these.
#pragma once

#include <string>

#include "utils/message_box.h"
#include "utils/user_prompts.h"

template <class Prompts = UserPrompts>
class MessageBoxPrompts : public Prompts {
public:
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    return MessageBoxes::Show(text, caption, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) ==
           MessageBoxes::IDYES;
  }
  void ShowMessage(const std::string& text) override { MessageBoxes::Show(text, "", MessageBoxes::MB_OK); }
  void ShowWarning(const std::string& text) override {
    MessageBoxes::Show(text, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  }
  void ShowError(const std::string& text) override {
    MessageBoxes::Show(text, "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  }
};
