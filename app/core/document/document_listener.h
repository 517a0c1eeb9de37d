// DocumentListener: what the map document tells of its changes. The document manager hears it and
// passes it on to the views and the main window; a document alone tells nobody.
#pragma once

class DocumentListener {
public:
  // The states of a redaction of the current layer.
  static constexpr int kRedactionBegun = 0;
  static constexpr int kRedactionApplied = 1;
  static constexpr int kRedactionCancelled = 2;

  virtual ~DocumentListener() = default;

  virtual void NotifyCurrentLayerChanged() = 0;
  virtual void NotifyRedaction(int state) = 0;
  // A layer was emptied: the display filter is chosen again.
  virtual void NotifyLayerCleared() = 0;
  // A long operation on the document (CLongRun) begins or ends; runs may nest.
  virtual void NotifyLongRun(bool running) = 0;
};
