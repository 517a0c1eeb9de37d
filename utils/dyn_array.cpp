// TDynArray: items of a fixed size kept in the block of its memory stream; moves are block copies.
#include "utils/dyn_array.h"

#include <cstring>

#include "utils/assertion.h"

TDynArray::TDynArray(int itemSize, int count) : itemSize_(itemSize) {
  NX_ASSERT(itemSize > 0);
  // One spare item, through which Exchange and Move carry an item while its place is overwritten.
  temporary_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(itemSize));
  Set_Count(count);
}

TDynArray::~TDynArray() = default;

// Count is taken from the requested capacity, but only once the block is there: a failed growth
// must not leave a Count larger than the block.
void* TDynArray::Realloc(std::int64_t& newCapacity) {
  // Saved before the call, because the base class receives the capacity by reference and may
  // change it.
  const std::int64_t requested = newCapacity;
  void* block = TMemoryStream::Realloc(newCapacity);
  count_ = static_cast<int>(requested / itemSize_);
  return block;
}

std::uint8_t* TDynArray::Item(int index) const {
  return static_cast<std::uint8_t*>(Memory()) + static_cast<std::int64_t>(index) * itemSize_;
}

// Indexes are checked against 0 as well: a negative one would reach before the block.
void TDynArray::CheckIndex(int index) const { NX_ASSERT(index >= 0 && index < count_); }

void TDynArray::CheckRange(int start, int n) const {
  // The sum is formed in 64 bits, so a large start plus n cannot wrap round and pass the check.
  NX_ASSERT(start >= 0 && n >= 0 && static_cast<std::int64_t>(start) + n <= count_);
}

void TDynArray::Set_Count(int n) {
  NX_ASSERT(n >= 0);
  if (n == count_) return;
  const std::int64_t size = static_cast<std::int64_t>(n) * itemSize_;
  // Resizing may move the block, so item pointers obtained earlier must not be used after a change
  // of count.
  if (size != Size()) SetSize(size);
  count_ = n;
}

void TDynArray::Get_Item(int index, void* destination) const {
  CheckIndex(index);
  std::memcpy(destination, Item(index), itemSize_);
}

void TDynArray::Set_Item(int index, const void* source) {
  NX_ASSERT(index >= 0);
  // Writing past the end grows the array: index 5 in an array of 3 makes the count 6, and items 3
  // and 4 are not filled here. When the array grows, source must not point into its own block.
  if (index >= count_) Set_Count(index + 1);
  std::memcpy(Item(index), source, itemSize_);
}

void* TDynArray::Get_ItemPtr(int index) const {
  CheckIndex(index);
  return Item(index);
}

void TDynArray::Add(const void* source) { Set_Item(count_, source); }

void TDynArray::Insert(int index, const void* source) {
  NX_ASSERT(index >= 0);
  // At or past the end there is nothing to shift, so this becomes a plain Set_Item, which may
  // leave a gap.
  if (index >= count_) return Set_Item(index, source);
  const int oldCount = count_;
  Set_Count(oldCount + 1);
  // The old count gives the number of items to shift: inserting at 1 among 3 items moves 2. The
  // ranges overlap, hence memmove.
  std::memmove(Item(index + 1), Item(index), static_cast<std::size_t>(oldCount - index) * itemSize_);
  std::memcpy(Item(index), source, itemSize_);
}

void TDynArray::Delete(int index) {
  CheckIndex(index);
  // The tail closes the gap before the count shrinks, while the last item still lies inside the
  // array. Deleting the last item moves 0 bytes.
  std::memmove(Item(index), Item(index + 1), static_cast<std::size_t>(count_ - 1 - index) * itemSize_);
  Set_Count(count_ - 1);
}

void TDynArray::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::memcpy(temporary_.get(), Item(a), itemSize_);
  std::memcpy(Item(a), Item(b), itemSize_);
  std::memcpy(Item(b), temporary_.get(), itemSize_);
}

