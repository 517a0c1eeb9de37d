// TLocalArray: the growable array that carries point, index and result lists between the libraries.
// Header-only, so that every library compiles its own instances and none exports a member of it.
//
// Kind 0 holds plain records and moves them as bytes; kind 1 holds class objects and copies them one
// by one. Capacity is explicit and grows by `delta` slots at a time; an attached (foreign) buffer is
// never freed by the array.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename T, int Kind>
class TLocalArray {
  static_assert(Kind == 0 || Kind == 1, "kind 0: plain records, kind 1: class objects");
  static_assert(Kind == 1 || std::is_trivially_copyable_v<T>, "kind 0 items are moved as bytes");

public:
  explicit TLocalArray(int32_t initialCapacity = 0, int32_t delta = 1)
      : capacity_(initialCapacity > 0 ? initialCapacity : 0), delta_(delta > 0 ? delta : 1) {
    if (capacity_ > 0) items_ = Allocate(capacity_);
  }

  TLocalArray(const TLocalArray& other) : capacity_(other.count_), delta_(other.delta_) {
    if (capacity_ > 0) items_ = Allocate(capacity_);
    AddItems(other.count_, other.items_);
  }

  TLocalArray(TLocalArray&& other) noexcept { other.MoveTo(*this); }

  ~TLocalArray() { Release(); }

  TLocalArray& operator=(const TLocalArray& other) {
    Assign(other);
    return *this;
  }

  TLocalArray& operator=(TLocalArray&& other) noexcept {
    if (this != &other) other.MoveTo(*this);
    return *this;
  }

  T* Items() { return items_; }
  const T* Items() const { return items_; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Delta() const { return delta_; }
  bool IsAttached() const { return bAssign_; }
  void SetGrowth(int32_t delta) { delta_ = delta > 0 ? delta : 1; }
  int32_t SizeInBytes() const { return count_ * static_cast<int32_t>(sizeof(T)); }

  T& operator[](int32_t ind) {
    assert(ind >= 0 && ind < count_);
    return items_[ind];
  }
  const T& operator[](int32_t ind) const {
    assert(ind >= 0 && ind < count_);
    return items_[ind];
  }
  T* Item(int32_t ind) { return &(*this)[ind]; }
  const T* Item(int32_t ind) const { return &(*this)[ind]; }
  T* Last() { return Item(count_ - 1); }
  const T* Last() const { return Item(count_ - 1); }

  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

  int32_t Add(const T& item) {
    if (capacity_ < count_ + 1) {
      // The item may live in this very buffer, which the grow frees.
      const T copy = item;
      Grow(delta_);
      items_[count_] = copy;
    } else {
      items_[count_] = item;
    }
    return count_++;
  }

  void AddItems(int32_t n, const T* source) {
    if (source == nullptr || n <= 0) return;
    if (capacity_ < count_ + n) SetCapacity(count_ + n);
    SetData(count_, source, n);
  }

  void Append(const TLocalArray& other) {
    if (&other == this) {
      const TLocalArray copy(other);
      AddItems(copy.count_, copy.items_);
    } else {
      AddItems(other.count_, other.items_);
    }
  }

  // Writes n items at index and makes index + n the count. Class objects are assigned one by one:
  // a byte copy of them would share their owned memory.
  void SetData(int32_t index, const T* source, int32_t n) {
    if (source == nullptr || n <= 0) return;
    assert(index >= 0);
    if (capacity_ < index + n) Grow(index + n + delta_ - capacity_);
    CopyItems(items_ + index, source, n);
    count_ = index + n;
  }

  void Insert(const T& item, int32_t ind) {
    assert(ind >= 0 && ind <= count_);
    const T copy = item;
    if (capacity_ < count_ + 1) Grow(delta_);
    if constexpr (Kind == 0) {
      std::memmove(items_ + ind + 1, items_ + ind, static_cast<size_t>(count_ - ind) * sizeof(T));
    } else {
      for (int32_t i = count_; i > ind; --i) items_[i] = items_[i - 1];
    }
    items_[ind] = copy;
    ++count_;
  }

  void Delete(int32_t ind, int32_t n = 1) {
    if (ind < 0 || ind >= count_ || n <= 0) return;
    if (ind + n > count_) {
      count_ = ind;
      return;
    }
    if constexpr (Kind == 0) {
      std::memmove(items_ + ind, items_ + ind + n, static_cast<size_t>(count_ - ind - n) * sizeof(T));
    } else {
      for (int32_t i = ind; i + n < count_; ++i) items_[i] = items_[i + n];
    }
    count_ -= n;
  }

  // New kind-0 items are not initialised.
  void SetCount(int32_t n) {
    if (n < 0 || n == count_) return;
    if (capacity_ < n) SetCapacity(n);
    count_ = n;
  }

  void SetCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (count_ > n) count_ = n;
    if (n == 0) {
      Release();
      capacity_ = 0;
      return;
    }
    Reallocate(n, capacity_ < n ? capacity_ : n);
  }

