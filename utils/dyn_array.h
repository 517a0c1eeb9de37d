// TDynArray: the growable array of fixed-size items (point lists, index lists, record blobs). It is
// a memory stream at the same time: the items lie one after another in the stream's block and the
// stream position is the array's cursor, so it loads from and saves to blobs without conversion.
#pragma once

#include <cstdint>
#include <memory>

#include "utils/memory_stream.h"

class TDynArray : public TMemoryStream {
public:
  TDynArray(int itemSize, int count);
  ~TDynArray() override;

  int Count() const { return count_; }
  int ItemSize() const { return itemSize_; }
  void Set_Count(int n);

  void Get_Item(int index, void* destination) const;
  void Set_Item(int index, const void* source);  // grows Count when index >= Count
  void* Get_ItemPtr(int index) const;            // valid until the next growth

  void Add(const void* source);
  void Insert(int index, const void* source);
  void Delete(int index);
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Reverse();

  void CopyToPtr(void* destination, int start, int n) const;
  void CopyFromPtr(const void* source, int start, int n);
  void ReverseCopyToPtr(void* destination, int start, int n) const;
  void ReverseCopyFromPtr(const void* source, int start, int n);

  // The cursor (the stream position, a byte offset on an item boundary).
  void First();
  void Last();
  void Next();
  void Previous();
  bool BOL() const;
  bool EOL() const;
  void* Pos(int index);
  void* Current() const;
  int CurrentIndex() const;  // -1 at or past the end
  void* LastPtr() const;

protected:
  // Count follows every reallocation of the block: Count = requested capacity div ItemSize.
  void* Realloc(std::int64_t& newCapacity) override;

private:
  std::uint8_t* Item(int index) const;
  void CheckIndex(int index) const;
  void CheckRange(int start, int n) const;

  int count_ = 0;
  int itemSize_;
  std::unique_ptr<std::uint8_t[]> temporary_;
};
