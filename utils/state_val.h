// An optional value: a value with an empty flag, as the semantic records, the exporters and the
// exchange writers pass it. Reading an empty one raises PartVals::EEmptyValAccess. Setting it
// empty keeps the stored value, which no reader sees until a value is assigned again.
#pragma once

#include <utility>

#include "utils/exception.h"

namespace PartVals {

class EEmptyValAccess : public Exception {
public:
  EEmptyValAccess() : Exception("Достъп до празна стойност") {}
};

template <class T>
class StateVal {
public:
  StateVal() = default;
  StateVal(T value) : value_(std::move(value)), empty_(false) {}

  bool IsEmpty() const { return empty_; }
  const T& Value() const {
    if (empty_) throw EEmptyValAccess();
    return value_;
  }
  void Set(T value) {
    value_ = std::move(value);
    empty_ = false;
  }
  void Clear() { empty_ = true; }
  // Two empty values are equal whatever they keep.
  friend bool operator==(const StateVal& a, const StateVal& b) {
    return a.empty_ == b.empty_ && (a.empty_ || a.value_ == b.value_);
  }

private:
  T value_{};
  bool empty_ = true;
};

}  // namespace PartVals
