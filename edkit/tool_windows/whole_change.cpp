// A change stored whole or not at all, undone in one step.
#include "edkit/tool_windows/whole_change.h"

#include "layerstore/layer.h"

int WholeChange(TLayer& layer, const std::function<int()>& body) {
  const std::size_t depth = layer.Undo_Depth();
  int code = 0;
  try {
    code = body();
  } catch (...) {
    layer.Undo_RollBackTo(depth);
    throw;
  }
  if (code != 0)
    layer.Undo_RollBackTo(depth);
  else
    layer.Undo_JoinGroupsAbove(depth);
  return code;
}
