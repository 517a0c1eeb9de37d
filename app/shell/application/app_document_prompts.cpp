// The map document's questions in the program's message boxes.
#include "app/shell/application/app_document_prompts.h"

#include "app/shell/application/update_map_dlg.h"
#include "app/shell/helpers/error_box.h"
#include "utils/message_box.h"

using namespace MessageBoxes;

// Answers the map document's questions by showing a modal message box and turning the pressed
// button into a bool or a RedactionChoice. In the yes/no questions only IDYES counts as consent,
// so any other result declines. The upgrade itself is handed over as a new dialog object that the
// caller owns.
bool AppDocumentPrompts::ConfirmUpgrade() {
  return Show("Обектът е създаден с по-стара версия на програмата. Желаете ли да го обновите?", "Потвърждение",
              MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::unique_ptr<TMapUpgrade> AppDocumentPrompts::NewUpgrade() { return std::make_unique<TUpdateMapDlg>(); }

bool AppDocumentPrompts::ConfirmNewLayer() {
  return Show("Досега не сте използвали този слой. Потвърдете създаването му.", "Внимание",
              MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void AppDocumentPrompts::TellLayerInternal() { Show("Този слой е само за вътрешно ползване от програмата", "", MB_OK); }

void AppDocumentPrompts::TellTemporaryLayerCurrent() {
  Show("За да излезете трябва текущият слой да не е временен", "", MB_OK);
}

DocumentPrompts::RedactionChoice AppDocumentPrompts::AskRedactionBeforeClose() {
  switch (Show("В момента се намирате в режим на редакция. Желаете ли да запишете направените промени?", "Внимание",
               MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return RedactionChoice::kSave;
    case IDNO: return RedactionChoice::kDiscard;
    // Cancel, or any result other than Yes and No, keeps the redaction open, so changes are
    // neither saved nor dropped without an explicit answer.
    default: return RedactionChoice::kKeepEditing;
  }
}

void AppDocumentPrompts::ShowError(const std::exception& e, const char* prefix) {
  // The prefix goes in as an argument of "%s", so a percent sign in it is not read as a format.
  ShowErrorBoxFmt(e, kSeverityError, "%s", prefix);
}
