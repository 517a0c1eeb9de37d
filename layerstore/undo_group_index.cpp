// The record counts per object of the open update group, brought up to the store when asked.
#include "layerstore/undo_group_index.h"

#include "layerstore/undo_record.h"

namespace {

bool IsMark(const TUndoRecord& r) { return r.Kind == 0 && r.A == 0 && r.B == 0; }

}  // namespace

std::uint64_t TUndoGroupIndex::Key(int k, int info) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k)) << 32) |
         static_cast<std::uint32_t>(info);
}

void TUndoGroupIndex::Pushed(const std::vector<TUndoRecord>& store) {
  if (!IsMark(store.back())) return;  // counted when asked
  counts_.clear();
  counted_ = store.size();
  marked_ = true;
}

void TUndoGroupIndex::Popped(const TUndoRecord& r, const std::vector<TUndoRecord>& store) {
  if (IsMark(r)) return Rebuild(store);  // the group before it is the open one again
  if (store.size() >= counted_) return;  // not counted yet
  counted_ = store.size();
  const auto it = counts_.find(Key(r.Kind, r.A));
  if (it != counts_.end() && --it->second == 0) counts_.erase(it);
}

void TUndoGroupIndex::Rebuild(const std::vector<TUndoRecord>& store) {
  counts_.clear();
  std::size_t top = store.size();
  while (top > 0 && !IsMark(store[top - 1])) --top;
  marked_ = top > 0;
  counted_ = top;
}

bool TUndoGroupIndex::Holds(int k, int info, const std::vector<TUndoRecord>& store) {
  if (!marked_) return false;
  for (; counted_ < store.size(); ++counted_)
    ++counts_[Key(store[counted_].Kind, store[counted_].A)];
  return counts_.count(Key(k, info)) != 0;
}
