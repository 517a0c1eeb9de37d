// An optional value of a semantic record: a value with an empty flag. Reading an empty one raises
// PartVals::EEmptyValAccess. An empty value is written as an empty column and read back empty.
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
  const T& Get() const {
    if (empty_) throw EEmptyValAccess();
    return value_;
  }
  void Set(T value) {
    value_ = std::move(value);
    empty_ = false;
  }
  void Clear() {
    value_ = T{};
    empty_ = true;
  }
  friend bool operator==(const StateVal&, const StateVal&) = default;

private:
  T value_{};
  bool empty_ = true;
};

}  // namespace PartVals
