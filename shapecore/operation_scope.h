// TOperationScope: what every mutating engine operation shares. It opens the layer's update group
// (the unit of undo) under the operation's rule, runs the work in one database transaction, and on
// failure drops a pending row edit and cancels the group, so that the layer is as before the call.
// Inside a caller's group it undoes only its own rows, and the caller's group goes on.
// A layer under DirectWrite inside an open transaction (an import run) gets no savepoint of its
// own: nothing would ever roll it back, since such a group undoes nothing and a failed operation's
// rows go with the run's transaction or stay by the caller's choice, so it would cost two
// statements an operation for nothing.
#pragma once

#include <optional>

#include "layerstore/layer.h"
#include "layerstore/pulse.h"
#include "layerstore/transaction.h"
#include "utils/errors.h"
#include "utils/exception.h"

class TPrimitive;

// Always: a group is begun at entry. Own: only when none is open, and only that one is closed.
enum class GroupRule { Always, Own };

class TOperationScope {
public:
  TOperationScope(TLayer& layer, GroupRule rule);
  ~TOperationScope();
  TOperationScope(const TOperationScope&) = delete;
  TOperationScope& operator=(const TOperationScope&) = delete;

  void Apply();
  // Clean-up after a caught exception; returns the code for the caller (codeless when it has none).
  int Fail(int code, int codeless, TPrimitive* pending);

private:
  void Cancel() noexcept;

  TLayer& layer_;
  bool own_;
  bool done_ = false;
  std::size_t undoDepth_;
  std::optional<TTransaction> transaction_;
};

// Runs body (returning an int result) as one operation. A user break is reported with its own
// code: the work was undone, which must not read as success.
template <class F>
int RunOperation(TLayer& layer, GroupRule rule, int codeless, TPrimitive* pending, F&& body) {
  TOperationScope scope(layer, rule);
  try {
    const int result = body();
    scope.Apply();
    return result;
  } catch (const EUserBreak&) {
    return scope.Fail(Errors::kUserBreakCode, codeless, pending);
  } catch (const Exception& e) {
    // A failure without a code (a disk's) would read as success: it passes on with its message.
    const int code = scope.Fail(e.HelpContext(), codeless, pending);
    if (code == 0) throw;
    return code;
  } catch (...) {
    // An error from outside the engine's family (a text the code page cannot hold, no memory)
    // passes on, but the pending row and the group go first, as for the engine's own.
    scope.Fail(0, codeless, pending);
    throw;
  }
}

// One operation that changes two layers (a copy or move from source to target): a group and a
// transaction on each, both applied or both cancelled. The target is committed first, so that a
// source object is never gone while its copy is not stored. One layer given twice is one scope.
template <class F>
int RunOnTwoLayers(TLayer& source, TLayer& target, int codeless, F&& body) {
  if (&source == &target) return RunOperation(source, GroupRule::Always, codeless, nullptr, body);
  TOperationScope targetScope(target, GroupRule::Always);
  return RunOperation(source, GroupRule::Always, codeless, nullptr, [&] {
    const int result = body();
    targetScope.Apply();
    return result;
  });
}
