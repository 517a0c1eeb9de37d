// TBlobArray<T>: one blob field of a kind table's current row, read as an array of T. It loads the
// blob on first use, sizes it together with the row's count field, marks itself changed on every
// write and saves at post; the kind drops it before every scroll. The chain, node, polygon and
// geodetic-point tables keep their point, chain and visible-point lists in it.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "utils/dyn_array.h"

class TPrimitive;

// The untyped part: loading, counting and saving by bytes.
class TBlobArrayBase {
public:
  TBlobArrayBase(const TBlobArrayBase&) = delete;
  TBlobArrayBase& operator=(const TBlobArrayBase&) = delete;

  // Run after each load, to bring the loaded items in line with the row (a damaged row's count
  // field and blob may disagree).
  std::function<void(TDynArray&)> AfterLoad;

  // The items, loaded from the current row on first use.
  TDynArray& Items() {
    if (!items_) Load();
    return *items_;
  }
  // Checks that n fits the 16-bit count field, stores it there and sizes the items.
  void SetCount(int n);
  // The n items replace the row's, which are not read: a whole new list costs no read of the old.
  void Assign(const void* items, int n);
  // Writes the blob when `write` and an item changed since the load; the change is settled either
  // way.
  void Save(bool write);
  // Forgets the items: the next use reads the row the cursor is on then.
  void Reset();
  // An item changed since the load, not yet saved.
  bool Changed() const { return changed_; }

protected:
  TBlobArrayBase(TPrimitive& owner, int blobField, int countField, int itemSize);
  ~TBlobArrayBase();
  void MarkChanged() { changed_ = true; }
  // The bytes of the whole items the count field takes: of the loaded items, else of the row's blob
  // where the cursor holds it. A damaged row's count may promise more than its blob holds.
  std::string_view CountedBytes();

private:
  void Load();

  TPrimitive& owner_;
  int blobField_;
  int countField_;
  int itemSize_;
  std::unique_ptr<TDynArray> items_;
  bool changed_ = false;
};

template <class T>
class TBlobArray : public TBlobArrayBase {
public:
  TBlobArray(TPrimitive& owner, int blobField, int countField)
      : TBlobArrayBase(owner, blobField, countField, static_cast<int>(sizeof(T))) {}

  T Get(int i) {
    T item;
    Items().Get_Item(i, &item);
    return item;
  }
  void Set(int i, const T& item) {
    Items().Set_Item(i, &item);
    MarkChanged();
  }
  void Assign(const T* items, int n) { TBlobArrayBase::Assign(items, n); }
  // Valid until the items grow or the cursor moves.
  T* Ptr() { return static_cast<T*>(Items().Memory()); }
  // The counted items, taken without loading them first: a reader that keeps every row's list
  // copies each once.
  void CopyTo(std::vector<T>& into) {
    const std::string_view bytes = CountedBytes();
    into.resize(bytes.size() / sizeof(T));
    if (!into.empty()) std::memcpy(into.data(), bytes.data(), into.size() * sizeof(T));
  }
};
