// The objects that the open update group has recorded in the undo store. A second change of such an
// object within the group needs no undo image of its own: undoing the group restores the version
// from before the group through the group's first record of it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct TUndoRecord;

class TUndoGroupIndex {
public:
  // Keeps step with the store: after each push, after each pop, after any other change.
  void Pushed(const TUndoRecord& record);
  void Popped(const TUndoRecord& record, const std::vector<TUndoRecord>& store);
  void Rebuild(const std::vector<TUndoRecord>& store);

  // True when the records since the last group mark hold one of object `info` of table kind k;
  // false when the store has no group mark at all.
  bool Holds(int k, int info) const;

private:
  static std::uint64_t Key(int k, int info);

  std::unordered_map<std::uint64_t, int> counts_;
  bool marked_ = false;
};
