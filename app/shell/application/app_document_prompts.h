// AppDocumentPrompts: the program's answers to the map document: its questions and failures in
// the program's message boxes, its upgrade in the upgrade dialog.
#pragma once

#include "app/shell/document/document_prompts.h"

class AppDocumentPrompts : public DocumentPrompts {
public:
  bool ConfirmUpgrade() override;
  std::unique_ptr<TMapUpgrade> NewUpgrade() override;
  bool ConfirmNewLayer() override;
  void TellLayerInternal() override;
  void TellTemporaryLayerCurrent() override;
  RedactionChoice AskRedactionBeforeClose() override;
  void ShowError(const std::exception& e, const char* prefix) override;
};
