// The update group and transaction of one engine operation.
#include "shapecore/operation_scope.h"

#include "layerstore/primitive.h"

TOperationScope::TOperationScope(TLayer& layer, GroupRule rule)
    : layer_(layer),
      own_(rule == GroupRule::Always || !layer.Get_InUpdate()),
      undoDepth_(layer.Undo_Depth()) {
  db::Database& database = *layer.Get_Database();
  if (!layer.DirectWrite || !database.inTransaction()) transaction_.emplace(database);
  if (own_) layer_.BeginUpdate();
}

TOperationScope::~TOperationScope() {
  // Reached without Apply or Fail only by an exception outside the engine's family.
  if (!done_) Cancel();
}

void TOperationScope::Apply() {
  if (own_) layer_.ApplyUpdate();
  if (transaction_) transaction_->Commit();
  done_ = true;
}

int TOperationScope::Fail(int code, int codeless, TPrimitive* pending) {
  if (pending && pending->Get_Editing()) {
    try {
      pending->PostRecord(false, true);
    } catch (...) {
      // The failure being reported is the first one.
    }
  }
  Cancel();
  return code != 0 ? code : codeless;
}

void TOperationScope::Cancel() noexcept {
  done_ = true;
  try {
    if (own_)
      layer_.CancelUpdate();
    else
      layer_.Undo_RollBackTo(undoDepth_);
    // The undo of the group already wrote the old rows back; keep that state on disk.
    if (transaction_) transaction_->Commit();
  } catch (...) {
    // Cancelling must not mask the failure; the transaction rolls back in its destructor.
  }
}
