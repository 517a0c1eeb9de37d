// CLongRun: a long operation on a map document (an import, an export, a print) for its scope. It
// pumps events as it goes, and the views must not follow the map it is changing: while it lasts,
// the views keep what they showed before it, and once it ends each refreshes once. The document's
// listener keeps the state, since it outlives the document (an import closes and reopens its map
// before its run ends).
#pragma once

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/document_listener.h"
#include "app/core/document/map_document.h"

class CLongRun {
public:
  explicit CLongRun(CMapDocument& document) : listener_(document.Listener) {
    if (listener_) listener_->NotifyLongRun(true);
  }
  // The views' refresh that ends the run may fail (a map that cannot be read): it is shown, since
  // the run's own result stands.
  ~CLongRun() {
    try {
      if (listener_) listener_->NotifyLongRun(false);
    } catch (const std::exception& e) {
      ShowErrorBox(e, kSeverityError);
    }
  }
  CLongRun(const CLongRun&) = delete;
  CLongRun& operator=(const CLongRun&) = delete;

private:
  DocumentListener* listener_;
};
