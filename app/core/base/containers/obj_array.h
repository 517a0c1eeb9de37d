// CObjArray: the program's growable array of elements stored by value. It grows by a fixed step
// (every list of the program uses 1), gives a block back when removals leave a whole step unused,
// and reports a failed allocation by -1 instead of an exception, so that a caller low on memory
// loses the one element and keeps a consistent list.
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

template <typename T>
class CObjArray {
public:
  explicit CObjArray(std::uint32_t step = 1) : step_(step > 0 ? step : 1) {}

  // The new element's index, or -1 when the block could not grow (the array is then unchanged).
  int Add(const T& value) {
    try {
      if (items_.size() == items_.capacity()) {
        const std::size_t grown = items_.capacity() + step_;
        if (grown < items_.capacity() || grown > UINT32_MAX) return -1;
        items_.reserve(grown);
      }
      items_.push_back(value);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return static_cast<int>(items_.size() - 1);
  }

  // Keeps the order of the rest. An emptied array keeps its block for later additions; otherwise a
  // whole step of slack is given back.
  void RemoveAt(std::uint32_t index) {
    items_.erase(items_.begin() + index);
    if (items_.empty() || items_.capacity() - items_.size() < step_) return;
    try {
      std::vector<T> smaller;
      smaller.reserve(items_.capacity() - step_);
      for (T& item : items_) smaller.push_back(std::move(item));
      items_.swap(smaller);
    } catch (const std::bad_alloc&) {
      // A failed shrink keeps the larger block.
    }
  }

  // Index of the first element equal to the value, or -1.
  int IndexOf(const T& value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return static_cast<int>(i);
    return -1;
  }

  void RemoveAll() { std::vector<T>().swap(items_); }

  std::uint32_t Count() const { return static_cast<std::uint32_t>(items_.size()); }
  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(items_.capacity()); }
  std::uint32_t Step() const { return step_; }

  // No bounds checks: callers test Count first.
  T& operator[](std::uint32_t index) { return items_[index]; }
  const T& operator[](std::uint32_t index) const { return items_[index]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

private:
  std::vector<T> items_;
  std::uint32_t step_;
};
