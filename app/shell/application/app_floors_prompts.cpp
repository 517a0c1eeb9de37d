// The floor schemes' questions in the program's message boxes.
#include "app/shell/application/app_floors_prompts.h"

#include "utils/message_box.h"

using namespace MessageBoxes;

// Puts the floor schemes' plain questions and messages in message boxes, and passes the questions
// that need data entry on to dialogs_. A yes/no question is true only for IDYES.
bool AppFloorsPrompts::AskYesNo(const std::string& text, const std::string& caption) {
  return Show(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

FloorsPrompts::ApartmentEntry AppFloorsPrompts::EnterApartment(int polygonInfo) {
  return dialogs_ ? dialogs_->EnterApartment(polygonInfo) : ApartmentEntry{};
}

// Without dialogs_ the result is nullopt, as EnterApartment then gives a default ApartmentEntry,
// so callers must handle an answer with no data.
std::optional<FloorSkicaParams> AppFloorsPrompts::AskSkicaParams(const std::vector<std::string>& floorNames) {
  return dialogs_ ? dialogs_->AskSkicaParams(floorNames) : std::nullopt;
}

void AppFloorsPrompts::ShowMessage(const std::string& text) { Show(text, "", MB_OK); }

void AppFloorsPrompts::ShowWarning(const std::string& text) { Show(text, "Внимание", MB_OK | MB_ICONWARNING); }

void AppFloorsPrompts::ShowError(const std::string& text) { Show(text, "Грешка", MB_OK | MB_ICONWARNING); }