  // Copies every old slot, used or not, into the larger buffer.
  void Grow(int32_t by) {
    if (by <= 0) return;
    Reallocate(capacity_ + by, capacity_);
  }

  void Assign(const TLocalArray& other) {
    if (&other == this) return;
    if (capacity_ < other.capacity_) {
      T* fresh = Allocate(other.capacity_);
      Release();
      items_ = fresh;
      capacity_ = other.capacity_;
    }
    if (other.capacity_ > 0) CopyItems(items_, other.items_, other.capacity_);
    count_ = other.count_;
    delta_ = other.delta_;
  }

  void Fill(const T& value) {
    for (int32_t i = 0; i < count_; ++i) items_[i] = value;
  }

  void Reverse() {
    for (int32_t i = 0; i < count_ / 2; ++i) std::swap(items_[i], items_[count_ - 1 - i]);
  }

  // Adopts a caller's buffer of n items, which the array will never free.
  void Attach(T* buffer, int32_t n) {
    Release();
    items_ = buffer;
    capacity_ = count_ = n;
    bAssign_ = true;
  }

  // Hands the buffer to `other` and leaves this array empty. The ownership flag travels with the
  // buffer, so that a foreign buffer is never freed and an own one never leaks.
  void MoveTo(TLocalArray& other) noexcept {
    if (&other == this) return;
    other.SetCapacity(0);
    other.items_ = items_;
    other.capacity_ = capacity_;
    other.count_ = count_;
    other.delta_ = delta_;
    other.bAssign_ = bAssign_;
    items_ = nullptr;
    capacity_ = count_ = 0;
    delta_ = 1;
    bAssign_ = false;
  }

private:
  static T* Allocate(int32_t n) { return new T[static_cast<size_t>(n)]; }

  static void CopyItems(T* target, const T* source, int32_t n) {
    if constexpr (Kind == 0) {
      std::memmove(target, source, static_cast<size_t>(n) * sizeof(T));
    } else {
      for (int32_t i = 0; i < n; ++i) target[i] = source[i];
    }
  }

  // A new own buffer of n slots with the first `keep` slots of the old one. Re-sizing an attached
  // buffer leaves the foreign memory alone and continues in memory of the array's own.
  void Reallocate(int32_t n, int32_t keep) {
    T* fresh = Allocate(n);
    if (items_ != nullptr && keep > 0) CopyItems(fresh, items_, keep);
    Release();
    items_ = fresh;
    capacity_ = n;
  }

  void Release() noexcept {
    if (!bAssign_) delete[] items_;
    items_ = nullptr;
    bAssign_ = false;
  }

  T* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t delta_ = 1;
  bool bAssign_ = false;
};

using DoubleArr = TLocalArray<double, 0>;
using IntArr = TLocalArray<int, 0>;
using ByteArr = TLocalArray<unsigned char, 0>;
