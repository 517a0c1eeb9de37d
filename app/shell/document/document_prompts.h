// DocumentPrompts: how the map document asks the user and shows what went wrong. The document
// only decides; the program's windows ask and show (the message boxes, the upgrade's dialog).
#pragma once

#include <exception>
#include <memory>

class TMapUpgrade;

class DocumentPrompts {
public:
  enum class RedactionChoice { kSave, kDiscard, kKeepEditing };

  virtual ~DocumentPrompts() = default;

  // Whether a map written by an older version is to be upgraded.
  virtual bool ConfirmUpgrade() = 0;
  // The upgrade with its log in front of the user.
  virtual std::unique_ptr<TMapUpgrade> NewUpgrade() = 0;
  // Whether a layer not used so far is to be created.
  virtual bool ConfirmNewLayer() = 0;
  // The layer is the program's own and is not handed out.
  virtual void TellLayerInternal() = 0;
  // The document is not left while a temporary layer is current.
  virtual void TellTemporaryLayerCurrent() = 0;
  // What becomes of the open redaction before the document is left.
  virtual RedactionChoice AskRedactionBeforeClose() = 0;
  // A failure the document reports and goes on from; the prefix comes before the message.
  virtual void ShowError(const std::exception& e, const char* prefix = "") = 0;
};
