// The name = value record of the structured text.
#include "app/core/base/structured_text/si_record.h"

#include <climits>

// Holds a text value beside the name and validity flag it inherits: an empty name leaves the
// record invalid, SetValue writes only to a valid one, and GetIntValue parses the text afresh on
// each call.
CSIRecord::CSIRecord(std::string_view name, std::string_view value) : value_(value) {
  name_ = name;
  invalid_ = name.empty();
}

bool CSIRecord::SetValue(std::string_view value) {
  if (invalid_) return false;
  value_ = value;
  return true;
}

int CSIRecord::GetIntValue() const {
  std::size_t i = 0;
  while (i < value_.size() && (value_[i] == ' ' || (value_[i] >= '\t' && value_[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < value_.size() && (value_[i] == '-' || value_[i] == '+')) negative = value_[i++] == '-';
  long long n = 0;
  for (; i < value_.size() && value_[i] >= '0' && value_[i] <= '9'; ++i) {
    n = n * 10 + (value_[i] - '0');
    // Stopping here keeps the next multiplication far from overflow. The bound is one above
    // INT_MAX so that INT_MIN still passes: "-2147483649" stops at 2147483649, is negated and
    // returns INT_MIN.
    if (n > static_cast<long long>(INT_MAX) + 1) break;  // clamped below; the rest cannot matter
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

void CSIRecord::Assign(const CSIRecord& other) {
  if (&other == this) return;
  if (other.invalid_) {
    name_.clear(), value_.clear();
    invalid_ = true;
    return;
  }
  name_ = other.name_;
  value_ = other.value_;
  invalid_ = false;
}

const CSIRecord& CSIRecord::Invalid() {
  static const CSIRecord invalid;
  return invalid;
}
