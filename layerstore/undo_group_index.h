// The objects that the open update group has recorded in the undo store. A second change of such an
// object within the group needs no undo image of its own: undoing the group restores the version
// from before the group through the group's first record of it. The records are counted when the
// first question comes, not at each push: an operation that changes many objects once each, as a
// window forming does, asks no question while it pushes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct TUndoRecord;

class TUndoGroupIndex {
public:
  // Keeps step with the store: after each push, after each pop, after any other change.
  void Pushed(const std::vector<TUndoRecord>& store);
  void Popped(const TUndoRecord& record, const std::vector<TUndoRecord>& store);
  void Rebuild(const std::vector<TUndoRecord>& store);

  // True when the records since the last group mark hold one of object `info` of table kind k;
  // false when the store has no group mark at all.
  bool Holds(int k, int info, const std::vector<TUndoRecord>& store);

private:
  static std::uint64_t Key(int k, int info);

  std::unordered_map<std::uint64_t, int> counts_;  // of the records below counted_
  std::size_t counted_ = 0;                        // the store's records counted, the marks' too
  bool marked_ = false;
};
