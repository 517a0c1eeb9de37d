// The operations' prompts in message boxes.
#include "app/views/box_prompts.h"

#include "app/shell/helpers/error_box.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace {

class BoxPrompts final : public UserPrompts {
public:
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    return MessageBoxes::Show(text, caption, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) ==
           MessageBoxes::IDYES;
  }
  void ShowMessage(const std::string& text) override { MessageBoxes::Show(text, "", MessageBoxes::MB_OK); }
  void ShowWarning(const std::string& text) override { ShowErrorBox(Exception(text), kSeverityWarning); }
  void ShowError(const std::string& text) override { ShowErrorBox(Exception(text), kSeverityError); }
};

}  // namespace

UserPrompts& MessageBoxPrompts() {
  static BoxPrompts prompts;
  return prompts;
}
