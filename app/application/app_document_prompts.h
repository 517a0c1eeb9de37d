// AppDocumentPrompts: the program's answers to the map document: its questions and failures in
// the program's message boxes, its upgrade in the upgrade dialog.
#pragma once

#include "app/core/document/document_prompts.h"
#include "utils/message_box_prompts.h"

class AppDocumentPrompts : public MessageBoxPrompts<DocumentPrompts> {
public:
  std::unique_ptr<TMapUpgrade> NewUpgrade() override;
  RedactionChoice AskRedactionBeforeClose() override;
};
