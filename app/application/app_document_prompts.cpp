// The map document's own dialogs: the upgrade and the three-way question about an open redaction.
#include "app/application/app_document_prompts.h"

#include "app/application/update_map_dlg.h"
#include "utils/message_box.h"

using namespace MessageBoxes;

std::unique_ptr<TMapUpgrade> AppDocumentPrompts::NewUpgrade() { return std::make_unique<TUpdateMapDlg>(); }

DocumentPrompts::RedactionChoice AppDocumentPrompts::AskRedactionBeforeClose() {
  switch (Show("В момента се намирате в режим на редакция. Желаете ли да запишете направените промени?", "Внимание",
               MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return RedactionChoice::kSave;
    case IDNO: return RedactionChoice::kDiscard;
    default: return RedactionChoice::kKeepEditing;
  }
}