void TDynArray::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  // For neighbours a move and a swap give the same result.
  if (from - to == 1 || to - from == 1) return Exchange(from, to);
  std::memcpy(temporary_.get(), Item(from), itemSize_);
  // The items between the two places shift one step towards the vacated one. From A B C D, Move(0,
  // 2) gives B C A D and Move(3, 1) gives A D B C.
  if (from < to)
    std::memmove(Item(from), Item(from + 1), static_cast<std::size_t>(to - from) * itemSize_);
  else
    std::memmove(Item(to + 1), Item(to), static_cast<std::size_t>(from - to) * itemSize_);
  std::memcpy(Item(to), temporary_.get(), itemSize_);
}

void TDynArray::Reverse() {
  // Swaps pairs from both ends inwards; the middle item of an odd count stays. With 5 items it
  // swaps 0 with 4 and 1 with 3; an empty array has last = -1 and is skipped.
  for (int k = 0, last = count_ - 1; k < last - k; ++k) Exchange(k, last - k);
}

void TDynArray::CopyToPtr(void* destination, int start, int n) const {
  CheckRange(start, n);
  if (n > 0) std::memcpy(destination, Item(start), static_cast<std::size_t>(n) * itemSize_);
}

void TDynArray::CopyFromPtr(const void* source, int start, int n) {
  NX_ASSERT(start >= 0 && n >= 0);
  // Unlike CopyToPtr, which requires the range to exist, writing extends the array to hold it.
  if (count_ < start + n) Set_Count(start + n);
  if (n > 0) std::memcpy(Item(start), source, static_cast<std::size_t>(n) * itemSize_);
}

void TDynArray::ReverseCopyToPtr(void* destination, int start, int n) const {
  CheckRange(start, n);
  auto* out = static_cast<std::uint8_t*>(destination);
  // The array is read backwards while the destination fills forwards: start 1 and n 3 deliver
  // items 3, 2, 1. With n = 0 the loop does not run.
  for (int i = start + n - 1; i >= start; --i, out += itemSize_) std::memcpy(out, Item(i), itemSize_);
}

void TDynArray::ReverseCopyFromPtr(const void* source, int start, int n) {
  NX_ASSERT(start >= 0 && n >= 0);
  if (count_ < start + n) Set_Count(start + n);
  const auto* in = static_cast<const std::uint8_t*>(source);
  // The first source item lands at start + n - 1 and the last one at start.
  for (int i = start + n - 1; i >= start; --i, in += itemSize_) std::memcpy(Item(i), in, itemSize_);
}

void TDynArray::First() { SetPosition(0); }

void TDynArray::Last() {
  NX_ASSERT(count_ > 0);
  SetPosition(static_cast<std::int64_t>(count_ - 1) * itemSize_);
}

void TDynArray::Next() {
  // A step from the last item to the end position is allowed, where EOL is true and Current fails;
  // a step beyond it is not.
  NX_ASSERT(Position() + itemSize_ <= static_cast<std::int64_t>(count_) * itemSize_);
  SetPosition(Position() + itemSize_);
}

void TDynArray::Previous() {
  NX_ASSERT(Position() >= itemSize_);
  SetPosition(Position() - itemSize_);
}

bool TDynArray::BOL() const { return Position() == 0; }

// In an empty array position 0 satisfies both BOL and EOL.
bool TDynArray::EOL() const { return Position() == static_cast<std::int64_t>(count_) * itemSize_; }

void* TDynArray::Pos(int index) {
  // Checked before the position is set, so a bad index leaves the current item as it was.
  CheckIndex(index);
  SetPosition(static_cast<std::int64_t>(index) * itemSize_);
  return Item(index);
}

void* TDynArray::Current() const {
  NX_ASSERT(Position() >= 0 && Position() < static_cast<std::int64_t>(count_) * itemSize_);
  return static_cast<std::uint8_t*>(Memory()) + Position();
}

int TDynArray::CurrentIndex() const {
  // Where Current would raise, this returns -1, so it can be used to test for a current item. A
  // position inside an item is rounded down to that item: byte 10 with 8-byte items gives index 1.
  if (Position() < 0 || Position() >= static_cast<std::int64_t>(count_) * itemSize_) return -1;
  return static_cast<int>(Position() / itemSize_);
}

void* TDynArray::LastPtr() const {
  NX_ASSERT(count_ > 0);
  return Item(count_ - 1);
}
