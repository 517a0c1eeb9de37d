// CObjStack: the program's last-in-first-out stack (open sections while a structured text is read,
// positions of the bytes to escape).
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class CObjStack {
public:
  void Push(const T& value) { items_.push_back(value); }
  // The caller checks Count first.
  T Pop() {
    T top = items_.back();
    items_.pop_back();
    return top;
  }
  // The value `depth` places below the top (0 is the top); the caller checks depth < Count.
  const T& Peek(std::uint32_t depth) const { return items_[items_.size() - 1 - depth]; }
  void RemoveAll() { items_.clear(); }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(items_.size()); }

private:
  std::vector<T> items_;
};
