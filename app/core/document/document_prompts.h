// DocumentPrompts: how the map document asks the user and shows what went wrong: the common
// questions and messages, and the document's own two dialogs. The document only decides; the
// program's windows ask and show (the message boxes, the upgrade's dialog).
#pragma once

#include <memory>

#include "utils/user_prompts.h"

class TMapUpgrade;

class DocumentPrompts : public UserPrompts {
public:
  enum class RedactionChoice { kSave, kDiscard, kKeepEditing };

  // The upgrade with its log in front of the user.
  virtual std::unique_ptr<TMapUpgrade> NewUpgrade() = 0;
  // What becomes of the open redaction before the document is left.
  virtual RedactionChoice AskRedactionBeforeClose() = 0;
};
