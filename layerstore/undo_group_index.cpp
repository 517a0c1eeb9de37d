// The record counts per object of the open update group.
#include "layerstore/undo_group_index.h"

#include "layerstore/layer.h"

namespace {

bool IsMark(const TUndoRecord& r) { return r.Kind == 0 && r.A == 0 && r.B == 0; }

}  // namespace

std::uint64_t TUndoGroupIndex::Key(int k, int info) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k)) << 32) |
         static_cast<std::uint32_t>(info);
}

void TUndoGroupIndex::Pushed(const TUndoRecord& r) {
  if (IsMark(r)) {
    counts_.clear();
    marked_ = true;
  } else {
    ++counts_[Key(r.Kind, r.A)];
  }
}

void TUndoGroupIndex::Popped(const TUndoRecord& r, const std::vector<TUndoRecord>& store) {
  if (IsMark(r)) return Rebuild(store);  // the group before it is the open one again
  const auto it = counts_.find(Key(r.Kind, r.A));
  if (it != counts_.end() && --it->second == 0) counts_.erase(it);
}

void TUndoGroupIndex::Rebuild(const std::vector<TUndoRecord>& store) {
  counts_.clear();
  marked_ = false;
  std::size_t top = store.size();
  while (top > 0 && !IsMark(store[top - 1])) --top;
  if (top == 0) return;
  marked_ = true;
  for (std::size_t i = top; i < store.size(); ++i) ++counts_[Key(store[i].Kind, store[i].A)];
}

bool TUndoGroupIndex::Holds(int k, int info) const {
  return marked_ && counts_.count(Key(k, info)) != 0;
}
